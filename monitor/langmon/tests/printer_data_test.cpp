// GetPrinterDataFromPort: the printer's answers read through ZENQLM from the simulator.
#include <gtest/gtest.h>

#include <string>

#include "monitor_rig.h"
#include "simulator_port_fixture.h"

namespace rz::zenqlm::testing {
namespace {

class PrinterDataFromPortTest : public SimulatorPortTest {
 protected:

  // The outcome of one call. The bytes are filled on success alone; after a refusal, returned can
  // still carry the size that was needed.
  struct Answer {
    BOOL ok = FALSE;
    DWORD error = 0;
    DWORD returned = 0;
    Bytes bytes;
  };

  Answer Ask(const wchar_t* name, DWORD outSize = 512, bool withBuffer = true, const Bytes& input = {},
             DWORD control = 0) {
    Answer answer;
    // Eight guard bytes follow the size told to the monitor. Still reading 0xEE after the call,
    // they show that nothing was written past outSize, even when outSize is 0.
    Bytes out(outSize + 8, 0xEE);
    std::wstring value = name ? name : L"";
    Bytes in = input;
    // Cleared first, so that an error left by an earlier call is not taken for this one's.
    SetLastError(0);
    answer.ok = rig.Spooler().Monitor().pfnGetPrinterDataFromPort(
        port, control, name ? value.data() : nullptr, in.empty() ? nullptr : reinterpret_cast<LPWSTR>(in.data()),
        static_cast<DWORD>(in.size()), withBuffer ? reinterpret_cast<LPWSTR>(out.data()) : nullptr, outSize,
        &answer.returned);
    answer.error = GetLastError();
    // Copied on success alone: on a short buffer, returned is the needed size, and copying that
    // many bytes could run past the end of out.
    if (answer.ok) answer.bytes.assign(out.begin(), out.begin() + answer.returned);
    if (withBuffer) {
      for (std::size_t i = outSize; i < out.size(); ++i) EXPECT_EQ(out[i], 0xEE) << "written past the buffer";
    }
    return answer;
  }
};

// Keeps a trailing zero byte, which is why the expected strings append '\0'. The offset must not
// exceed the size, so callers assert the size first.
std::string Text(const Bytes& bytes, std::size_t from) { return std::string(bytes.begin() + from, bytes.end()); }

using PrinterDataOnEachLinkTest = OnEachLink<PrinterDataFromPortTest>;

TEST_P(PrinterDataOnEachLinkTest, ReadFixAnswersTheFixedValues) {
  const Answer answer = Ask(L"READFIX");
  ASSERT_TRUE(answer.ok) << answer.error;
  ASSERT_GE(answer.bytes.size(), 3u);
  EXPECT_EQ(answer.bytes[0], 0x37);
  EXPECT_EQ(answer.bytes[1], 0x60);
  EXPECT_EQ(Text(answer.bytes, 2), std::string("RZ240 Firmware Version (010203)") + '\0');
}

TEST_P(PrinterDataOnEachLinkTest, PaperInformationFollowsTheResetForSettings) {
  const Answer answer = Ask(L"PaperInformation");
  ASSERT_TRUE(answer.ok) << answer.error;
  ASSERT_GT(answer.bytes.size(), 14u);
  EXPECT_EQ(answer.bytes[0], 0x37);
  EXPECT_EQ(answer.bytes[1], 0x39);
  EXPECT_EQ(Text(answer.bytes, 2), std::string("48;;;;;0;720;0;0;0;0;720;800;0;0;0;") + '\0');
  const std::string commands = sim.RecordedCommands();
  // The first RESET3 must come before the last fn=50. Without any RESET3, find gives npos, the
  // largest value, and the check fails.
  EXPECT_LT(commands.find("RESET3"), commands.rfind("fn=50")) << commands;
}

INSTANTIATE_TEST_SUITE_P(Links, PrinterDataOnEachLinkTest, ::testing::Values(Link::kCom, Link::kUsb, Link::kLpt),
                         LinkName);

TEST_F(PrinterDataFromPortTest, SendDataAnswersTheWriteResult) {
  const Bytes feed = {0x1B, 0x64, 0x02};
  const Answer answer = Ask(L"SendData", 512, true, feed);
  ASSERT_TRUE(answer.ok);
  // The number 1 as four bytes, lowest byte first.
  EXPECT_EQ(answer.bytes, (Bytes{1, 0, 0, 0}));
}

TEST_F(PrinterDataFromPortTest, AQueuedJobAnswersFourZeroBytesWithoutAsking) {
  const DWORD job = rig.Queue().Submit(rig.Printer(), L"Waiting", L"tester");
  ASSERT_NE(job, 0u);
  const Answer answer = Ask(L"READFIX");
  // Removed before the assertions, so that a failed one does not leave the job in the queue.
  rig.Queue().Remove(job);
  ASSERT_TRUE(answer.ok) << answer.error;
  EXPECT_EQ(answer.bytes, Bytes(4, 0)) << "answered as the printer: " << Text(answer.bytes, 0);
  const std::string commands = sim.RecordedCommands();
  EXPECT_EQ(commands.find("READFIX"), std::string::npos) << "the printer was asked:\n" << commands;
}

TEST_F(PrinterDataFromPortTest, ShortMissingOrEmptyBuffersGetTheNeededSizeAndNothing) {
  const DWORD needed = Ask(L"READFIX").returned;
  ASSERT_GT(needed, 2u);
  // One byte too few, a size of zero with a real pointer, and a null pointer with a size that
  // would do. Each must report the same needed size.
  const std::pair<DWORD, bool> buffers[] = {{needed - 1, true}, {0, true}, {needed, false}};
  for (const auto& [size, withBuffer] : buffers) {
    const Answer answer = Ask(L"READFIX", size, withBuffer);
    EXPECT_FALSE(answer.ok);
    EXPECT_EQ(answer.error, static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
    EXPECT_EQ(answer.returned, needed);
  }
}

TEST_F(PrinterDataFromPortTest, AnUnknownNameIsRefusedAndTheWatcherPollsOn) {
  const Answer answer = Ask(L"Anything");
  EXPECT_FALSE(answer.ok);
  EXPECT_EQ(answer.error, static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  EXPECT_FALSE(Ask(nullptr).ok);
  const int polls = rig.Spooler().PortMonitor().Record(portName).queries;
  // At least two more polls must follow: from a count of 5, the wait ends at 7.
  EXPECT_TRUE(WaitUntil([&] { return rig.Spooler().PortMonitor().Record(portName).queries > polls + 1; }));
}

// A null name is refused with control 0, as the test above shows, but is accepted here and returns
// no bytes.
TEST_F(PrinterDataFromPortTest, ControlSevenAnswersTrueWithoutAsking) {
  const Answer answer = Ask(nullptr, 16, true, {}, 7);
  EXPECT_TRUE(answer.ok);
  EXPECT_EQ(answer.returned, 0u);
}

}  // namespace
}  // namespace rz::zenqlm::testing
