#pragma once
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>

#include "opos/link/opos_event.h"

namespace rz::opos {

// The event list of one service object and the state of its delivery: the two freeze
// flags and the one record in flight between the event thread and the window. Records are
// handed to the window by cookie, never by address: the window's message carries only the
// cookie, and a cookie that names no record in flight is ignored.
class EventQueue {
 public:
  using Record = std::unique_ptr<COPOSEvent>;

  void Add(Record record);

  // When neither freeze flag is set and no record is in flight: moves the first
  // deliverable record (kinds 2 to 5) into flight and returns its cookie (never 0).
  // Otherwise 0.
  std::uint64_t StartDelivery();
  // The record in flight under `cookie`, taken out for firing; null for any other cookie
  // (the flight stays marked until FinishDelivery).
  Record TakeInFlight(std::uint64_t cookie);
  // Ends the flight of `cookie`, so the next record can go.
  void FinishDelivery(std::uint64_t cookie);
  // The window could not be told: the record goes back to the head of the list.
  void CancelDelivery(std::uint64_t cookie);

  // Sets one freeze flag; true when both are clear afterwards.
  bool SetFreezeEvents(bool frozen);
  bool SetCOFreezeEvents(bool frozen);
  bool Frozen() const;
  // Whether an error record is queued (its thread waits for the answer).
  bool HoldsError() const;

  // ClearOutput: removes every output error record (answered clear) and every record of
  // another kind; error records of another locus stay.
  void PurgeOutputEvents();
  // Removes the output error records (answered clear); true when there was one.
  bool FlushOutputErrorEvents();
  // Removes every queued record (error records answered clear); the one in flight stays.
  void Clear();

  std::size_t Size() const;
  bool InFlight() const;

 private:
  static bool IsOutputError(const COPOSEvent& record);

  mutable std::mutex mutex_;
  std::deque<Record> records_;
  bool freezeEvents_ = false;
  bool coFreezeEvents_ = false;
  std::uint64_t nextCookie_ = 1;
  std::uint64_t inFlightCookie_ = 0;  // 0: nothing in flight
  Record inFlight_;
};

}  // namespace rz::opos
