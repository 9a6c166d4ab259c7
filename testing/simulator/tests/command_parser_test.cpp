// Command lengths: every command is taken with its exact length, however the bytes arrive.
#include <gtest/gtest.h>

#include "command_description.h"
#include "command_parser.h"
#include "record.h"
#include "test_support.h"

namespace rzsim {
namespace {

using test::Hex;

// Decodes hex-written byte streams with CommandParser, whole or cut into chunks, and compares the
// result with expected lines. Parse hands back the commands twice: raw in a vector, to check
// lengths and bytes, and through a Record, whose lines join text that a cut has split. The tests
// cover single commands, the same commands in one stream, command bytes inside data, unknown bytes
// and a command too large to be stored whole.
struct Parsed {
  std::vector<Command> commands;
  Record record;  // decoded lines as recorded: text split by the chunks is joined again
  std::vector<std::string> Lines() const { return record.Lines(); }
};

// Feeds the bytes in chunks that end at the given positions.
Parsed Parse(const Bytes& bytes, const std::vector<std::size_t>& cuts = {}, std::size_t maxStored = 1u << 20) {
  Parsed parsed;
  CommandParser parser(
      [&](Command&& c) {
        // The record reads the command first, since the next line moves it away.
        parsed.record.AddCommand(c);
        parsed.commands.push_back(std::move(c));
      },
      maxStored);
  std::size_t from = 0;
  for (std::size_t cut : cuts) {
    parser.Feed(ByteView(bytes).subspan(from, cut - from));
    from = cut;
  }
  parser.Feed(ByteView(bytes).subspan(from));
  return parsed;
}

struct Case {
  const char* bytes;
  const char* line;
};

// Each entry is exactly one command, and none is plain text, which a cut could deliver in two
// pieces. Length fields come low byte first: 06 00 in GS ( H announces the six bytes 30 30 '0001'.
// Raster data carries no total; in GS v 0, x=2 times y=2 gives the 4 bytes.
const Case kCommands[] = {
    {"1B 40", "ESC @"},
    {"1B 61 01", "ESC a n=1"},
    {"1D 21 11", "GS ! n=17"},
    {"1B 3D 01", "ESC = n=1"},
    {"1B 70 00 0A 28", "ESC p m=0 t1=10 t2=40"},
    {"1B 70 03 14 3C 03", "ESC p m=3 t1=20 t2=60 n=3"},
    {"1D 56 00", "GS V m=0"},
    {"1D 56 41 00", "GS V m=65 n=0"},
    {"1D 28 48 06 00 30 30 '0001'", "GS ( H fn=48 id=\"0001\""},
    {"1D 28 45 03 00 01 'IN'", "GS ( E fn=1 \"IN\""},
    {"1D 28 45 0A 00 03 01 '00200101'", "GS ( E fn=3 switch 1=\"00200101\""},
    {"1D 28 45 04 00 05 75 FA FF", "GS ( E fn=5 value 117=-6"},
    {"1D 28 45 02 00 32 40", "GS ( E fn=50 40"},
    {"1D 28 4C 06 00 30 45 20 21 01 01", "GS ( L fn=69 print key=\" !\" x=1 y=1"},
    {"1D 28 41 02 00 30 40", "GS ( A fn=48 40"},
    {"1C 28 4C 02 00 42 30", "FS ( L fn=66 30"},
    {"1D 38 4C 0C 00 00 00 30 43 30 20 21 01 08 00 01 00 31 AA",
     "GS 8 L fn=67 define key=\" !\" colours=1 x=8 y=1 (12 bytes)"},
    {"1D 76 30 00 02 00 02 00 FF 1B 40 10", "GS v 0 m=0 x=2 y=2 (4 bytes)"},
    {"1D 65 'READVARI'", "GS e READVARI"},
    {"1D 65 'READFIX'", "GS e READFIX"},
    {"1D 65 75 43 02", "GS e u C n=2"},
    {"1D 65 78 00", "GS e x n=0"},
    {"1D 65 76 01 02 02 0A 1B 0A 40", "GS e v x=1 n=2 r=2 (4 bytes)"},
    {"1D 65 76 FF 03 00 01 05 FF", "GS e v FF (3 bytes)"},
    {"1B 3D 02 'RESET' 1B 3D 03", "RESET"},
    {"1B 3D 02 'RESET3' 1B 3D 03", "RESET3"},
    {"10 04 01", "DLE EOT n=1"},
    {"10 04 07 01", "DLE EOT n=7 a=1"},
    {"10 14 08 01 03 14 01 06 02 08", "DLE DC4 fn=8 (clear buffers)"},
    {"1E 00 00 3C 00 00 00 00 00 40 02", "RS 00 00 3C 00 00 00 00 00 40 02"},
    {"1D 6B 00 '01234567890' 00", "GS k m=0 \"01234567890\""},
    {"1D 6B 49 04 '{BAB'", "GS k m=73 n=4 \"{BAB\""},
    {"1B 2A 21 02 00 01 02 03 04 05 06", "ESC * m=33 n=2 (6 bytes)"},
    {"1B 57 00 00 00 00 40 02 E0 01", "ESC W x=0 y=0 dx=576 dy=480"},
    {"1D 49 43", "GS I n=67"},
    {"0A", "LF"},
    {"7F", "UNKNOWN 0x7F"},
};

TEST(CommandParser, TakesEveryCommandWithItsLengthInAnySplit) {
  for (const Case& c : kCommands) {
    const Bytes bytes = Hex(c.bytes);
    // Cut 0 feeds an empty chunk first, so the parser must also cope with no bytes at all; it is
    // the only cut a one-byte command such as LF gets.
    for (std::size_t cut = 0; cut < bytes.size(); ++cut) {
      const Parsed parsed = Parse(bytes, {cut});
      // An ASSERT, because the checks below index commands[0].
      ASSERT_EQ(parsed.commands.size(), 1u) << c.line << " cut at " << cut;
      EXPECT_EQ(Describe(parsed.commands[0]), c.line) << "cut at " << cut;
      EXPECT_EQ(parsed.commands[0].length, bytes.size()) << c.line;
      EXPECT_EQ(parsed.commands[0].bytes, bytes) << c.line;
    }
  }
}

TEST(CommandParser, AllCommandsInOneStreamByteByByte) {
  Bytes stream;
  std::vector<std::string> expected;
  for (const Case& c : kCommands) {
    // The commands follow each other without separators, so one length taken wrongly would shift
    // those behind it.
    Append(stream, Hex(c.bytes));
    expected.push_back(c.line);
  }
  std::vector<std::size_t> everyByte;
  for (std::size_t i = 1; i < stream.size(); ++i) everyByte.push_back(i);
  EXPECT_EQ(Parse(stream).Lines(), expected);
  EXPECT_EQ(Parse(stream, everyByte).Lines(), expected);
}

struct StreamCase {
  const char* name;
  const char* bytes;
  std::vector<std::string> lines;
};

TEST(CommandParser, BytesInsideDataAreNeverTakenForCommands) {
  // In the second case n=6 times r=1 makes six data bytes, 1D to 30, so no request is seen and 'A'
  // is left over as text. In the third, hex 17 is 23 bytes: 11 of parameters and 12 for one row of
  // 96 dots; the final 0A lies outside.
  const StreamCase cases[] = {
      {"raster data holding command bytes", "1D 76 30 00 04 00 01 00 1B 40 10 04 1B 61 01",
       {"GS v 0 m=0 x=4 y=1 (4 bytes)", "ESC a n=1"}},
      {"raster rows holding a process-id request",
       "1D 65 76 00 06 01 1D 28 48 06 00 30 'A'",
       {"GS e v x=0 n=6 r=1 (6 bytes)", "TEXT \"A\""}},
      {"NV graphics holding a reset frame",
       "1D 38 4C 17 00 00 00 30 43 30 41 31 01 60 00 01 00 31 1B 3D 02 'RESET' 1B 3D 03 00 0A",
       {"GS 8 L fn=67 define key=\"A1\" colours=1 x=96 y=1 (23 bytes)", "LF"}},
      {"layout text holding a line feed", "1D 28 45 04 00 31 '4' 0A ';' 0A",
       {"GS ( E fn=49 \"4\\x0A;\"", "LF"}},
      {"bar code data holding ESC @", "1D 6B 49 03 1B 40 'x' 1B 40", {"GS k m=73 n=3 \"\\x1B@x\"", "ESC @"}},
  };
  for (const auto& c : cases) {
    const Bytes bytes = Hex(c.bytes);
    EXPECT_EQ(Parse(bytes).Lines(), c.lines) << c.name;
    EXPECT_EQ(Parse(bytes, {bytes.size() / 2}).Lines(), c.lines) << c.name << ", split";
  }
}

TEST(CommandParser, UnknownBytesAreReportedAndParsingGoesOn) {
  // Only the lead byte is reported as unknown; what follows is read afresh, so FF 'A' becomes
  // text. The RESX and READY cases match a longer command for several bytes before they fail, and
  // those bytes must still come out, as commands or text.
  const StreamCase cases[] = {
      {"ESC with an unknown letter", "1B FF 'A' 1B 40", {"UNKNOWN 0x1B", "TEXT \"\\xFFA\"", "ESC @"}},
      {"ESC = 2 that is no reset frame", "1B 3D 02 'RESX' 0A", {"ESC = n=2", "TEXT \"RESX\"", "LF"}},
      {"GS e R that is no read", "1D 65 'READY' 0A", {"UNKNOWN 0x1D", "TEXT \"eREADY\"", "LF"}},
      {"control bytes", "01 1B 40 7F", {"UNKNOWN 0x01", "ESC @", "UNKNOWN 0x7F"}},
      {"reset frame behind NUL bytes", "00 00 00 1B 3D 02 'RESET' 1B 3D 03", {"NUL", "NUL", "NUL", "RESET"}},
  };
  for (const auto& c : cases) {
    const Bytes bytes = Hex(c.bytes);
    EXPECT_EQ(Parse(bytes).Lines(), c.lines) << c.name;
    for (std::size_t cut = 1; cut < bytes.size(); ++cut) {
      EXPECT_EQ(Parse(bytes, {cut}).Lines(), c.lines) << c.name << ", cut at " << cut;
    }
  }
}

TEST(CommandParser, OversizedCommandKeepsItsHeadAndIsSkippedWhole) {
  Bytes bytes = Hex("1D 76 30 00 0A 00 0A 00");
  // The head asks for 10 x 10 data bytes, and each is an ESC: leaving the data too early would
  // show up as extra commands.
  bytes.resize(bytes.size() + 100, 0x1B);
  Append(bytes, Hex("1B 40"));
  // Both cuts fall inside the data, beyond the 16 bytes that may be stored.
  const Parsed parsed = Parse(bytes, {20, 50}, 16);
  ASSERT_EQ(parsed.commands.size(), 2u);
  // The length counts what was received, 8 + 100, while the stored bytes stop at the limit.
  EXPECT_EQ(parsed.commands[0].length, 108u);
  EXPECT_EQ(parsed.commands[0].bytes.size(), 16u);
  EXPECT_TRUE(parsed.commands[0].Truncated());
  EXPECT_EQ(Describe(parsed.commands[1]), "ESC @");
}

TEST(Record, TextSplitAcrossChunksIsOneLine) {
  Record record;
  CommandParser parser([&](Command&& c) { record.AddCommand(c); });
  // One blank ends this chunk and another begins the next, so a blank lost or added at the join
  // would show.
  parser.Feed(Hex("'Total' 20"));
  parser.Feed(Hex("20 '12.00' 0A 'Next'"));
  EXPECT_EQ(record.Lines(), (std::vector<std::string>{"TEXT \"Total  12.00\"", "LF", "TEXT \"Next\""}));
  EXPECT_EQ(record.CommandCount(), 3u);
  // The last text has no line end behind it and is recorded all the same.
  EXPECT_EQ(record.LastCommand(), "TEXT \"Next\"");
}

}  // namespace
}  // namespace rzsim
