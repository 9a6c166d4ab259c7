/*
 * Turns late-bound calls from the service object into member calls on the control. The table pairs
 * each callback name and dispatch id with one instance of a template, which asks for the control
 * at call time and so notices a detach.
 */
#include "opos/control/service_callbacks.h"

#include "opos/control/pos_printer_ctrl.h"

namespace rz::opos {
namespace {

template <HRESULT (CPOSPrinterCtrl::*Callback)(com::Invocation&)>
HRESULT PassOn(com::DispatchObject& self, com::Invocation& call) {
  CPOSPrinterCtrl* control = static_cast<ServiceObjectCallbacks&>(self).Control();
  // After Detach the caller still gets S_OK, and the arguments are not looked at.
  return control != nullptr ? (control->*Callback)(call) : S_OK;
}

using com::MemberKind;

// The dispatch ids of the control's own callback members.
const com::DispatchMember kMembers[] = {
    {L"SODirectIO", 2, MemberKind::Method, PassOn<&CPOSPrinterCtrl::SODirectIO>},
    {L"SOError", 3, MemberKind::Method, PassOn<&CPOSPrinterCtrl::SOError>},
    {L"SOOutputComplete", 4, MemberKind::Method, PassOn<&CPOSPrinterCtrl::SOOutputComplete>},
    {L"SOStatusUpdate", 5, MemberKind::Method, PassOn<&CPOSPrinterCtrl::SOStatusUpdate>},
};

}  // namespace

ServiceObjectCallbacks::ServiceObjectCallbacks(CPOSPrinterCtrl& control)
    : DispatchObject(kMembers, IID_IDispatch), control_(&control) {}

}  // namespace rz::opos
