// The headless terminal: key-script syntax, and whole runs of vortel with a key script,
// screen dumps, the time-out and a failing {until}.
#include "host/terminal/headless.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "pc/backend/clock.h"
#include "pc/backend/keyboard.h"
#include "support/harness_home.h"
#include "support/text_files.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

// Tests key scripts at three depths: parsing into steps, feeding keys to the keyboard buffer, and
// whole runs of the program judged by exit code and dumped screens. A script is parsed before the
// run, so a bad token ends it with 1 and no screen file. During a run {until} holds back the steps
// after it until its text is on the screen; 124 reports a time-out and 3 a text that never came.
// The runs have cat on COM1, so the typed text that is checked has travelled out and back.
uint16_t onlyKey(const std::string& script) {
  std::vector<host::ScriptStep> steps;
  std::string error;
  EXPECT_TRUE(host::parseKeyScript(script, steps, error)) << script << ": " << error;
  EXPECT_EQ(steps.size(), 1u) << script;
  if (steps.size() != 1 || steps[0].kind != host::ScriptStep::Key) return 0xFFFF;
  return steps[0].key.bios();
}

TEST(KeyScript, KeyTokens) {
  // The high byte is the scan code and the low byte the character, so {Enter} is 0x1C and 0x0D.
  // Keys without a character, such as {Up}, have 0 in the low byte. The accented letter has no
  // scan code, only its code page 437 value, 0x82. An opening brace is typed by doubling it, while
  // a closing one stands for itself.
  const std::pair<const char*, uint16_t> kTokens[] = {
      {"{Enter}", 0x1C0D},     {"{Esc}", 0x011B},       {"{Tab}", 0x0F09},
      {"{BS}", 0x0E08},        {"{Up}", 0x4800},        {"{Down}", 0x5000},
      {"{Left}", 0x4B00},      {"{Right}", 0x4D00},     {"{Home}", 0x4700},
      {"{End}", 0x4F00},       {"{PgUp}", 0x4900},      {"{PgDn}", 0x5100},
      {"{Ins}", 0x5200},       {"{Del}", 0x5300},       {"{F1}", 0x3B00},
      {"{F10}", 0x4400},       {"{F11}", 0x8500},       {"{F12}", 0x8600},
      {"{Shift-F1}", 0x5400},  {"{Shift-F12}", 0x8800}, {"{Ctrl-F1}", 0x5E00},
      {"{Ctrl-F10}", 0x6700},  {"{Alt-F1}", 0x6800},    {"{Alt-F10}", 0x7100},
      {"{Alt-A}", 0x1E00},     {"{Alt-X}", 0x2D00},     {"{Alt-Z}", 0x2C00},
      {"{Ctrl-A}", 0x1E01},    {"{Ctrl-C}", 0x2E03},    {"{Ctrl-S}", 0x1F13},
      {"{Ctrl-Z}", 0x2C1A},    {"{Shift-Tab}", 0x0F00}, {"{Ctrl-Home}", 0x7700},
      {"{Ctrl-End}", 0x7500},  {"{Ctrl-Left}", 0x7300}, {"{Ctrl-Right}", 0x7400},
      {"{{", 0x1A7B},          {"a", 0x1E61},           {"}", 0x1B7D},
      {"\xc3\xa9", 0x0082},    {"{alt-x}", 0x2D00},
  };
  for (const auto& [script, bios] : kTokens) EXPECT_EQ(onlyKey(script), bios) << script;
}

TEST(KeyScript, StepsAndLineBreaks) {
  std::vector<host::ScriptStep> steps;
  std::string error;
  ASSERT_TRUE(host::parseKeyScript("ab\r\n{wait 150}\n{until Ready >}{dump}{dump shot1}{Enter}{quiet 300}", steps, error));
  ASSERT_EQ(steps.size(), 8u);
  // Index 2 comes right after a and b because line breaks in the script make no step; a real Enter
  // has to be written as {Enter}.
  EXPECT_EQ(steps[2].kind, host::ScriptStep::Wait);
  EXPECT_EQ(steps[2].milliseconds, 150u);
  EXPECT_EQ(steps[3].kind, host::ScriptStep::Until);
  EXPECT_EQ(steps[3].text, "Ready >");
  EXPECT_EQ(steps[4].kind, host::ScriptStep::Dump);
  // A dump without a name is allowed and leaves the text empty, unlike {until}, which needs one.
  EXPECT_EQ(steps[4].text, "");
  EXPECT_EQ(steps[5].text, "shot1");
  EXPECT_EQ(steps[6].key.bios(), 0x1C0D);
  EXPECT_EQ(steps[7].kind, host::ScriptStep::Quiet);
  EXPECT_EQ(steps[7].milliseconds, 300u);
}

TEST(KeyScript, ErrorsNameTheToken) {
  // Among these are a number with a letter behind it, a brace that is never closed, and the euro
  // sign, which code page 437 does not have.
  for (const char* bad : {"{Foo}", "{wait}", "{wait 1x}", "{quiet}", "{F13}", "{until}", "ab{Enter", "\xe2\x82\xac"}) {
    std::vector<host::ScriptStep> steps;
    std::string error;
    EXPECT_FALSE(host::parseKeyScript(bad, steps, error)) << bad;
    EXPECT_NE(error.find("key script"), std::string::npos) << error;
  }
}

