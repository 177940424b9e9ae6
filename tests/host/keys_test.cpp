// Terminal key sequences (xterm and its kin, the Linux console, rxvt) to BIOS keys.
#include "host/terminal/keys.h"

#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <vector>

namespace {

struct Case {
  const char* bytes;
  uint16_t bios;
};

// One full key per input, decoded as if nothing more follows.
const Case kCases[] = {
    // typing keys and controls
    {"a", 0x1E61}, {"A", 0x1E41}, {"z", 0x2C7A}, {"1", 0x0231}, {"!", 0x0221}, {" ", 0x3920},
    {"/", 0x352F}, {"~", 0x297E}, {"\r", 0x1C0D}, {"\t", 0x0F09}, {"\x7f", 0x0E08},
    {"\x08", 0x0E08}, {"\x1b", 0x011B}, {"\x03", 0x2E03}, {"\x13", 0x1F13}, {"\x11", 0x1011},
    {"\x10", 0x1910}, {"\x1a", 0x2C1A}, {"\x01", 0x1E01}, {"\x1c", 0x2B1C},
    // Alt by Esc prefix
    {"\x1bx", 0x2D00}, {"\x1bX", 0x2D00}, {"\x1b" "d", 0x2000}, {"\x1b" "1", 0x7800},
    {"\x1b=", 0x8300}, {"\x1b\r", 0x1C00},
    // xterm cursor and editing keys, normal and application mode
    {"\x1b[A", 0x4800}, {"\x1b[B", 0x5000}, {"\x1b[C", 0x4D00}, {"\x1b[D", 0x4B00},
    {"\x1bOA", 0x4800}, {"\x1bOD", 0x4B00}, {"\x1b[H", 0x4700}, {"\x1b[F", 0x4F00},
    {"\x1bOH", 0x4700}, {"\x1bOF", 0x4F00}, {"\x1b[2~", 0x5200}, {"\x1b[3~", 0x5300},
    {"\x1b[5~", 0x4900}, {"\x1b[6~", 0x5100}, {"\x1b[Z", 0x0F00},
    // xterm modifiers
    {"\x1b[1;5D", 0x7300}, {"\x1b[1;5C", 0x7400}, {"\x1b[1;5H", 0x7700}, {"\x1b[1;5F", 0x7500},
    {"\x1b[1;5A", 0x8D00}, {"\x1b[5;5~", 0x8400}, {"\x1b[6;5~", 0x7600}, {"\x1b[1;3A", 0x9800},
    {"\x1b[1;2A", 0x4800}, {"\x1b[3;5~", 0x9300},
    // xterm function keys
    {"\x1bOP", 0x3B00}, {"\x1bOQ", 0x3C00}, {"\x1bOR", 0x3D00}, {"\x1bOS", 0x3E00},
    {"\x1b[15~", 0x3F00}, {"\x1b[17~", 0x4000}, {"\x1b[18~", 0x4100}, {"\x1b[19~", 0x4200},
    {"\x1b[20~", 0x4300}, {"\x1b[21~", 0x4400}, {"\x1b[23~", 0x8500}, {"\x1b[24~", 0x8600},
    {"\x1b[1;2P", 0x5400}, {"\x1b[1;5P", 0x5E00}, {"\x1b[1;3P", 0x6800}, {"\x1b[15;2~", 0x5800},
    {"\x1b[21;5~", 0x6700}, {"\x1b[24;3~", 0x8C00}, {"\x1b[23;2~", 0x8700}, {"\x1bO5P", 0x5E00},
    // Linux console
    {"\x1b[[A", 0x3B00}, {"\x1b[[E", 0x3F00}, {"\x1b[1~", 0x4700}, {"\x1b[4~", 0x4F00},
    {"\x1b[25~", 0x5600}, {"\x1b[34~", 0x5D00},
    // rxvt
    {"\x1b[7~", 0x4700}, {"\x1b[8~", 0x4F00}, {"\x1bOd", 0x7300}, {"\x1b[11^", 0x5E00},
    {"\x1b[7^", 0x7700},
    // Alt with a sequence behind Esc
    {"\x1b\x1b[A", 0x9800}, {"\x1b\x1bOP", 0x6800}, {"\x1b\x1b[1;5D", 0x9B00},
    // xterm's 8-bit input (meta characters) and its UTF-8 form: Alt-L, Alt-X, Alt-1,
    // Alt-Enter, Alt-D
    {"\xec", 0x2600}, {"\xf8", 0x2D00}, {"\xb1", 0x7800}, {"\x8d", 0x1C00}, {"\xe4", 0x2000},
    {"\xc3\xac", 0x2600}, {"\xc3\xb8", 0x2D00}, {"\xc2\xb1", 0x7800}, {"\xc2\x8d", 0x1C00},
    // characters past U+00FF are text still
    {"\xe2\x96\x91", 0x00B0},
};

// With meta characters off (--no-meta8): UTF-8 text taken into code page 437.
const Case kTextCases[] = {
    {"\xc3\xa9", 0x0082}, {"\xc3\x87", 0x0080}, {"\xe2\x96\x91", 0x00B0}, {"\xc3\xac", 0x008D},
};

void expectKeys(const Case* begin, const Case* end) {
  for (const Case* c = begin; c != end; ++c) {
    std::string bytes = c->bytes;
    host::Decoded d = host::decodeKey(bytes.data(), bytes.size(), true);
    ASSERT_EQ(d.kind, host::Decode::Key) << testing::PrintToString(bytes);
    EXPECT_EQ(d.length, bytes.size()) << testing::PrintToString(bytes);
    EXPECT_EQ(d.key.bios(), c->bios) << testing::PrintToString(bytes) << " gave 0x" << std::hex
                                     << d.key.bios();
  }
}

TEST(KeyDecoder, SequencesGiveBiosKeys) {
  expectKeys(std::begin(kCases), std::end(kCases));
  host::setMetaCharacters(false);
  expectKeys(std::begin(kTextCases), std::end(kTextCases));
  // An 8-bit byte that is no UTF-8 is dropped then, not typed.
  EXPECT_EQ(host::decodeKey("\xf8", 1, true).kind, host::Decode::Skip);
  host::setMetaCharacters(true);
}

TEST(KeyDecoder, AMetaByteIsNotTakenForTheStartOfAUtf8Character) {
  // 0xEC starts a three-byte character: it waits, then is Alt-L when nothing follows or
  // what follows cannot continue it.
  EXPECT_EQ(host::decodeKey("\xec", 1, false).kind, host::Decode::NeedMore);
  host::Decoded d = host::decodeKey("\xecx", 2, false);
  EXPECT_EQ(d.key.bios(), 0x2600);
  EXPECT_EQ(d.length, 1u);
  EXPECT_EQ(host::decodeKey("\xc3", 1, true).key.bios(), 0x2E00);  // Alt-C
  EXPECT_EQ(host::decodeKey("\xf8", 1, true).key.shift & 0x08, 0x08);
}

// Ctrl-A as the command prefix: a sequence of typed keys and what reaches the program.
TEST(KeyDecoder, CommandPrefixGivesAltToTheNextKey) {
  struct PrefixCase {
    const char* typed;
    std::vector<uint16_t> keys;
  };
  const PrefixCase cases[] = {
      {"\x01x", {0x2D00}},                    // Alt-X
      {"\x01X", {0x2D00}},
      {"\x01\x01", {0x1E01}},                // one Ctrl-A
      {"\x01\x01x", {0x1E01, 0x2D78}},       // ... and then an x
      {"a\x01hb", {0x1E61, 0x2300, 0x3062}},  // Alt-H between letters
      {"\x01\x1bOP", {0x6800}},              // Alt-F1
      {"\x01\x1b[5~", {0x9900}},             // Alt-PgUp
      {"\x01\r", {0x1C00}},                  // Alt-Enter
      {"\x01", {}},                           // waits for its key
  };
  for (const PrefixCase& c : cases) {
    std::string input = c.typed;
    std::vector<uint16_t> keys;
    bool armed = false;
    for (size_t pos = 0; pos < input.size();) {
      host::Decoded d = host::decodeKey(input.data() + pos, input.size() - pos, true);
      ASSERT_EQ(d.kind, host::Decode::Key);
      pos += d.length;
      if (host::applyCommandPrefix(d.key, 0x01, armed)) keys.push_back(d.key.bios());
    }
    EXPECT_EQ(keys, c.keys) << testing::PrintToString(input);
  }
  // Without a prefix Ctrl-A is an ordinary key.
  host::KeyCode k = host::charKey(0x01);
  bool armed = false;
  EXPECT_TRUE(host::applyCommandPrefix(k, 0, armed));
  EXPECT_EQ(k.bios(), 0x1E01);
}

TEST(KeyDecoder, EscWaitsForTheRestOfASequence) {
  using host::Decode;
  // A lone Esc, or the start of a sequence, needs more input until the timeout.
  for (const char* prefix : {"\x1b", "\x1b[", "\x1b[1;", "\x1bO", "\x1b[[", "\x1b\x1b"})
    EXPECT_EQ(host::decodeKey(prefix, std::char_traits<char>::length(prefix), false).kind, Decode::NeedMore)
        << testing::PrintToString(std::string(prefix));
  // After the timeout: Esc is Esc, Esc Esc is two Escs, Esc [ is Alt-[.
  host::Decoded esc = host::decodeKey("\x1b", 1, true);
  EXPECT_EQ(esc.key.bios(), 0x011B);
  host::Decoded twice = host::decodeKey("\x1b\x1b", 2, true);
  EXPECT_EQ(twice.length, 1u);
  EXPECT_EQ(twice.key.bios(), 0x011B);
  EXPECT_EQ(host::decodeKey("\x1b[", 2, true).key.bios(), 0x1A00);
  // An incomplete UTF-8 character waits too.
  EXPECT_EQ(host::decodeKey("\xc3", 1, false).kind, Decode::NeedMore);
  EXPECT_EQ(host::decodeKey("\xe2\x96", 2, false).kind, Decode::NeedMore);
}

TEST(KeyDecoder, KeysFollowingEachOtherAndUnknownSequences) {
  std::string input = "\x1b[A" "x" "\x1b[99~" "\x1b[1;5C" "\xe2\x82\xac" "\r";
  std::vector<uint16_t> keys;
  size_t pos = 0;
  int skipped = 0;
  while (pos < input.size()) {
    host::Decoded d = host::decodeKey(input.data() + pos, input.size() - pos, false);
    ASSERT_NE(d.kind, host::Decode::NeedMore);
    if (d.kind == host::Decode::Key) keys.push_back(d.key.bios());
    else ++skipped;
    pos += d.length;
  }
  // The unknown ESC [ 99 ~ and the euro sign (not in code page 437) are dropped whole.
  EXPECT_EQ(keys, (std::vector<uint16_t>{0x4800, 0x2D78, 0x7400, 0x1C0D}));
  EXPECT_EQ(skipped, 2);
}

TEST(KeyDecoder, ModifiersReachTheShiftFlags) {
  EXPECT_EQ(host::decodeKey("\x03", 1, true).key.shift & 0x04, 0x04);   // Ctrl
  EXPECT_EQ(host::decodeKey("\x1bx", 2, true).key.shift & 0x08, 0x08);  // Alt
  EXPECT_EQ(host::decodeKey("x", 1, true).key.shift, 0);
}

TEST(KeyDecoder, TerminfoSequencesComeFirst) {
  host::addKeySequence("\x1b[OWN", host::functionKey(7, 0));
  host::Decoded d = host::decodeKey("\x1b[OWN", 5, false);
  EXPECT_EQ(d.key.bios(), 0x4100);
  EXPECT_EQ(d.length, 5u);
  EXPECT_EQ(host::decodeKey("\x1b[OW", 4, false).kind, host::Decode::NeedMore);
  host::clearKeySequences();
}

}  // namespace
