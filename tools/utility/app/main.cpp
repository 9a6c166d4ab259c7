// ZENQUTY: the printer utility program.
#include <windows.h>

#include "utility_app.h"

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int showCommand) {
  return rz::utility::RunUtility(instance, showCommand, rz::utility::UtilityOptions{});
}
