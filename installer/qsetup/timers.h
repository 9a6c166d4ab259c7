#pragma once
#include <windows.h>

// The installer's timers (ids on their windows).
namespace rz::qsetup {

inline constexpr UINT_PTR kWizardTimer = 1;     // the wizard's 10-second wait
inline constexpr UINT kWizardWaitMs = 10000;
inline constexpr UINT_PTR kPromptTimer = 2;     // the port selection rewrites its prompt
inline constexpr UINT kPromptRefreshMs = 1000;
inline constexpr UINT_PTR kSequencerTimer = 3;  // the installation sequencer, on the engine window

// Class of the hidden window that carries the installation sequencer.
inline constexpr wchar_t kEngineWindowClass[] = L"RZ240InstallEngine";

}  // namespace rz::qsetup
