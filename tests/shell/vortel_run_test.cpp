// build/bin/vortel run headless: the first start in an empty program directory, and a
// call through the virtual modem to a loopback server.
#include <gtest/gtest.h>

#include <unistd.h>

#include <atomic>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

#include "common/config_record.h"
#include "common/padded_text.h"
#include "support/companions_run.h"
#include "support/lines_loopback.h"

namespace {

using companions::readFile;
using companions::runCompanion;
using companions::ScratchDirectory;

// The program directory as vortel names it: C: is the user's home, other host paths
// keep their own form.
std::string dosDirectoryOf(const std::string& hostDir) {
  // Both paths go through realpath, so a home reached through a symbolic link still matches as a
  // prefix. A directory that cannot be resolved is used as given; a home that cannot be resolved
  // counts as none.
  char real[PATH_MAX], home[PATH_MAX];
  std::string path = realpath(hostDir.c_str(), real) ? real : hostDir;
  const char* h = std::getenv("HOME");
  std::string homePath = h && realpath(h, home) ? home : "";
  std::string prefix;
  if (!homePath.empty() && homePath != "/" && path.compare(0, homePath.size() + 1, homePath + "/") == 0) {
    path = path.substr(homePath.size());
    prefix = "C:";
  }
  for (char& c : path)
    if (c == '/') c = '\\';
  return prefix + path + "\\";
}

// The configuration file is the record's bytes as they lie in memory, so the expected file can be
// built here and compared whole. The directory is an input to the defaults and has to be spelled
// as the program spells it.
std::string defaultsFile(const std::string& programDir) {
  ConfigRecord r;
  setConfigDefaults(r, programDir);
  return std::string(reinterpret_cast<const char*>(&r), sizeof r);
}

// The scratch directory is the program directory.
companions::RunResult runVortel(const ScratchDirectory& dir, const std::string& keys) {
  companions::writeFile(dir.file("keys.txt"), keys);
  return runCompanion("vortel",
                      {"--headless", "--home", dir.path(), "--keys", dir.file("keys.txt"), "--screen",
                       dir.file("final.txt"), "--timeout", "18"},
                      dir.path());
}

const char* const kPastSplash = "{until Press any key}{wait 1100}x";

TEST(VortelRunTest, FirstStartWritesTheDefaultsAndAltXEnds) {
  ScratchDirectory dir;
  // The splash is dumped before the key that dismisses it, and the terminal only after the modem's
  // OK, so each dump holds the screen its checks below expect.
  auto result = runVortel(dir, std::string("{until Press any key}{dump splash.txt}{wait 1100}x"
                                           "{until Configuration file not found}{until Using default configuration}"
                                           "{until OK}{dump terminal.txt}{Alt-X}{until Exit from Vortel?}{Enter}"));
  EXPECT_EQ(result.exitCode, 0) << result.output;

  std::string splash = readFile(dir.file("splash.txt"));
  EXPECT_NE(splash.find("Vortel Version 2.30"), std::string::npos) << splash;
  EXPECT_NE(splash.find("Press any key to continue, or wait 60 seconds"), std::string::npos);
  EXPECT_NE(splash.find("╔═══════╗"), std::string::npos);  // the O of the logo

  std::string terminal = readFile(dir.file("terminal.txt"));
  EXPECT_NE(terminal.find("Press <Alt-D> for Dial Screen"), std::string::npos) << terminal;
  // The line break and the blank pin the modem's answer to the start of a row.
  EXPECT_NE(terminal.find("\nOK "), std::string::npos) << terminal;

  std::string final = readFile(dir.file("final.txt"));
  EXPECT_NE(final.find("Thank you for using Vortel!"), std::string::npos) << final;
  EXPECT_NE(final.find("Vortel Version 2.30"), std::string::npos);

  std::string file = readFile(dir.file("VORTEL.CFG"));
  ASSERT_EQ(file.size(), 1408u);
  std::string programDir = dosDirectoryOf(dir.path());
  // A scratch path that is too long stops the test here with the path shown, not as an unexplained
  // difference in the bytes below.
  ASSERT_LE(programDir.size(), 28u) << programDir;
  // Comparing inside EXPECT_TRUE keeps a mismatch from printing two binary records of 1408 bytes.
  EXPECT_TRUE(file == defaultsFile(programDir)) << "program directory " << programDir;
}

// A save cut short by a crash in an older version left only the backup: the next start
// puts it back under the phone file's name instead of starting from the template.
TEST(VortelRunTest, MissingPhoneFileIsRestoredAtStart) {
  ScratchDirectory dir;
  ConfigRecord config;
  setConfigDefaults(config, dosDirectoryOf(dir.path()));
  companions::writeFile(dir.file("VORTEL.CFG"), std::string(reinterpret_cast<const char*>(&config), sizeof config));
  std::string backup;
  // Entries lie end to end with no header; these two are copies of the default entry that differ
  // only in name.
  for (const char* name : {"Restored Board", "Second Board"}) {
    PhoneEntry e = config.defaultPhoneEntry;
    setPaddedText(e.name, name);
    backup.append(reinterpret_cast<const char*>(&e), sizeof e);
  }
  // Only the backup is written: no VORTEL.PHN exists when the program starts, which is the
  // condition for the restore.
  companions::writeFile(dir.file("PHONE.OLD"), backup);
  auto result = runVortel(dir, std::string(kPastSplash) +
                                   "{until Phone file restored from PHONE.OLD}{until OK}"
                                   "{Alt-D}{until Dial Screen}{dump dial.txt}{Esc}"
                                   "{Alt-X}{until Exit from Vortel?}{Enter}");
  EXPECT_EQ(result.exitCode, 0) << result.output << readFile(dir.file("final.txt"));
  std::string dial = readFile(dir.file("dial.txt"));
  EXPECT_NE(dial.find("Restored Board"), std::string::npos) << dial;
  EXPECT_NE(dial.find("Second Board"), std::string::npos);
  // The restored file must equal the backup byte for byte, even after the dial screen was opened
  // and closed.
  EXPECT_EQ(readFile(dir.file("VORTEL.PHN")), backup);
}

TEST(VortelRunTest, CallThroughTheVirtualModem) {
  ScratchDirectory dir;
  // With a configuration in place, the key script can go from the splash straight to the modem's
  // OK, without the messages the first test waits for.
  companions::writeFile(dir.file("VORTEL.CFG"), defaultsFile(dosDirectoryOf(dir.path())));

  linetest::TcpListener listener;
  // The server thread fills this string without a lock, so the test may read it only after the
  // join.
  std::string fromVortel;
  std::atomic<bool> served{false};
  std::thread server([&] {
    int fd = listener.accept(15000);
    if (fd < 0) return;
    linetest::writeAll(fd, "Welcome to the loopback BBS\r\n");
    // The typed word may arrive in pieces, so what is read is collected until it is complete. The
    // loop gives up after about 15 seconds, 1500 turns of 10 ms.
    for (int i = 0; i < 1500 && fromVortel.find("hello") == std::string::npos; ++i) {
      fromVortel += linetest::readAvailable(fd);
      usleep(10000);
    }
    if (fromVortel.find("hello") != std::string::npos) linetest::writeAll(fd, "\r\nGOT hello\r\n");
    served = true;
    // Holds the connection open for about 5 seconds more, 500 turns of 10 ms, so that the program
    // is still online when it is told to exit and asks about hanging up.
    for (int i = 0; i < 500 && linetest::readAvailable(fd).size() < 1000000; ++i) usleep(10000);
    close(fd);
  });
  // The listener's port is known only at run time, so it is put into the dial command here.
  // Waiting for the welcome before typing keeps the keys in step with the server; the last Enter
  // answers the question that comes only while online.
  std::string keys = std::string(kPastSplash) + "{until OK}ATDT127.0.0.1:" + std::to_string(listener.port()) +
                     "{Enter}{until Welcome to the loopback BBS}hello{until GOT hello}{dump call.txt}"
                     "{Alt-X}{until Exit from Vortel?}{Enter}{until Hang Up Modem?}{Enter}";
  auto result = runVortel(dir, keys);
  server.join();
  EXPECT_EQ(result.exitCode, 0) << result.output;
  EXPECT_TRUE(served);
  EXPECT_NE(fromVortel.find("hello"), std::string::npos);
  std::string call = readFile(dir.file("call.txt"));
  EXPECT_NE(call.find("CONNECT"), std::string::npos) << call;
  EXPECT_NE(call.find("Welcome to the loopback BBS"), std::string::npos);
  EXPECT_NE(call.find("GOT hello"), std::string::npos);
  std::string final = readFile(dir.file("final.txt"));
  EXPECT_NE(final.find("Thank you for using Vortel!"), std::string::npos) << final;
}

}  // namespace
