/*
 * Hands the base property page the resource ids of its dialog and caption and adds no behaviour.
 */
#include "opos/control/pos_printer_prop_page.h"

#include "opos/control/resource_ids.h"

namespace rz::opos {
namespace {

const com::PropertyPageDescription kDescription = {IDD_PROPPAGE, IDS_PROPPAGE_CAPTION};

}  // namespace

CPOSPrinterPropPage::CPOSPrinterPropPage() : PropertyPage(kDescription) {}

}  // namespace rz::opos
