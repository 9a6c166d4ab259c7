// The dispatch interface of CCashDrawer, in the order of its entries.
#include "opos/drawer/cash_drawer_dispatch.h"

#include "com/method_binding.h"
#include "opos/drawer/drawer_so_ids.h"

namespace rz::opos {
namespace {

// The method is a template argument, so each instance is a plain function with the signature the
// member table stores, and no per-entry state is needed.
template <auto Method>
HRESULT Entry(com::DispatchObject& self, com::Invocation& call) {
  return com::MethodEntry<CashDrawerComObject, Method>(self, call);
}

using com::MemberKind;

// Each row ties a name and its dispid to one CCashDrawer method; "OpenDrawer", for instance, is
// 12. Clients may bind by name or keep the number, so existing names and numbers must stay as they
// are. Argument handling comes from the method's own signature through MethodEntry, which means
// that changing a signature in CCashDrawer also changes what callers of that entry must pass.
const com::DispatchMember kMembers[] = {
    {L"GetPropertyNumber", 1, MemberKind::Method, Entry<&CCashDrawer::GetPropertyNumber>},
    {L"SetPropertyNumber", 2, MemberKind::Method, Entry<&CCashDrawer::SetPropertyNumber>},
    {L"GetPropertyString", 3, MemberKind::Method, Entry<&CCashDrawer::GetPropertyString>},
    {L"SetPropertyString", 4, MemberKind::Method, Entry<&CCashDrawer::SetPropertyString>},
    {L"OpenService", 5, MemberKind::Method, Entry<&CCashDrawer::OpenService>},
    {L"Close", 6, MemberKind::Method, Entry<&CCashDrawer::Close>},
    {L"Claim", 7, MemberKind::Method, Entry<&CCashDrawer::Claim>},
    {L"Release", 8, MemberKind::Method, Entry<&CCashDrawer::Release>},
    {L"CheckHealth", 9, MemberKind::Method, Entry<&CCashDrawer::CheckHealth>},
    {L"DirectIO", 10, MemberKind::Method, Entry<&CCashDrawer::DirectIO>},
    {L"COFreezeEvents", 11, MemberKind::Method, Entry<&CCashDrawer::COFreezeEvents>},
    {L"OpenDrawer", 12, MemberKind::Method, Entry<&CCashDrawer::OpenDrawer>},
    {L"WaitForDrawerClose", 13, MemberKind::Method, Entry<&CCashDrawer::WaitForDrawerClose>},
    {L"GetOpenResult", 14, MemberKind::Method, Entry<&CCashDrawer::GetOpenResult>},
    {L"CompareFirmwareVersion", 15, MemberKind::Method, Entry<&CCashDrawer::CompareFirmwareVersion>},
    {L"RetrieveStatistics", 16, MemberKind::Method, Entry<&CCashDrawer::RetrieveStatistics>},
    {L"UpdateFirmware", 17, MemberKind::Method, Entry<&CCashDrawer::UpdateFirmware>},
    {L"UpdateStatistics", 18, MemberKind::Method, Entry<&CCashDrawer::UpdateStatistics>},
    {L"ResetStatistics", 19, MemberKind::Method, Entry<&CCashDrawer::ResetStatistics>},
};

}  // namespace

// The null seam makes the drawer use the port seam of this process. The base is constructed before
// drawer_, so it is given only the static table and the interface id, nothing that depends on the
// drawer.
CashDrawerComObject::CashDrawerComObject()
    : DispatchObject(kMembers, kCashDrawerSoDispatchId), drawer_(nullptr) {}

}  // namespace rz::opos
