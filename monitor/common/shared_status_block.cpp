/*
 * Shares one StatusBlock between processes through a named section and guards it with a named
 * mutex. OpenOrCreate maps the section at once, but the mutex is opened or created only at the
 * first access and then kept. Read, Write, Update and TryRead hand their copying to Hold as a
 * lambda and differ in what they copy and how long they wait. When Hold returns false the lambda
 * has not run, so neither the caller's record nor the section has changed.
 */
#include "shared_status_block.h"

#include <sddl.h>

#include <cstring>

namespace rz::monitor {
namespace {

// SECTION_QUERY | SECTION_MAP_WRITE | SECTION_MAP_READ | READ_CONTROL
constexpr wchar_t kSectionSddl[] = L"D:P(A;;GA;;;SY)(A;;GA;;;BA)(A;;0x20007;;;IU)";
// MUTEX_MODIFY_STATE | READ_CONTROL | SYNCHRONIZE
constexpr wchar_t kMutexSddl[] = L"D:P(A;;GA;;;SY)(A;;GA;;;BA)(A;;0x120001;;;IU)";

// Both rights lie within the 0x20007 that kSectionSddl grants interactive users: 0x4 to read and
// 0x2 to write. Asking for more here would make their open fail.
constexpr DWORD kMapAccess = FILE_MAP_READ | FILE_MAP_WRITE;
constexpr DWORD kMutexAccess = SYNCHRONIZE | MUTEX_MODIFY_STATE;

// Security attributes built from an SDDL text; the descriptor lives as long as this object.
class SecurityFromSddl {
 public:
  explicit SecurityFromSddl(const wchar_t* sddl) {
    if (ConvertStringSecurityDescriptorToSecurityDescriptorW(sddl, SDDL_REVISION_1, &descriptor_, nullptr)) {
      attributes_.nLength = sizeof attributes_;
      attributes_.lpSecurityDescriptor = descriptor_;
      attributes_.bInheritHandle = FALSE;
    }
  }
  ~SecurityFromSddl() {
    if (descriptor_) LocalFree(descriptor_);
  }
  SecurityFromSddl(const SecurityFromSddl&) = delete;
  SecurityFromSddl& operator=(const SecurityFromSddl&) = delete;

  // Null when the descriptor could not be built (the object then gets the default one).
  SECURITY_ATTRIBUTES* Get() { return descriptor_ ? &attributes_ : nullptr; }

 private:
  PSECURITY_DESCRIPTOR descriptor_ = nullptr;
  SECURITY_ATTRIBUTES attributes_{};
};

}  // namespace

std::unique_ptr<SharedStatusBlock> SharedStatusBlock::OpenOrCreate() {
  bool created = false;
  // Opening comes first because it asks only for the two mapping rights; creating is left for when
  // no section can be opened.
  win32::UniqueHandle mapping(OpenFileMappingW(kMapAccess, FALSE, kStatusBlockMappingName));
  if (!mapping) {
    SecurityFromSddl security(kSectionSddl);
    // INVALID_HANDLE_VALUE backs the section with the paging file. Its memory starts zeroed, so a
    // new block already equals MonitorCreationValues().
    mapping.Reset(CreateFileMappingW(INVALID_HANDLE_VALUE, security.Get(), PAGE_READWRITE, 0,
                                     sizeof(StatusBlock), kStatusBlockMappingName));
    if (!mapping) return nullptr;
    // Another process may create the section between the failed open and this call. The handle is
    // then to that section, and created stays false.
    created = GetLastError() != ERROR_ALREADY_EXISTS;
  }
  void* view = MapViewOfFile(mapping.Get(), kMapAccess, 0, 0, sizeof(StatusBlock));
  if (!view) return nullptr;
  return std::unique_ptr<SharedStatusBlock>(new SharedStatusBlock(std::move(mapping), view, created));
}

SharedStatusBlock::SharedStatusBlock(win32::UniqueHandle mapping, void* view, bool created)
    : mapping_(std::move(mapping)), view_(static_cast<StatusBlock*>(view)), created_(created) {}

SharedStatusBlock::~SharedStatusBlock() { UnmapViewOfFile(view_); }

// Null when the mutex can be neither opened nor created. mutex_ then stays empty, so the next
// access tries again.
HANDLE SharedStatusBlock::Mutex() {
  if (!mutex_) {
    mutex_.Reset(OpenMutexW(kMutexAccess, FALSE, kStatusBlockMutexName));
    if (!mutex_) {
      SecurityFromSddl security(kMutexSddl);
      mutex_.Reset(CreateMutexW(security.Get(), FALSE, kStatusBlockMutexName));
    }
  }
  return mutex_.Get();
}

bool SharedStatusBlock::Hold(DWORD timeoutMs, const std::function<void()>& copy) {
  HANDLE mutex = Mutex();
  if (!mutex) return false;  // skipped, not retried without end
  const DWORD wait = WaitForSingleObject(mutex, timeoutMs);
  // WAIT_ABANDONED also makes this thread the owner: the last holder ended without releasing.
  // Treating it as a failure would leave the mutex held by this thread.
  if (wait != WAIT_OBJECT_0 && wait != WAIT_ABANDONED) return false;
  copy();
  ReleaseMutex(mutex);
  return true;
}

bool SharedStatusBlock::Read(StatusBlock& out) {
  return Hold(kMutexWaitLimitMs, [&] { std::memcpy(&out, view_, sizeof out); });
}

bool SharedStatusBlock::Write(const StatusBlock& in) {
  return Hold(kMutexWaitLimitMs, [&] { std::memcpy(view_, &in, sizeof in); });
}

// The mutex stays held while `change` runs, so it should be short. It must not call Write or
// Update on the block: the mutex lets its own thread in again, and the final copy would overwrite
// what they stored.
bool SharedStatusBlock::Update(const std::function<void(StatusBlock&)>& change) {
  return Hold(kMutexWaitLimitMs, [&] {
    StatusBlock copy;
    std::memcpy(&copy, view_, sizeof copy);
    change(copy);
    std::memcpy(view_, &copy, sizeof copy);
  });
}

bool SharedStatusBlock::TryRead(StatusBlock& out) {
  return Hold(0, [&] { std::memcpy(&out, view_, sizeof out); });
}

}  // namespace rz::monitor
