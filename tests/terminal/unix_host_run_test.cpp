// Terminal type 5 in the whole program: a host's screen over an exec: line, the cursor
// report it asks for, the keys it gets in application cursor mode, Alt-T and Alt-C.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "common/padded_text.h"
#include "support/altkeys_vortel.h"
#include "support/harness_home.h"
#include "support/transfer_data.h"
#include "support/zmodem_peer_rig.h"

namespace {

TEST(UnixHostRun, HostScreenRepliesKeysAndClear) {
  altkeys::VortelHome home;
  home.config().defaultPhoneEntry.baudIndex = 8;  // 115200
  home.config().defaultPhoneEntry.terminalType = 5;
  std::ofstream(home.file("far.sh"))
      << "printf '\\033[2J\\033[H\\033(0lqqk\\033(B \\033[1;31mred\\033[0m caf\\303\\251\\r\\n"
         "\\033[?1h\\033[3;1Hline3\\033[6n'\n"
         "head -c 6 > cpr.txt\n"
         "printf '\\033[24;1HREADY'\n"
         "cat > keys.txt\n";  // the shell keeps the line open meanwhile
  std::string keys = harness::kPastStartUp;
  keys += "{until READY}{wait 200}{dump host}{Up}{F5}{Ctrl-Right}{wait 300}";
  keys += "{Alt-T}{until Choose new Terminal}{wait 200}{dump chooser}X{wait 200}";
  keys += "{Alt-C}{wait 300}{dump cleared}";
  keys += harness::kExitAndKeepLine;
  ASSERT_EQ(home.run(keys, {"--com1", "exec:exec sh far.sh"}), 0) << home.diagnostics();

  altkeys::Dump host = home.dump("host");
  ASSERT_TRUE(host.valid());
  EXPECT_EQ(host.text(1, 1, 13), "┌──┐ red café");
  EXPECT_EQ(host.attr(6, 1), 0x0C);   // bold red: bright red
  EXPECT_EQ(host.attr(10, 1), 0x07);  // the configured colours
  EXPECT_EQ(host.text(3, 1, 6), "line3 ");
  EXPECT_EQ(altkeys::readFile(home.file("cpr.txt")), "\x1b[3;6R");
  // Application cursor mode, set by the host, and the xterm function and Ctrl keys.
  EXPECT_EQ(altkeys::readFile(home.file("keys.txt")), "\x1bOA\x1b[15~\x1b[1;5C");

  altkeys::Dump chooser = home.dump("chooser");
  ASSERT_TRUE(chooser.valid());
  // After the four types the chooser always showed; the bar starts on it, the current type.
  EXPECT_EQ(chooser.text(14, 37, 6), "VT-100");
  EXPECT_EQ(chooser.text(15, 37, 6), "XTERM ");
  EXPECT_NE(chooser.attr(37, 15), chooser.attr(37, 14));
  // The popup restored the host's screen, and Alt-C cleared it.
  altkeys::Dump cleared = home.dump("cleared");
  ASSERT_TRUE(cleared.valid());
  EXPECT_EQ(cleared.text(1), std::string(80, ' '));
  EXPECT_EQ(cleared.text(24), std::string(80, ' '));
}

// The host draws a screen and starts sz in one burst: the terminal loop reads it in runs
// for type 5, ends the run at the Zmodem start and leaves what follows in the driver's
// ring, so the automatic download gets the whole file.
TEST(UnixHostRun, AutomaticDownloadAfterAScreenInOneBurst) {
  if (!zmodemtest::lrzszInstalled()) GTEST_SKIP() << "lrzsz not installed";
  altkeys::VortelHome home;
  home.config().defaultPhoneEntry.baudIndex = 8;  // 115200
  home.config().defaultPhoneEntry.terminalType = 5;
  home.config().guessFileNames = 0;
  setPaddedText(home.config().downloadDirectory, "D:\\");
  testsupport::TempDir root{"vortel-t5zmodem"};
  const std::string data = transfertest::randomBytes(30000, 21);
  std::ofstream(root.file("auto.bin"), std::ios::binary).write(data.data(), std::streamsize(data.size()));
  std::ofstream(home.file("far.sh")) << "printf '\\033[2J\\033[H\\033[1;32mfiles\\033[0m caf\\303\\251\\r\\n'\n"
                                        "exec sz -q auto.bin 2>/dev/null\n";
  std::string keys = harness::kPastStartUp;
  keys += "{until End of File Transfer}{wait 2500}";
  keys += harness::kExitAndKeepLine;
  std::filesystem::create_directories(root.file("in"));
  ASSERT_EQ(home.run(keys, {"--drive", "D=" + root.file("in"), "--com1",
                            "exec:cd '" + root.path() + "' && exec sh '" + home.file("far.sh") + "'"},
                     60),
            0)
      << home.diagnostics();
  EXPECT_TRUE(zmodemtest::readHost(root.file("in/auto.bin")) == data);
}

}  // namespace
