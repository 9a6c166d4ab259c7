#pragma once
// A security descriptor whose DACL allows Everyone 0x101FFFFF, so that any user may rewrite the
// custom paper file; a null DACL when that DACL cannot be built.
#include <windows.h>

#include <vector>

namespace rz::ui::win32 {

class EveryoneDescriptor {
 public:
  EveryoneDescriptor() {
    if (!InitializeSecurityDescriptor(&descriptor_, SECURITY_DESCRIPTOR_REVISION)) return;
    SID_IDENTIFIER_AUTHORITY world = SECURITY_WORLD_SID_AUTHORITY;
    PACL acl = nullptr;
    if (AllocateAndInitializeSid(&world, 1, SECURITY_WORLD_RID, 0, 0, 0, 0, 0, 0, 0, &sid_)) {
      const DWORD size = sizeof(ACL) + sizeof(ACCESS_ALLOWED_ACE) + GetLengthSid(sid_) - sizeof(DWORD);
      acl_.resize(size);
      acl = reinterpret_cast<PACL>(acl_.data());
      if (!InitializeAcl(acl, size, ACL_REVISION) ||
          !AddAccessAllowedAce(acl, ACL_REVISION, 0x101FFFFF, sid_)) {
        acl = nullptr;
      }
    }
    valid_ = SetSecurityDescriptorDacl(&descriptor_, TRUE, acl, FALSE) != FALSE;
  }
  ~EveryoneDescriptor() {
    if (sid_) FreeSid(sid_);
  }
  EveryoneDescriptor(const EveryoneDescriptor&) = delete;
  EveryoneDescriptor& operator=(const EveryoneDescriptor&) = delete;
  SECURITY_DESCRIPTOR* Get() { return valid_ ? &descriptor_ : nullptr; }

 private:
  SECURITY_DESCRIPTOR descriptor_{};
  PSID sid_ = nullptr;
  std::vector<BYTE> acl_;
  bool valid_ = false;
};

}  // namespace rz::ui::win32
