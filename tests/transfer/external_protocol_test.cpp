// The arguments an external protocol program gets (host paths, one per matching file
// for a pattern) and how its program is found.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "host/dos/external_program.h"
#include "support/dos_temp_drive.h"
#include "transfer/external_protocol.h"

namespace {

using Args = std::vector<std::string>;

class ExternalProtocol : public dostest::TempDrive {};

TEST_F(ExternalProtocol, ArgumentsAreHostPaths) {
  makeDir("Up");
  make("Up/One.zip");
  make("Up/two.ZIP");
  make("Up/three.txt");
  make("Up/odd name;$(x).zip");
  struct Case {
    const char* path;
    Args after;  // the arguments after the port and the speed
  };
  const Case cases[] = {
      {"T:\\UP\\ONE.ZIP", {host("Up/One.zip")}},
      {"  T:\\up\\*.zip ", {host("Up/One.zip"), host("Up/odd name;$(x).zip"), host("Up/two.ZIP")}},
      {"T:\\UP\\*.NONE", {host("Up/*.NONE")}},
      {"T:\\UP\\", {host("Up/")}},
      {"T:\\UP\\NEW.DAT", {host("Up/NEW.DAT")}},
  };
  for (const Case& c : cases) {
    Args want{"1", "19200"};
    want.insert(want.end(), c.after.begin(), c.after.end());
    EXPECT_EQ(externalProtocolArguments(c.path, 1, 19200), want) << c.path;
  }
}

TEST_F(ExternalProtocol, ProgramsAreFoundInTheProgramDirectoryThenOnPath) {
  makeDir("home");
  make("home/Send.Bat", "#!/bin/sh\n");
  chmod(host("home/Send.Bat").c_str(), 0755);
  make("home/notexec", "#!/bin/sh\n");
  const std::string home = host("home");
  EXPECT_EQ(host::findExternalProgram("SEND.BAT", home), home + "/Send.Bat");
  // On PATH as written, then in lower case.
  const std::string sh = host::findExternalProgram("sh", home);
  ASSERT_GE(sh.size(), 4u);
  EXPECT_EQ(sh.substr(sh.size() - 3), "/sh");
  EXPECT_EQ(host::findExternalProgram("SH", home), sh);
  EXPECT_EQ(host::findExternalProgram("notexec", home), "");
  EXPECT_EQ(host::findExternalProgram(home + "/Send.Bat", ""), home + "/Send.Bat");
  EXPECT_EQ(host::findExternalProgram("no-such-program-here", home), "");
}

}  // namespace
