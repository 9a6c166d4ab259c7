#pragma once
#include <windows.h>

#include <cstdint>
#include <functional>

#include "opos/link/answer_parser.h"
#include "opos/link/link_answers.h"
#include "opos/link/link_log.h"
#include "win32/worker_thread.h"

namespace rz::opos {

class CPrinterDeviceState;

// One pass of a receive thread, serial or LAN, inside its receive lock: reports the link's
// power to the device state, then reads byte by byte until one answer is complete, nothing
// more comes, or the printer is taken as off.
class AnswerReader {
 public:
  using ReadByte = std::function<bool(std::uint8_t* byte)>;  // false: no byte
  using PowerFlag = std::function<int()>;

  AnswerReader(AnswerParser& parser, const LinkAnswers& answers, CPrinterDeviceState& deviceState,
               const LinkLog& log, ReadByte readByte, PowerFlag powerFlag, std::uint64_t textTimeoutMs)
      : parser_(parser), answers_(answers), deviceState_(deviceState), log_(log), readByte_(std::move(readByte)),
        powerFlag_(std::move(powerFlag)), textTimeoutMs_(textTimeoutMs) {}

  void ReadOneAnswer(const win32::StopFlag& stop);

 private:
  AnswerParser& parser_;
  const LinkAnswers& answers_;
  CPrinterDeviceState& deviceState_;
  const LinkLog& log_;
  ReadByte readByte_;
  PowerFlag powerFlag_;
  std::uint64_t textTimeoutMs_;
};

}  // namespace rz::opos
