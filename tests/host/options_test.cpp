// The platform's "--" options are taken out of argv; the program's own switches stay.
#include "host/options.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The outcome of one run of the parser. `rest` holds what stayed in argv after the program name
// and is filled only when `ok` is true; the option values themselves are read from
// host::options().
struct Parsed {
  bool ok, exitNow;
  std::vector<std::string> rest;
};

// Builds an argv like the one main() receives and lets host::parseOptions shorten it in place.
// `args` is taken by value because argv points into its strings, which must be writable and
// outlive the call.
Parsed parse(std::vector<std::string> args) {
  args.insert(args.begin(), "vortel");
  // Pointers are collected only after "vortel" is in front: the insert moves the strings and would
  // leave earlier pointers dangling.
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  // Counts the strings but not the closing null pointer, as argc does for main().
  int argc = static_cast<int>(args.size());
  Parsed p{};
  p.ok = host::parseOptions(argc, argv.data(), p.exitNow);
  if (p.ok)
    for (int i = 1; i < argc; ++i) p.rest.push_back(argv[i]);
  return p;
}

TEST(Options, DefaultsWhenNoneGiven) {
  Parsed p = parse({"-Jlogon", "-T", "8:00"});
  ASSERT_TRUE(p.ok);
  EXPECT_EQ(p.rest, (std::vector<std::string>{"-Jlogon", "-T", "8:00"}));
  const host::Options& o = host::options();
  EXPECT_EQ(o.com[0], "modem");
  for (int i = 1; i < 8; ++i) EXPECT_EQ(o.com[i], "none");
  EXPECT_FALSE(o.headless);
  EXPECT_EQ(o.home, "");
  EXPECT_EQ(o.timeoutSeconds, 0);
  EXPECT_TRUE(o.metaCharacters);
  EXPECT_EQ(o.commandKey, 0);
  EXPECT_FALSE(o.iceColors);
}

TEST(Options, KeyAndColourOptions) {
  struct Case {
    std::vector<std::string> args;
    bool meta;
    uint8_t commandKey;
    bool ice;
  };
  // The cases share the one options object, so each parse has to begin from the defaults: `meta`
  // is true again right after the case that turned it off. The letter may be in either case (^b
  // gives 2), and when an option is repeated the last one counts, so ^Z followed by none gives 0.
  const Case cases[] = {
      {{"--no-meta8"}, false, 0, false},
      {{"--command-key", "^A"}, true, 1, false},
      {{"--command-key=^b", "--ice-colors"}, true, 2, true},
      {{"--command-key", "^Z", "--command-key", "none"}, true, 0, false},
  };
  for (const Case& c : cases) {
    Parsed p = parse(c.args);
    ASSERT_TRUE(p.ok) << c.args[0];
    EXPECT_TRUE(p.rest.empty());
    EXPECT_EQ(host::options().metaCharacters, c.meta) << c.args[0];
    EXPECT_EQ(host::options().commandKey, c.commandKey) << c.args[0];
    EXPECT_EQ(host::options().iceColors, c.ice) << c.args[0];
  }
}

TEST(Options, BothSpellingsAndEveryOption) {
  Parsed p = parse({"--home", "/srv/v", "-J", "x.scp", "--com2=tcp:127.0.0.1:23", "--com1", "none",
                    "--drive=d=/mnt", "--drive", "E=/tmp", "--headless", "--keys=-", "--screen",
                    "s.txt", "--attrs=a.txt", "--timeout", "2.5", "-D1"});
  ASSERT_TRUE(p.ok);
  EXPECT_FALSE(p.exitNow);
  // "x.scp" belongs to the program's own -J, so it stays too, while the separate values of options
  // such as --home and --timeout are removed with them.
  EXPECT_EQ(p.rest, (std::vector<std::string>{"-J", "x.scp", "-D1"}));
  const host::Options& o = host::options();
  EXPECT_EQ(o.home, "/srv/v");
  EXPECT_EQ(o.com[0], "none");
  EXPECT_EQ(o.com[1], "tcp:127.0.0.1:23");
  ASSERT_EQ(o.drives.size(), 2u);
  // The drive letter was given as a small d and is stored as a capital.
  EXPECT_EQ(o.drives[0], (std::pair<char, std::string>{'D', "/mnt"}));
  EXPECT_EQ(o.drives[1], (std::pair<char, std::string>{'E', "/tmp"}));
  EXPECT_TRUE(o.headless);
  EXPECT_EQ(o.keys, "-");
  EXPECT_EQ(o.screen, "s.txt");
  EXPECT_EQ(o.attrs, "a.txt");
  EXPECT_DOUBLE_EQ(o.timeoutSeconds, 2.5);
}

TEST(Options, HelpAndVersionAskToExit) {
  // Both texts land in one capture, so the searches below show that a phrase was printed, not
  // which of the two options printed it.
  testing::internal::CaptureStdout();
  Parsed help = parse({"--help"});
  Parsed version = parse({"--version"});
  std::string out = testing::internal::GetCapturedStdout();
  EXPECT_TRUE(help.ok && help.exitNow);
  EXPECT_TRUE(version.ok && version.exitNow);
  // Every option and switch is explained.
  for (const char* name : {"--com1", "-J script", "-T hh:mm", "-D numbers", "--no-meta8",
                           "--command-key ^A", "--ice-colors"})
    EXPECT_NE(out.find(name), std::string::npos) << name;
  EXPECT_NE(out.find("Vortel Version 2.30"), std::string::npos);
}

TEST(Options, BadOptionsAreRefused) {
  // Each list is parsed alone and must fail by itself. A timeout of 0 is refused when given,
  // although 0 is the value that stands when the option is absent.
  const std::vector<std::vector<std::string>> kBad = {
      {"--bogus"},          {"--home"},           {"--com9", "pty"},      {"--com1="},
      {"--drive", "D:/x"},  {"--drive", "1=/x"},  {"--timeout", "0"},     {"--timeout=soon"},
      {"--headless=yes"},   {"--keys", "k.txt"},  // keys without --headless
      {"--command-key", "A"}, {"--command-key", "^1"}, {"--command-key=^AB"}, {"--no-meta8=1"},
      {"--command-key"},
  };
  testing::internal::CaptureStderr();
  for (const auto& args : kBad) EXPECT_FALSE(parse(args).ok) << args[0];
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("unknown option --bogus"), std::string::npos);
}

}  // namespace
