// The dispatch interface of CPOSPrinter, in the order of its entries.
#include "opos/service/c_pos_printer_dispatch.h"

#include "com/method_binding.h"
#include "opos/service/so_ids.h"

namespace rz::opos {
namespace {

// Publishes the methods of CPOSPrinter to COM callers through one constant table. A call arrives
// at the DispatchObject base as an Invocation, is matched to a table row, and runs that row's
// Entry function, which forwards to com::MethodEntry for the chosen method. Entry is a template
// over the method pointer, so methods with different parameters all become plain functions of one
// signature that fit the same table column.
template <auto Method>
HRESULT Entry(com::DispatchObject& self, com::Invocation& call) {
  // PosPrinterComObject is named here as the concrete type behind self, so these entries belong in
  // the table of that class and no other.
  return com::MethodEntry<PosPrinterComObject, Method>(self, call);
}

using com::MemberKind;

// Names and numbers are the contract with callers, which may look up a dispid once and keep it, so
// a row must not be renumbered or renamed; a new method takes the next free number. The compiler
// does not compare the text with the method pointer, so a row naming one method and pointing to
// another would still build. Each method listed must have a single overload, because the template
// parameter is deduced from its bare address. Changing a method's parameters also changes what
// callers have to pass.
const com::DispatchMember kMembers[] = {
    {L"GetPropertyNumber", 1, MemberKind::Method, Entry<&CPOSPrinter::GetPropertyNumber>},
    {L"SetPropertyNumber", 2, MemberKind::Method, Entry<&CPOSPrinter::SetPropertyNumber>},
    {L"GetPropertyString", 3, MemberKind::Method, Entry<&CPOSPrinter::GetPropertyString>},
    {L"SetPropertyString", 4, MemberKind::Method, Entry<&CPOSPrinter::SetPropertyString>},
    {L"OpenService", 5, MemberKind::Method, Entry<&CPOSPrinter::OpenService>},
    {L"Close", 6, MemberKind::Method, Entry<&CPOSPrinter::Close>},
    {L"Claim", 7, MemberKind::Method, Entry<&CPOSPrinter::Claim>},
    {L"Release", 8, MemberKind::Method, Entry<&CPOSPrinter::Release>},
    {L"CheckHealth", 9, MemberKind::Method, Entry<&CPOSPrinter::CheckHealth>},
    {L"DirectIO", 10, MemberKind::Method, Entry<&CPOSPrinter::DirectIO>},
    {L"COFreezeEvents", 11, MemberKind::Method, Entry<&CPOSPrinter::COFreezeEvents>},
    {L"ClearOutput", 12, MemberKind::Method, Entry<&CPOSPrinter::ClearOutput>},
    {L"BeginInsertion", 13, MemberKind::Method, Entry<&CPOSPrinter::BeginInsertion>},
    {L"BeginRemoval", 14, MemberKind::Method, Entry<&CPOSPrinter::BeginRemoval>},
    {L"EndInsertion", 15, MemberKind::Method, Entry<&CPOSPrinter::EndInsertion>},
    {L"EndRemoval", 16, MemberKind::Method, Entry<&CPOSPrinter::EndRemoval>},
    {L"CutPaper", 17, MemberKind::Method, Entry<&CPOSPrinter::CutPaper>},
    {L"PrintBarCode", 18, MemberKind::Method, Entry<&CPOSPrinter::PrintBarCode>},
    {L"PrintBitmap", 19, MemberKind::Method, Entry<&CPOSPrinter::PrintBitmap>},
    {L"PrintImmediate", 20, MemberKind::Method, Entry<&CPOSPrinter::PrintImmediate>},
    {L"PrintNormal", 21, MemberKind::Method, Entry<&CPOSPrinter::PrintNormal>},
    {L"PrintTwoNormal", 22, MemberKind::Method, Entry<&CPOSPrinter::PrintTwoNormal>},
    {L"RotatePrint", 23, MemberKind::Method, Entry<&CPOSPrinter::RotatePrint>},
    {L"SetBitmap", 24, MemberKind::Method, Entry<&CPOSPrinter::SetBitmap>},
    {L"SetLogo", 25, MemberKind::Method, Entry<&CPOSPrinter::SetLogo>},
    {L"TransactionPrint", 26, MemberKind::Method, Entry<&CPOSPrinter::TransactionPrint>},
    {L"ValidateData", 27, MemberKind::Method, Entry<&CPOSPrinter::ValidateData>},
    {L"GetOpenResult", 28, MemberKind::Method, Entry<&CPOSPrinter::GetOpenResult>},
    {L"ClaimDevice", 29, MemberKind::Method, Entry<&CPOSPrinter::ClaimDevice>},
    {L"ReleaseDevice", 30, MemberKind::Method, Entry<&CPOSPrinter::ReleaseDevice>},
    {L"ChangePrintSide", 31, MemberKind::Method, Entry<&CPOSPrinter::ChangePrintSide>},
    {L"MarkFeed", 32, MemberKind::Method, Entry<&CPOSPrinter::MarkFeed>},
    {L"CompareFirmwareVersion", 33, MemberKind::Method, Entry<&CPOSPrinter::CompareFirmwareVersion>},
    {L"ResetStatistics", 34, MemberKind::Method, Entry<&CPOSPrinter::ResetStatistics>},
    {L"RetrieveStatistics", 35, MemberKind::Method, Entry<&CPOSPrinter::RetrieveStatistics>},
    {L"UpdateFirmware", 36, MemberKind::Method, Entry<&CPOSPrinter::UpdateFirmware>},
    {L"UpdateStatistics", 37, MemberKind::Method, Entry<&CPOSPrinter::UpdateStatistics>},
    {L"ClearPrintArea", 38, MemberKind::Method, Entry<&CPOSPrinter::ClearPrintArea>},
    {L"PageModePrint", 39, MemberKind::Method, Entry<&CPOSPrinter::PageModePrint>},
    {L"PrintMemoryBitmap", 40, MemberKind::Method, Entry<&CPOSPrinter::PrintMemoryBitmap>},
    {L"DrawRuledLine", 41, MemberKind::Method, Entry<&CPOSPrinter::DrawRuledLine>},
};

}  // namespace

// The base is constructed before printer_, so nothing given to it here may depend on the printer.
// The table has static storage and is shared by all objects of the class.
PosPrinterComObject::PosPrinterComObject() : DispatchObject(kMembers, kPosPrinterSoDispatchId) {}

}  // namespace rz::opos
