#include "opos/drawer/c_drawer_shared_port.h"

#include "opos/link/shared_port_layout.h"

namespace rz::opos {
namespace sp = shared_port;
namespace {

std::size_t ResetWordOf(int drawerNumber) { return drawerNumber == 1 ? sp::kDrawer1Reset : sp::kDrawer2Reset; }

}  // namespace

CDrawerSharedPort::~CDrawerSharedPort() {
  if (IsOpen()) Close();
}

// The close notice's answer tells whether the sharing process dropped the port; either way
// this process's view, mapping and mutex handles go.
int CDrawerSharedPort::Close() {
  const int closed = CSharedPort::Close();
  ReleaseObjects();
  return closed;
}

void CDrawerSharedPort::ClearResetFlag(int drawerNumber) { WriteViewWord(ResetWordOf(drawerNumber), 0, true); }

std::uint32_t CDrawerSharedPort::GetResetFlag(int drawerNumber) {
  return ReadViewWord(ResetWordOf(drawerNumber), false).value_or(0);
}

int CDrawerSharedPort::IsShared() { return AskSharingWindow(sp::kUserCount) > 1 ? 1 : 0; }

int CDrawerSharedPort::SetDrawerState(std::uint32_t value) {
  return WriteViewWord(sp::kDrawerState, value, true) ? 1 : 0;
}

std::uint32_t CDrawerSharedPort::Drawer1ResetWord() { return ReadViewWord(sp::kDrawer1Reset, true).value_or(0); }

}  // namespace rz::opos
