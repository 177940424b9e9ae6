/*
 * Settles a companion program's double-dash options and works its console through stdio and
 * termios. Both console functions flush standard output first, so text still buffered, such as a
 * prompt, appears before the screen is cleared or a key is awaited.
 */
#include "host/companion_console.h"

#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace host {

bool companionOptions(int argc, char** argv, const char* name, const char* usage, int& exitCode) {
  for (int i = 1; i < argc; ++i) {
    const char* arg = argv[i];
    // Plain and single-dash arguments are passed over; the first with two dashes decides, so
    // --help --bad prints the usage and exits with 0.
    if (std::strncmp(arg, "--", 2) != 0) continue;
    if (std::strcmp(arg, "--help") == 0) {
      std::fputs(usage, stdout);
      exitCode = 0;
    } else if (std::strcmp(arg, "--version") == 0) {
      std::printf("%s (Vortel Version 2.30)\n", name);
      exitCode = 0;
    } else {
      std::fprintf(stderr, "%s: unknown option %s (see --help)\n", name, arg);
      exitCode = 2;
    }
    return true;
  }
  return false;
}

void clearConsoleScreen() {
  std::fflush(stdout);
  if (isatty(STDOUT_FILENO)) {
    std::fputs("\x1b[H\x1b[2J", stdout);
    std::fflush(stdout);
  }
}

int readConsoleKey() {
  std::fflush(stdout);
  unsigned char key = 0;
  termios saved{};
  const bool terminal = isatty(STDIN_FILENO) && tcgetattr(STDIN_FILENO, &saved) == 0;
  if (terminal) {
    termios raw = saved;
    // Ctrl-C is an answer like any other key, so the terminal is always restored.
    raw.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO | ISIG);
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    tcsetattr(STDIN_FILENO, TCSANOW, &raw);
  }
  ssize_t got;
  do {
    got = read(STDIN_FILENO, &key, 1);
  } while (got < 0 && errno == EINTR);
  if (terminal) {
    // The rest of a multi-byte key (arrows, function keys) is not an answer.
    tcflush(STDIN_FILENO, TCIFLUSH);
    tcsetattr(STDIN_FILENO, TCSANOW, &saved);
  }
  // End of input (0) and a read error (-1) both give -1; byte 0xFF stays 255 because key is
  // unsigned.
  return got == 1 ? key : -1;
}

}  // namespace host
