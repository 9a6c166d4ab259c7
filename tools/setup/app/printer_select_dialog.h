#pragma once
// The printer selection (dialog 132): the installed models and interfaces as radios; leads
// to the LAN search or the main setup dialog.
#include <vector>

#include "modal_dialog.h"
#include "setup_context.h"

namespace rz::setup {

class CPrinterSelect : public ModalDialog {
 public:
  explicit CPrinterSelect(SetupContext& context);

 protected:
  void OnInitDialog() override;
  void OnCommand(int id, int code) override;

 private:
  void PlaceRadios();
  void OnOK();

  SetupContext& context_;
  std::vector<Model> models_;
  std::vector<Interface> interfaces_;
};

}  // namespace rz::setup
