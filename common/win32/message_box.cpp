/*
 * Shows message boxes through MessageBoxIndirectW or, when RZ_MESSAGE_BOX_LOG is set, logs each
 * one and takes its answer from a second file. The box functions and the system prompt read the
 * variable on every call and share RecordAndAnswer. The log itself carries the count between
 * calls: the number of lines in it is the index of the next box, so emptying it starts again at
 * the first answer.
 */
#include "message_box.h"

#include <cstdlib>
#include <cwchar>
#include <string>
#include <vector>

#include "text.h"

namespace rz::win32 {
namespace {

std::wstring Environment(const wchar_t* name) {
  wchar_t value[MAX_PATH];
  // On success the result excludes the NUL; for a short buffer it is the needed size, which
  // exceeds MAX_PATH. Unset, empty and overlong values therefore all give an empty string, which
  // callers take as logging being off.
  const DWORD n = GetEnvironmentVariableW(name, value, MAX_PATH);
  return n > 0 && n < MAX_PATH ? std::wstring(value, n) : std::wstring();
}

std::string ReadFileText(const std::wstring& path) {
  std::string text;
  HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  // A file that cannot be opened reads like an empty one: a missing log gives index 0, a missing
  // answers file gives IDOK.
  if (file == INVALID_HANDLE_VALUE) return text;
  char chunk[4096];
  DWORD got = 0;
  while (ReadFile(file, chunk, sizeof chunk, &got, nullptr) && got > 0) text.append(chunk, got);
  CloseHandle(file);
  return text;
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  // Only text ended by a line feed counts as a line, so "7\n6" gives just "7".
  for (size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
    lines.push_back(text.substr(start, end - start));
  }
  return lines;
}

// Backslashes and line breaks are escaped in both parts, and bars in the caption, so that
// each box is one line whose caption ends at its first bare bar.
std::wstring Escaped(const std::wstring& part, bool escapeBars) {
  std::wstring escaped;
  for (const wchar_t c : part) {
    if (c == L'\\' || (escapeBars && c == L'|')) {
      escaped += L'\\';
      escaped += c;
    } else if (c == L'\n') {
      escaped += L"\\n";
    } else if (c == L'\r') {
      escaped += L"\\r";
    } else {
      escaped += c;
    }
  }
  return escaped;
}

std::string LogLine(const std::wstring& text, const std::wstring& caption) {
  return Utf16ToUtf8(Escaped(caption, true) + L"|" + Escaped(text, false)) + "\n";
}

int AnswerFor(const std::wstring& log, size_t box) {
  const std::vector<std::string> answers = Lines(ReadFileText(log + L".answers"));
  if (answers.empty()) return IDOK;
  // Index 0 holds the fallback: with two boxes logged before, `box` is 2 and answers[3] is taken
  // if it exists, otherwise answers[0].
  return std::atoi((box + 1 < answers.size() ? answers[box + 1] : answers[0]).c_str());
}

// The box is recorded and answered under a mutex: boxes of several threads or processes
// sharing one log count in the order they were written.
int RecordAndAnswer(const std::wstring& log, const std::wstring& text, const std::wstring& caption) {
  HANDLE lock = CreateMutexW(nullptr, FALSE, L"Local\\RzMessageBoxLog");
  if (lock) WaitForSingleObject(lock, 10000);
  // Counted before the append below, so that the box does not count itself.
  const size_t box = Lines(ReadFileText(log)).size();
  const std::string line = LogLine(text, caption);
  HANDLE file = CreateFileW(log.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_ALWAYS,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file != INVALID_HANDLE_VALUE) {
    DWORD written = 0;
    WriteFile(file, line.data(), static_cast<DWORD>(line.size()), &written, nullptr);
    CloseHandle(file);
  }
  const int answer = AnswerFor(log, box);
  if (lock) {
    ReleaseMutex(lock);
    CloseHandle(lock);
  }
  return answer;
}

}  // namespace

int ShowMessageBox(const MessageBoxRequest& box) {
  const std::wstring log = Environment(L"RZ_MESSAGE_BOX_LOG");
  if (!log.empty()) return RecordAndAnswer(log, box.text, box.caption);
  MSGBOXPARAMSW params{};
  params.cbSize = sizeof params;
  params.hwndOwner = box.owner;
  params.hInstance = box.iconModule;
  params.lpszText = box.text.c_str();
  params.lpszCaption = box.caption.c_str();
  params.dwStyle = box.style;
  params.lpszIcon = box.icon ? MAKEINTRESOURCEW(box.icon) : nullptr;
  return MessageBoxIndirectW(&params);
}

int ShowMessageBox(HWND owner, const wchar_t* text, const wchar_t* caption, UINT style) {
  return ShowMessageBox(MessageBoxRequest{owner, text ? text : L"", caption ? caption : L"", style});
}

int ShowSystemPrompt(const wchar_t* text, const wchar_t* caption, const std::function<int()>& show) {
  const std::wstring log = Environment(L"RZ_MESSAGE_BOX_LOG");
  // Unlike in ShowMessageBox, `text` and `caption` must not be null when a log is set, because
  // they are converted to std::wstring here.
  return log.empty() ? show() : RecordAndAnswer(log, text, caption);
}

}  // namespace rz::win32
