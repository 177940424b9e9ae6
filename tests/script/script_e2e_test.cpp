// Whole runs of vortel in the headless terminal with scripts: a log-on script started by
// the dialer against a loopback board through the virtual modem, a script named on the
// command line, and one asked for with Alt-J.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fcntl.h>

#include <atomic>
#include <filesystem>
#include <ostream>
#include <random>
#include <string>

#include "common/padded_text.h"
#include "support/altkeys_vortel.h"
#include "support/dos_temp_drive.h"
#include "support/harness_home.h"

namespace {

using altkeys::kStartKeys;

// Signs on, reads the waiting mail in a subroutine when the board announces it, asks
// for the news file with `receive`, reports whether it arrived, hangs up and ends.
std::string logonScript(const std::string& receive) {
  return "; log-on for the loopback board\n"
         "WAITFOR(10,\"Name:\")\n"
         "SENDNAME()\n"
         "XMIT(\"^M\")\n"
         "WAITFOR(10,\"Password:\")\n"
         "SENDPASS()\n"
         "XMIT(\"^M\")\n"
         "IFSCAN(S1,\"Mail waiting\",\"mail\")\n"
         "WAITFOR(10,\"Main menu\")\n"
         ":files\n"
         "XMIT(\"D^M\")\n" +
         receive + "\n"
         "IF(\"TRANSTAT\",\"got\")\n"
         "XMIT(\"failed^M\")\n"
         "GOTO(\"bye\")\n"
         ":got\n"
         "XMIT(\"thanks^M\")\n"
         ":bye\n"
         "IGNORECD(\"Y\")\n"
         "HANGUP()\n"
         "IF(\"SUCCESS\",\"gone\")\n"
         "XMIT(\"still here^M\")\n"
         ":gone\n"
         "EXIT()\n"
         ":mail\n"
         "SETSTR(S1,\"\")        ; once is enough\n"
         "GOSUB(\"readmail\")\n"
         "GOTO(\"files\")\n"
         ":readmail\n"
         "XMIT(\"R^M\")\n"
         "WAITFOR(10,\"End of mail\")\n"
         "RETURN()\n";
}

// `sender` (sx or sz) sending `file` from `directory` on the connection; its exit status.
int runSender(int fd, const std::string& directory, const char* sender, const char* file) {
  pid_t child = fork();
  if (child == 0) {
    dup2(fd, 0);
    dup2(fd, 1);
    int null = open("/dev/null", O_WRONLY);
    dup2(null, 2);
    if (chdir(directory.c_str()) != 0) _exit(126);
    execlp(sender, sender, file, static_cast<char*>(nullptr));
    _exit(127);
  }
  int status = 0;
  waitpid(child, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string randomText(size_t n) {
  std::mt19937 random(18);
  std::string s(n, ' ');
  for (char& c : s) c = static_cast<char>(' ' + random() % 95);
  return s;
}

class ScriptEndToEnd : public ::testing::Test {
 protected:
  void SetUp() override {
    ConfigRecord& c = home_.config();
    c.noiseOnConnect = 0;
    c.dialWaitSeconds = 10;
    setPaddedText(c.downloadDirectory, home_.path().c_str());
  }
  altkeys::VortelHome home_;
};

// The board hands the call to a sender when asked for the file; the script's RECVFILE
// takes the transfer. Zmodem runs with the automatic download on (its default): the
// sender's start reaches the script before the detector, so the download is not run
// twice and the script's status tells the truth.
struct Download {
  const char* name;
  const char* receive;  // the script's RECVFILE line
  const char* sender;
  size_t block;         // the received file is padded to whole blocks of this size (1: exact)
};

void PrintTo(const Download& d, std::ostream* os) { *os << d.name; }

class LogOnScript : public ScriptEndToEnd, public ::testing::WithParamInterface<Download> {};

TEST_P(LogOnScript, StartedByTheDialer) {
  const Download& d = GetParam();
  const std::string news = randomText(3000);
  std::filesystem::create_directories(home_.path() + "/board");
  dostest::writeHostFile(home_.path() + "/board/NEWS.TXT", news);
  altkeys::LoopbackPeer board;
  board.answer("", "Welcome\r\nName: ");
  board.answer("ann\r", "Password: ");
  board.answer("secret\r", "Mail waiting\r\nMain menu\r\n");
  board.answer("R\r", "Mail from bob\r\nEnd of mail\r\n");
  std::atomic<int> senderStatus{-2};
  const std::string boardDir = home_.path() + "/board";
  board.handOver("D\r", [&](int fd) { senderStatus = runSender(fd, boardDir, d.sender, "NEWS.TXT"); });
  home_.config().zmodemAutoDownload = 1;
  PhoneEntry& e = home_.config().defaultPhoneEntry;
  setPaddedText(e.name, "Loopback BBS");
  setPaddedText(e.number, ("raw:127.0.0.1:" + std::to_string(board.port())).c_str());
  e.baudIndex = 8;  // 115200 bit/s
  setPaddedText(e.scriptName, "logon");
  setPaddedText(e.logonName, "ann");
  setPaddedText(e.password, "secret");
  dostest::writeHostFile(home_.file("LOGON.SCP"), logonScript(d.receive));

  const std::string keys = std::string(kStartKeys) +
                           "{Alt-D}{until Dial Screen}{Enter}{until Closing Script File}{dump closed}"
                           "{wait 3000}{Alt-L}{until Script Active:}{dump status}{Esc}"
                           "{Alt-X}{until Exit from}{Enter}";
  ASSERT_EQ(home_.run(keys, {}, 90), 0) << home_.diagnostics() << home_.dump("final").screen();
  EXPECT_EQ(senderStatus.load(), 0);
  // Only the sign-on, the menu choices and the thanks: the transfer's own bytes are the sender's.
  const std::string sent = board.raw();
  EXPECT_EQ(sent.substr(0, 13), "ann\rsecret\rR\r");
  EXPECT_EQ(sent.substr(13, 2), "D\r");
  EXPECT_EQ(sent.substr(sent.size() - 7), "thanks\r");
  std::string arrived = altkeys::readFile(home_.file("NEWS.TXT"));
  EXPECT_EQ(arrived.substr(0, news.size()), news);
  EXPECT_EQ(arrived.size(), (news.size() + d.block - 1) / d.block * d.block);
  EXPECT_TRUE(board.closedByCaller());
  const std::string shown = home_.dump("closed").screen();
  EXPECT_NE(shown.find("Mail from bob"), std::string::npos) << shown;
  EXPECT_EQ(shown.find("Error in Script File"), std::string::npos) << shown;
  const altkeys::Dump status = home_.dump("status");
  EXPECT_NE(status.screen().find("Script Name:     logon"), std::string::npos) << status.screen();
  EXPECT_NE(status.screen().find("Script Active: No"), std::string::npos) << status.screen();
}

INSTANTIATE_TEST_SUITE_P(Senders, LogOnScript,
                         ::testing::Values(Download{"Xmodem", "RECVFILE(X,\"NEWS.TXT\")", "sx", 128},
                                           Download{"Zmodem", "RECVFILE(Z)", "sz", 1}),
                         [](const auto& info) { return std::string(info.param.name); });

// -J names the script; QUIT ends the program as a confirmed exit does, with the
// question whether to hang up the line that is still up.
TEST_F(ScriptEndToEnd, CommandLineScriptQuitsTheProgram) {
  const char script[] = "IGNORECD(\"Y\")\nXMIT(\"hello^M\")\nPAUSE(1)\nQUIT()\n";
  dostest::writeHostFile(home_.file("HELLO.SCP"), script);
  const std::string keys = std::string(harness::kPastStartUp) + "{until Hang Up Modem?}n";
  ASSERT_EQ(home_.run(keys, {"--com1", "exec:cat > sent.txt", "-Jhello"}, 30), 0)
      << home_.diagnostics() << home_.dump("final").screen();
  EXPECT_EQ(altkeys::readFile(home_.file("sent.txt")), "hello\r");
}

TEST_F(ScriptEndToEnd, AltJAsksForTheScript) {
  const char script[] = "IGNORECD(\"Y\")\nXMIT(\"joined^M\")\nEXIT()\n";
  dostest::writeHostFile(home_.file("JOIN.SCP"), script);
  const std::string keys = std::string(harness::kPastStartUp) + "{wait 500}"
                           "{Alt-J}{until Enter name of Script to run}{dump asked}{Ctrl-Y}join.scp{Enter}"
                           "{until Closing Script File}{wait 3000}" + harness::kExitAndKeepLine;
  ASSERT_EQ(home_.run(keys, {"--com1", "exec:cat > sent.txt"}, 30), 0)
      << home_.diagnostics() << home_.dump("final").screen();
  EXPECT_NE(home_.dump("asked").screen().find("Script Name"), std::string::npos);
  EXPECT_EQ(altkeys::readFile(home_.file("sent.txt")), "joined\r");
}

}  // namespace
