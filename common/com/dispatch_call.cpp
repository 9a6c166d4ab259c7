/*
 * Calls a member of another object through IDispatch, late bound by name. A name is first resolved
 * to a dispid, and the call is then made with that dispid, stopping at the first failure. A caller
 * that makes the same call often can resolve once and keep the dispid.
 */
#include "com/dispatch_call.h"

#include <algorithm>
#include <vector>

namespace rz::com {
namespace {

// The callee's own failure code from an EXCEPINFO, which is freed here.
HRESULT TakeException(EXCEPINFO& exception) {
  // A callee may put off filling the record until asked. This must come before the strings are
  // freed and scode is read, since it may set them.
  if (exception.pfnDeferredFillIn != nullptr) exception.pfnDeferredFillIn(&exception);
  SysFreeString(exception.bstrSource);
  SysFreeString(exception.bstrDescription);
  SysFreeString(exception.bstrHelpFile);
  // A callee may leave scode at zero and describe the error in other fields; the general code then
  // keeps the failure from passing as success.
  if (FAILED(exception.scode)) return exception.scode;
  return DISP_E_EXCEPTION;
}

}  // namespace

HRESULT GetDispId(IDispatch* target, const wchar_t* name, DISPID& dispid) {
  dispid = DISPID_UNKNOWN;
  if (target == nullptr || name == nullptr) return E_POINTER;
  LPOLESTR names[] = {const_cast<LPOLESTR>(name)};
  return target->GetIDsOfNames(IID_NULL, names, 1, LOCALE_SYSTEM_DEFAULT, &dispid);
}

HRESULT InvokeMethod(IDispatch* target, DISPID dispid, std::span<const Variant> args, Variant* result) {
  if (target == nullptr) return E_POINTER;
  // DISPPARAMS lists the arguments last first; these are shallow copies, the callee owns none.
  std::vector<VARIANTARG> reversed;
  reversed.reserve(args.size());
  std::for_each(args.rbegin(), args.rend(), [&](const Variant& arg) { reversed.push_back(arg.Raw()); });
  DISPPARAMS params{reversed.data(), nullptr, static_cast<UINT>(reversed.size()), 0};

  EXCEPINFO exception{};
  UINT argError = 0;
  HRESULT outcome = target->Invoke(dispid, IID_NULL, LOCALE_SYSTEM_DEFAULT, DISPATCH_METHOD, &params,
                                   result != nullptr ? result->Out() : nullptr, &exception, &argError);
  // EXCEPINFO is filled in only for this code, so other outcomes leave no strings to free.
  if (outcome == DISP_E_EXCEPTION) return TakeException(exception);
  return outcome;
}

HRESULT InvokeByName(IDispatch* target, const wchar_t* name, std::span<const Variant> args, Variant* result) {
  DISPID dispid;
  HRESULT outcome = GetDispId(target, name, dispid);
  if (FAILED(outcome)) return outcome;
  return InvokeMethod(target, dispid, args, result);
}

}  // namespace rz::com
