// `cmake --install` puts the three programs and their manual pages in place; each page
// renders without a warning and names every option the program's --help lists.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>

#include "support/temp_dir.h"
#include "support/text_files.h"

namespace {

// Installs the build tree into a temporary prefix, then holds each installed program against its
// manual page. Shell commands do the work: run() captures what they print and their exit status,
// and optionsIn() reduces both the --help text and the page source to sets of option names, which
// are then compared. A status of -1 means the command could not be started or did not exit
// normally. Rendering comes last because it needs man on the host.
struct Output {
  int status = -1;
  std::string text;
};

// The pipe carries standard output only; a caller that wants error messages too adds 2>&1 to the
// command.
Output run(const std::string& command) {
  Output out;
  if (FILE* p = popen(command.c_str(), "r")) {
    char buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, p)) > 0) out.text.append(buffer, n);
    int status = pclose(p);
    out.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  return out;
}

// Keeps spaces and shell characters in a path literal; s must not contain a single quote itself.
std::string shellQuoted(const std::string& s) { return "'" + s + "'"; }

// The "--name" options a text mentions; in a manual page a dash is written \-.
std::set<std::string> optionsIn(std::string text) {
  for (size_t at; (at = text.find("\\-")) != std::string::npos;) text.replace(at, 2, "-");
  std::set<std::string> names;
  auto word = [](char c) { return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-'; };
  for (size_t at = 0; (at = text.find("--", at)) != std::string::npos;) {
    size_t end = at + 2;
    while (end < text.size() && word(text[end])) ++end;
    while (end > at + 2 && text[end - 1] == '-') --end;
    // A letter must follow the dashes, so a ruled line such as "-----" gives no name, while
    // "--log-file-," gives "--log-file".
    if (end > at + 2 && text[at + 2] >= 'a' && text[at + 2] <= 'z') names.insert(text.substr(at, end - at));
    at = end;
  }
  return names;
}

TEST(Install, ProgramsAndManualPagesInPlaceAndPagesRenderCleanly) {
  testsupport::TempDir prefix("vortel-install");
  Output install = run(shellQuoted(VORTEL_CMAKE) + " --install " + shellQuoted(VORTEL_BUILD_DIR) + " --prefix " +
                       shellQuoted(prefix.path()) + " 2>&1");
  ASSERT_EQ(install.status, 0) << install.text;
  bool haveMan = std::system("command -v man >/dev/null 2>&1") == 0;
  for (const char* program : {"vortel", "scrcheck", "cfgconv"}) {
    SCOPED_TRACE(program);
    std::string binary = prefix.file(std::string("bin/") + program);
    struct stat st {};
    ASSERT_EQ(stat(binary.c_str(), &st), 0);
    EXPECT_TRUE(st.st_mode & S_IXUSR);
    Output version = run(shellQuoted(binary) + " --version");
    EXPECT_EQ(version.status, 0);
    EXPECT_NE(version.text.find("Version 2.30"), std::string::npos) << version.text;

    std::string page = prefix.file(std::string("share/man/man1/") + program + ".1");
    std::string source = std::string(VORTEL_SOURCE_DIR) + "/docs/man/" + program + ".1";
    ASSERT_EQ(textfiles::readFile(page), textfiles::readFile(source));
    // Every option --help shows is described on the page.
    Output help = run(shellQuoted(binary) + " --help");
    std::set<std::string> described = optionsIn(textfiles::readFile(page));
    // One direction only: the page may mention options that --help leaves out.
    for (const std::string& name : optionsIn(help.text)) EXPECT_TRUE(described.count(name)) << name;

    if (!haveMan) continue;
    std::string man = "LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l " + shellQuoted(page);
    // The order of redirections matters: standard error takes over the pipe first, then the
    // rendered page is discarded, leaving just the warnings.
    Output warnings = run(man + " 2>&1 >/dev/null");
    EXPECT_EQ(warnings.text, "");
    Output shown = run(man + " 2>/dev/null");
    EXPECT_EQ(shown.status, 0);
    EXPECT_NE(shown.text.find(std::string("NAME\n       ") + program + " "), std::string::npos) << shown.text;
  }
  // Skipping after the loop lets the install and option checks run even without man.
  if (!haveMan) GTEST_SKIP() << "man is not installed: the pages were not rendered";
}

}  // namespace
