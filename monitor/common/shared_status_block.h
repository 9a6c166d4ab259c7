#pragma once
#include <windows.h>

#include <functional>
#include <memory>

#include "status_block.h"
#include "win32/unique_handle.h"

namespace rz::monitor {

inline constexpr wchar_t kStatusBlockMappingName[] = L"Global\\ZENQLM Status Monitor Connection MapFile";
inline constexpr wchar_t kStatusBlockMutexName[] = L"Global\\ZENQLM Status Monitor Connection MapFile Mutex";

// The named shared section that holds the StatusBlock, with its named mutex. Every copy moves
// the whole record under the mutex.
//
// Access: Local System and Administrators get full control; interactive users (the status
// monitor of any session) may map the section for reading and writing and wait on and release
// the mutex, but may not change the objects' security, take them over or delete them.
class SharedStatusBlock {
 public:
  // Opens the existing section, or creates it with the access above. Null (GetLastError set)
  // when neither works.
  static std::unique_ptr<SharedStatusBlock> OpenOrCreate();

  ~SharedStatusBlock();
  SharedStatusBlock(const SharedStatusBlock&) = delete;
  SharedStatusBlock& operator=(const SharedStatusBlock&) = delete;

  // True when this call created the section.
  bool Created() const { return created_; }

  // Waits for the mutex (bounded, so a holder that never lets go cannot stall the caller);
  // false when it was not obtained and nothing was copied.
  bool Read(StatusBlock& out);
  bool Write(const StatusBlock& in);
  // Reads, changes and writes back under one hold of the mutex, so no other writer's change
  // is lost in between.
  bool Update(const std::function<void(StatusBlock&)>& change);
  // One look at the mutex without waiting; false when it is taken.
  bool TryRead(StatusBlock& out);

  static constexpr DWORD kMutexWaitLimitMs = 10000;

 private:
  SharedStatusBlock(win32::UniqueHandle mapping, void* view, bool created);
  bool Hold(DWORD timeoutMs, const std::function<void()>& copy);
  HANDLE Mutex();

  win32::UniqueHandle mapping_;
  win32::UniqueHandle mutex_;
  StatusBlock* view_;
  bool created_;
};

}  // namespace rz::monitor
