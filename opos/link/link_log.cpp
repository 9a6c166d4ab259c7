/*
 * Writes log entries with the text converted to code page 932 and the log lock held; both the log
 * and the lock must be set, or the call does nothing.
 */
#include "opos/link/link_log.h"

#include <cstdarg>
#include <cstdio>
#include <string>

#include "win32/text.h"

namespace rz::opos {
namespace {

std::string Cp932(std::string_view utf8) { return win32::ConvertCodePage(utf8, CP_UTF8, win32::kCodePageJapanese); }

// A warning (1) is below kLogError (2), so it gets the Info kind.
std::string_view KindOf(std::int32_t level) { return level >= kLogError ? kKindError : kKindInfo; }

}  // namespace

void LinkLog::Write(std::int32_t level, std::string_view text) const {
  if (log_ == nullptr || lock_ == nullptr) return;
  const std::string converted = Cp932(text);
  win32::Lock lock(*lock_);
  log_->Write(level, converted, KindOf(level));
}

void LinkLog::Data(std::int32_t level, std::string_view title, const std::uint8_t* data, std::size_t length,
                   std::string_view methodName) const {
  if (log_ == nullptr || lock_ == nullptr) return;
  // One lock covers all parts, so entries of other threads under the same lock cannot split the
  // dump from its title.
  win32::Lock lock(*lock_);
  if (!title.empty()) log_->Write(level, Cp932(title), KindOf(level));
  if (!methodName.empty()) log_->Write(level, Cp932(methodName), KindOf(level));
  log_->WriteHexDump(level, data, length);
}

std::string LogText(const char* format, ...) {
  // Longer texts are cut to 511 characters plus the terminator.
  char text[512];
  va_list args;
  va_start(args, format);
  std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  return text;
}

}  // namespace rz::opos
