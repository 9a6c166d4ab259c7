#pragma once
#include <windows.h>

#include <cstdint>

#include "opos/link/c_shared_port.h"

namespace rz::opos {

// The cash drawer's shared-port client: the printer's client without a log, with these
// differences. Close also gives up the view, the mapping and both mutexes; the reset words
// are per drawer (+316 for drawer 1, +320 for any other number); IsShared asks the sharing
// process each time; the drawer-state word is written only while the port is open.
class CDrawerSharedPort final : public CSharedPort {
 public:
  CDrawerSharedPort() = default;
  ~CDrawerSharedPort() override;

  using CSharedPort::ClearResetFlag;
  using CSharedPort::GetResetFlag;

  int Close() override;
  // While the port is open.
  void ClearResetFlag(int drawerNumber);
  // 0 when no view is mapped.
  std::uint32_t GetResetFlag(int drawerNumber);
  int IsShared() override;
  int SetDrawerState(std::uint32_t value) override;
  // The reset word of drawer 1 while the port is open, else 0.
  std::uint32_t Drawer1ResetWord();
};

}  // namespace rz::opos
