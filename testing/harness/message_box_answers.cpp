/*
 * Exchanges two files with the message-box seam: the seam appends one line per box to a log, and
 * this class writes an answers file beside it. An environment variable carries the log's path, so
 * programs started while it is set inherit it. Box numbers count log lines from the start, and
 * queued answers are placed by that number. Clear therefore only moves a reading mark and never
 * shortens the log.
 */
#include "message_box_answers.h"

#include <algorithm>
#include <fstream>

#include "simulator_process.h"

namespace rz::harness {
namespace {

std::wstring Widen(const std::string& utf8) {
  // The first call only measures. Lengths are passed explicitly, so no terminator is counted, and
  // an empty string gives an empty result.
  std::wstring wide(static_cast<size_t>(MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()),
                                                            nullptr, 0)),
                    L'\0');
  MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), wide.data(),
                      static_cast<int>(wide.size()));
  return wide;
}

// Undoes the record's escapes: \n, \r, \\ and \|.
std::wstring Unescaped(const std::wstring& text) {
  std::wstring out;
  for (size_t i = 0; i < text.size(); ++i) {
    // A lone backslash at the end of the text has nothing to escape and is kept as it stands.
    if (text[i] != L'\\' || i + 1 == text.size()) {
      out += text[i];
      continue;
    }
    const wchar_t next = text[++i];
    out += next == L'n' ? L'\n' : next == L'r' ? L'\r' : next;
  }
  return out;
}

// Where the caption ends: the first bar that no backslash escapes.
size_t CaptionEnd(const std::wstring& line) {
  for (size_t i = 0; i < line.size(); ++i) {
    if (line[i] == L'\\') {
      // Skipping the character after a backslash keeps pairs together: in a\\|b the two
      // backslashes belong to each other, so the bar at index 3 ends the caption.
      ++i;
    } else if (line[i] == L'|') {
      return i;
    }
  }
  return std::wstring::npos;
}

}  // namespace

MessageBoxAnswers::MessageBoxAnswers() : answers_{IDOK} {
  static LONG count = 0;
  log_ = ZPathFromUnix(ScratchFolderUnix() + "/boxes-" + std::to_string(GetCurrentProcessId()) + "-" +
                       std::to_string(InterlockedIncrement(&count)) + ".log");
  // Process ids repeat, so files of an earlier process may bear this name; old lines would shift
  // the box numbers.
  DeleteFileA(log_.c_str());
  DeleteFileA((log_ + ".answers").c_str());
  SetEnvironmentVariableA("RZ_MESSAGE_BOX_LOG", log_.c_str());
}

MessageBoxAnswers::~MessageBoxAnswers() {
  SetEnvironmentVariableA("RZ_MESSAGE_BOX_LOG", nullptr);
  DeleteFileA(log_.c_str());
  DeleteFileA((log_ + ".answers").c_str());
}

void MessageBoxAnswers::Queue(int answer) {
  // The answer goes to the first box neither shown nor already queued for. With three boxes in the
  // log and nothing queued, box is 3, answers_ grows to five entries and answers_[4] is set; the
  // next Queue takes box 4 even if no box came up in between.
  const size_t box = std::max(AllLines().size(), nextQueued_);
  if (answers_.size() < box + 2) answers_.resize(box + 2, 0);
  answers_[box + 1] = answer;
  nextQueued_ = box + 1;
  WriteAnswers();
}

void MessageBoxAnswers::AnswerOthersWith(int answer) {
  answers_[0] = answer;
  WriteAnswers();
}

void MessageBoxAnswers::WriteAnswers() const {
  std::ofstream out(log_ + ".answers", std::ios::trunc);
  // Zero marks a box without an answer of its own and is written as the others' answer, so a later
  // AnswerOthersWith still changes those entries.
  for (size_t i = 0; i < answers_.size(); ++i) out << (i > 0 && answers_[i] == 0 ? answers_[0] : answers_[i]) << "\n";
}

std::vector<std::string> MessageBoxAnswers::AllLines() const {
  std::ifstream in(log_);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

std::vector<std::string> MessageBoxAnswers::Lines() const {
  std::vector<std::string> lines = AllLines();
  lines.erase(lines.begin(), lines.begin() + static_cast<std::ptrdiff_t>(std::min(cleared_, lines.size())));
  return lines;
}

std::vector<MessageBoxAnswers::Shown> MessageBoxAnswers::Boxes() const {
  std::vector<Shown> boxes;
  for (const std::string& line : Lines()) {
    const std::wstring wide = Widen(line);
    const size_t bar = CaptionEnd(wide);
    // The line is split before it is unescaped, since afterwards an escaped bar would look like
    // the separator. Without a bar, the whole line is the text and the caption is empty.
    boxes.push_back({Unescaped(wide.substr(bar == std::wstring::npos ? 0 : bar + 1)),
                     bar == std::wstring::npos ? std::wstring() : Unescaped(wide.substr(0, bar))});
  }
  return boxes;
}

std::vector<std::wstring> MessageBoxAnswers::Texts() const {
  std::vector<std::wstring> texts;
  for (const Shown& box : Boxes()) texts.push_back(box.text);
  return texts;
}

void MessageBoxAnswers::Clear() { cleared_ = AllLines().size(); }

}  // namespace rz::harness
