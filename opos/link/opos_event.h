#pragma once
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>

namespace rz::opos {

// Kinds of the event records.
inline constexpr std::int32_t kEventDirectIO = 2;
inline constexpr std::int32_t kEventError = 3;
inline constexpr std::int32_t kEventOutputComplete = 4;
inline constexpr std::int32_t kEventStatusUpdate = 5;

// ErrorLocus of an output error; the application's ErrorResponse values.
inline constexpr std::int32_t OPOS_EL_OUTPUT = 1;
inline constexpr std::int32_t OPOS_ER_RETRY = 11;
inline constexpr std::int32_t OPOS_ER_CLEAR = 12;

// The answer handed back to the thread that waits on an error event: 0 until answered,
// then 1 (retry) or 2 (clear). Shared by the record and the waiter, so an answer given
// after the waiter has gone (or the other way round) touches no freed memory. The first
// answer wins.
class ErrorAnswer {
 public:
  static constexpr std::int32_t kPending = 0;
  static constexpr std::int32_t kRetry = 1;
  static constexpr std::int32_t kClear = 2;

  // Stores `answer` unless one was given before; true when this call stored it.
  bool Give(std::int32_t answer) {
    std::int32_t expected = kPending;
    return value_.compare_exchange_strong(expected, answer);
  }
  std::int32_t Value() const { return value_.load(); }

 private:
  std::atomic<std::int32_t> value_{kPending};
};

// An event record queued for the control object.
class COPOSEvent {
 public:
  explicit COPOSEvent(std::int32_t kind) : kind_(kind) {}
  virtual ~COPOSEvent() = default;
  COPOSEvent(const COPOSEvent&) = delete;
  COPOSEvent& operator=(const COPOSEvent&) = delete;

  std::int32_t Kind() const { return kind_; }

 private:
  std::int32_t kind_;
};

class CDirectIOEvent final : public COPOSEvent {
 public:
  CDirectIOEvent(std::int32_t eventNumber, std::int32_t data, std::string text)
      : COPOSEvent(kEventDirectIO), EventNumber(eventNumber), Data(data), String(std::move(text)) {}
  std::int32_t EventNumber;
  std::int32_t Data;
  std::string String;
};

// An error event. Whoever deletes it unanswered answers clear, so a waiting thread is
// never left waiting on a record that no longer exists.
class CErrorEventExt final : public COPOSEvent {
 public:
  CErrorEventExt(std::int32_t resultCode, std::int32_t resultCodeExtended, std::int32_t errorStation,
                 std::string errorText)
      : COPOSEvent(kEventError),
        ResultCode(resultCode),
        ResultCodeExtended(resultCodeExtended),
        ErrorStation(errorStation),
        ErrorText(std::move(errorText)) {}
  ~CErrorEventExt() override { answer->Give(ErrorAnswer::kClear); }

  std::int32_t ResultCode;
  std::int32_t ResultCodeExtended;
  std::int32_t ErrorLocus = OPOS_EL_OUTPUT;
  std::int32_t ErrorResponse = OPOS_ER_RETRY;
  std::shared_ptr<ErrorAnswer> answer = std::make_shared<ErrorAnswer>();
  std::int32_t ErrorStation;
  std::string ErrorText;
};

class COutputCompleteEvent final : public COPOSEvent {
 public:
  explicit COutputCompleteEvent(std::int32_t outputId) : COPOSEvent(kEventOutputComplete), OutputID(outputId) {}
  std::int32_t OutputID;
};

class CStatusUpdateEvent final : public COPOSEvent {
 public:
  explicit CStatusUpdateEvent(std::int32_t data) : COPOSEvent(kEventStatusUpdate), Data(data) {}
  std::int32_t Data;
};

}  // namespace rz::opos
