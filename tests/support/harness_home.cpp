/*
 * Lays out a program directory on disk and runs the program in it through the shell. A test calls
 * prepareHome() to write the configuration and phone file, then runHeadless() with a key script,
 * for which the two constants give a start and an end.
 */
#include "support/harness_home.h"

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>

#include <filesystem>
#include <fstream>

namespace harness {

// The splash throws away keys typed in its first second, so the key waits past that.
const char kPastStartUp[] =
    "{until Press any key to continue}{wait 1100}x"
    "{until Send modem initialization string?}n";
const char kExitAndKeepLine[] = "{Alt-X}{until Exit from Vortel?}y{until Hang Up Modem?}n";

namespace {

void writeBytes(const std::filesystem::path& path, const void* bytes, size_t size) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(static_cast<const char*>(bytes), static_cast<std::streamsize>(size));
  // Closing first flushes the data, so a failure at that point also shows in the stream state
  // tested next.
  out.close();
  ASSERT_TRUE(out) << "cannot write " << path;
}

}  // namespace

ConfigRecord defaultConfigFor(const std::string& home) {
  // The program sees its directory in DOS form: backslashes, ending in one.
  std::string dos = home;
  for (char& c : dos)
    if (c == '/') c = '\\';
  if (dos.empty() || dos.back() != '\\') dos += '\\';
  ConfigRecord record;
  setConfigDefaults(record, dos);
  // A path cut short by the record's field differs from dos. EXPECT is needed because ASSERT
  // cannot be used in a function that returns a value.
  EXPECT_EQ(std::string(record.programDirectory, dos.size()), dos)
      << "program directory " << home << " is too long for the configuration's path fields";
  return record;
}

int runHeadless(const std::string& dir, const std::string& keys, const std::string& options) {
  // The temporary stream closes at the end of this statement, so the script is written out before
  // the program starts.
  std::ofstream(std::filesystem::path(dir) / "keys") << keys;
  std::string command = "cd '" + dir + "' && '" VORTEL_BIN_DIR "/vortel' --headless --keys keys " +
                        options + " 2>stderr.txt";
  int status = std::system(command.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

void prepareHome(const std::string& home) { prepareHome(home, defaultConfigFor(home)); }

void prepareHome(const std::string& home, const ConfigRecord& config) {
  std::filesystem::create_directories(home);
  writeBytes(std::filesystem::path(home) / "VORTEL.CFG", &config, sizeof config);
  writeBytes(std::filesystem::path(home) / "VORTEL.PHN", &config.defaultPhoneEntry,
             sizeof config.defaultPhoneEntry);
}

}  // namespace harness
