#include "message_box.h"

#include <cwchar>
#include <string>

#include "text.h"

namespace rz::win32 {
namespace {

std::wstring Environment(const wchar_t* name) {
  wchar_t value[MAX_PATH];
  const DWORD n = GetEnvironmentVariableW(name, value, MAX_PATH);
  return n > 0 && n < MAX_PATH ? std::wstring(value, n) : std::wstring();
}

std::string LogLine(const wchar_t* text, const wchar_t* caption) {
  std::wstring line = std::wstring(caption ? caption : L"") + L"|";
  for (const wchar_t* c = text ? text : L""; *c; ++c) {
    if (*c == L'\n') {
      line += L"\\n";
    } else if (*c == L'\r') {
      line += L"\\r";
    } else {
      line += *c;
    }
  }
  return Utf16ToUtf8(line) + "\n";
}

int RecordAndAnswer(const std::wstring& log, const wchar_t* text, const wchar_t* caption) {
  const std::string line = LogLine(text, caption);
  HANDLE file = CreateFileW(log.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_ALWAYS,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file != INVALID_HANDLE_VALUE) {
    DWORD written = 0;
    WriteFile(file, line.data(), static_cast<DWORD>(line.size()), &written, nullptr);
    CloseHandle(file);
  }
  const std::wstring answer = Environment(L"RZ_MESSAGE_BOX_ANSWER");
  return answer.empty() ? IDOK : static_cast<int>(std::wcstol(answer.c_str(), nullptr, 10));
}

}  // namespace

int ShowMessageBox(HWND owner, const wchar_t* text, const wchar_t* caption, UINT style) {
  const std::wstring log = Environment(L"RZ_MESSAGE_BOX_LOG");
  return log.empty() ? MessageBoxW(owner, text, caption, style) : RecordAndAnswer(log, text, caption);
}

int ShowSystemPrompt(const wchar_t* text, const wchar_t* caption, const std::function<int()>& show) {
  const std::wstring log = Environment(L"RZ_MESSAGE_BOX_LOG");
  return log.empty() ? show() : RecordAndAnswer(log, text, caption);
}

}  // namespace rz::win32