// A key goes into the buffer only when it is empty, and not sooner than 20 ms after the
// one before.
TEST(HeadlessKeys, OfferedOneAtATimeWhenLookedFor) {
  // The gap below is measured in real milliseconds, so a clock set by an earlier test must not
  // stay in force.
  pc::useRealClock();
  testsupport::TempDir dir("headless_keys");
  std::string keys = dir.file("keys");
  // The temporary stream is closed at the end of the statement, so the file is complete before
  // startHeadless is given its name.
  std::ofstream(keys) << "ab";
  host::Options options;
  options.headless = true;
  options.keys = keys;
  std::string error;
  ASSERT_TRUE(host::startHeadless(options, error)) << error;
  pc::clearKeyBuffer();
  ASSERT_TRUE(pc::keyWaiting());
  auto taken = std::chrono::steady_clock::now();
  // Looking again must not take the key away.
  EXPECT_TRUE(pc::keyWaiting());
  EXPECT_EQ(pc::readKey(), 0x1E61);
  // Keeps asking, since it is the look itself that lets the script offer its next key.
  while (!pc::keyWaiting()) {
  }
  auto gap = std::chrono::steady_clock::now() - taken;
  // The start was read just after the first key was offered, so the measured gap can fall slightly
  // short of 20 ms; 19 allows for that.
  EXPECT_GE(gap, std::chrono::milliseconds(19));
  EXPECT_EQ(pc::readKey(), 0x3062);
  EXPECT_FALSE(pc::keyWaiting());  // the script is used up
  host::stopHeadless();
}

// Runs of the program itself, in a program directory with a valid configuration.
class HeadlessRun : public testing::Test {
 protected:
  testsupport::TempDir scratch{"headless"};
  // Declared after scratch because members are initialised in this order and the path comes from
  // it.
  fs::path dir = scratch.path();
  void SetUp() override { harness::prepareHome((dir / "home").string()); }

  // vortel with COM1 on `cat`, so typed text comes back onto the screen.
  int run(const std::string& script, const std::string& extra = "") {
    // The home and the output files are named relative to the run's directory, which is where
    // file() looks for them.
    return harness::runHeadless(dir.string(), script,
                                "--home home --com1 exec:cat --screen screen.txt --attrs attrs.txt " + extra);
  }
  std::string file(const std::string& name) { return textfiles::readFile((dir / name).string()); }
  // The row where terminal output begins, below the start-up text.
  static constexpr size_t kFirstTerminalRow = 7;
  std::string terminalRow(const std::string& name) {
    std::vector<std::string> rows = textfiles::lines(file(name));
    // Too few rows give an empty string, so a missing dump fails the comparison instead of reading
    // past the end.
    return rows.size() > kFirstTerminalRow ? rows[kFirstTerminalRow] : "";
  }
};

TEST_F(HeadlessRun, ScriptDumpsAndQuits) {
  // The first {until} waits for the echo, so the dump cannot come before the typed text is on the
  // screen. The second does the same for the text after Enter.
  ASSERT_EQ(run(std::string(harness::kPastStartUp) +
                "hello \xe2\x94\x80{until hello \xe2\x94\x80}{quiet 100}{dump first}{Enter}second{until second}"
                "{dump second}" + harness::kExitAndKeepLine),
            0)
      << file("stderr.txt");
  std::vector<std::string> first = textfiles::lines(file("first"));
  ASSERT_EQ(first.size(), 25u);
  EXPECT_EQ(first[0].substr(0, 19), "Vortel Version 2.30");
  // Box drawing typed as UTF-8 went out as code page 437 and came back as a glyph.
  EXPECT_EQ(first[kFirstTerminalRow], "hello \xe2\x94\x80" + std::string(73, ' '));
  EXPECT_EQ(first[kFirstTerminalRow + 1], std::string(80, ' '));
  std::vector<std::string> attrs = textfiles::lines(file("first.attrs"));
  ASSERT_EQ(attrs.size(), 25u);
  // Two hex digits for each of the 80 columns, so "0707" below is two cells with attribute 07.
  EXPECT_EQ(attrs[kFirstTerminalRow].size(), 160u);
  EXPECT_EQ(attrs[kFirstTerminalRow].substr(0, 4), "0707");
  // Enter is CR, so "second" overwrote the typed line.
  EXPECT_EQ(terminalRow("second").substr(0, 9), "second\xe2\x94\x80");
  // The screen at exit is the farewell.
  std::vector<std::string> last = textfiles::lines(file("screen.txt"));
  ASSERT_EQ(last.size(), 25u);
  EXPECT_EQ(last[1].substr(0, 27), "Thank you for using Vortel!");
  EXPECT_EQ(textfiles::lines(file("attrs.txt")).size(), 25u);
}

TEST_F(HeadlessRun, TimeoutEndsWith124AndWritesTheScreen) {
  auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(run(std::string(harness::kPastStartUp) + "waiting", "--timeout 5"), 124);
  // The time-out is 5 seconds, so this limit leaves 4 for starting and ending the program.
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(9));
  // The script has no exit in it, so the screen must be written by the time-out itself.
  EXPECT_EQ(terminalRow("screen.txt").substr(0, 7), "waiting");
  EXPECT_NE(file("stderr.txt").find("timeout"), std::string::npos);
}

TEST_F(HeadlessRun, UntilThatNeverComesEndsWith3) {
  // The exit keys after {until} would end the run with 0, as in the first test, so 3 shows that
  // they were not what ended it.
  EXPECT_EQ(run(std::string(harness::kPastStartUp) + "typed{until never shown}" + harness::kExitAndKeepLine), 3);
  EXPECT_NE(file("stderr.txt").find("never shown"), std::string::npos);
  EXPECT_EQ(terminalRow("screen.txt").substr(0, 5), "typed");
}

TEST_F(HeadlessRun, BadScriptIsRefusedBeforeTheRun) {
  EXPECT_EQ(run("abc{Nonsense}"), 1);
  // The message has to quote the bad token itself, braces included.
  EXPECT_NE(file("stderr.txt").find("{Nonsense}"), std::string::npos);
  EXPECT_FALSE(fs::exists(dir / "screen.txt"));
}

}  // namespace
