/*
 * Holds one set of option values for the process and fills it from the command line. parseOptions
 * walks argv, takes out what begins with two dashes and packs the remaining arguments together for
 * the program. takesValue decides whether a name needs a value, and apply checks that value and
 * stores it in a working copy. The copy replaces g_options at the very end, so options() gives the
 * defaults until a parse has succeeded.
 */
#include "host/options.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace host {
namespace {

Options defaults() {
  Options o;
  o.com[0] = "modem";
  for (int i = 1; i < 8; ++i) o.com[i] = "none";
  return o;
}

Options g_options = defaults();

}  // namespace

const char kUsage[] =
    "Usage: vortel [options] [-J script] [-T hh:mm] [-D numbers]\n"
    "  -J script           run this script (a .SCP file) when the program has started\n"
    "  -T hh:mm            first wait on a blank screen until this time of day (a P in it\n"
    "                      means afternoon: -T 8:30P); a key ends the wait\n"
    "  -D numbers          directory entry numbers (-D 1 4 7); accepted and not acted on:\n"
    "                      mark and dial entries on the dial screen (Alt-D)\n"
    "\n"
    "  --home DIR          program directory (VORTEL.CFG, VORTEL.PHN, ...); default ~/vortel\n"
    "  --com1 LINE ... --com8 LINE\n"
    "                      modem | modem:listen=PORT | tty:DEVICE | tcp:HOST:PORT |\n"
    "                      exec:COMMAND | pty | none   (COM1 defaults to modem)\n"
    "  --drive X=DIR       map DOS drive X to a host directory (C: is your home directory)\n"
    "  --no-meta8          read 8-bit characters (and U+0080..U+00FF) as typed letters,\n"
    "                      not as Alt plus a key\n"
    "  --command-key ^A    Ctrl-A then a key acts as Alt plus that key; Ctrl-A twice\n"
    "                      sends one Ctrl-A (any of ^A..^Z; off unless given)\n"
    "  --ice-colors        the blink bit selects a bright background instead of blinking\n"
    "  --headless          no terminal: screen in memory, keys from --keys\n"
    "  --keys FILE         key script (\"-\" = standard input)\n"
    "  --screen FILE       write the screen (25 lines of 80 characters) at exit and at {dump}\n"
    "  --attrs FILE        the same for attributes (25 lines of 160 hex digits)\n"
    "  --timeout SECONDS   end the run with exit status 124 after this long\n"
    "  --help, --version\n";

namespace {

bool fail(const std::string& message) {
  std::fprintf(stderr, "vortel: %s (see --help)\n", message.c_str());
  return false;
}

// Applies one option that takes a value.
bool apply(Options& o, const std::string& name, const std::string& value) {
  if (name == "home") {
    o.home = value;
  } else if (name.size() == 4 && name.compare(0, 3, "com") == 0 && name[3] >= '1' && name[3] <= '8') {
    if (value.empty()) return fail("--" + name + " needs a line (for example modem or none)");
    o.com[name[3] - '1'] = value;
  } else if (name == "drive") {
    // Clearing bit 0x20 folds a lower-case letter to upper case: 'd' (0x64) becomes 'D' (0x44). An
    // empty value gives 0, which the range check refuses.
    char letter = value.empty() ? 0 : static_cast<char>(value[0] & ~0x20);
    if (value.size() < 3 || value[1] != '=' || letter < 'A' || letter > 'Z')
      return fail("--drive wants X=DIR, for example --drive D=/srv/files, not \"" + value + "\"");
    // Repeated letters are all kept in order; startPlatform lets the last one win.
    o.drives.emplace_back(letter, value.substr(2));
  } else if (name == "keys") {
    o.keys = value;
  } else if (name == "screen") {
    o.screen = value;
  } else if (name == "attrs") {
    o.attrs = value;
  } else if (name == "timeout") {
    char* end = nullptr;
    double seconds = std::strtod(value.c_str(), &end);
    // Trailing text such as "10s" is refused through *end, and the negated comparison also refuses
    // NaN. The upper bound of 1e7 seconds is 1e13 microseconds, which fits the 64-bit deadline.
    if (value.empty() || *end != 0 || !(seconds > 0) || seconds > 1e7)
      return fail("--timeout wants a number of seconds above 0, not \"" + value + "\"");
    o.timeoutSeconds = seconds;
  } else if (name == "command-key") {
    char letter = value.size() == 2 && value[0] == '^' ? static_cast<char>(value[1] & ~0x20) : 0;
    // The stored value is the control character itself: ^A is 1 and ^Z is 26. The word "none"
    // turns the prefix off again.
    if (value == "none") o.commandKey = 0;
    else if (letter >= 'A' && letter <= 'Z') o.commandKey = static_cast<uint8_t>(letter - 'A' + 1);
    else return fail("--command-key wants a control key such as ^A, not \"" + value + "\"");
  }
  return true;
}

// Must list the same names as apply: a name known here but not there would be accepted and
// ignored, and one known only there would be reported as unknown.
bool takesValue(const std::string& name) {
  static const char* const kNames[] = {"home", "drive", "keys", "screen", "attrs", "timeout",
                                       "command-key"};
  for (const char* n : kNames)
    if (name == n) return true;
  return name.size() == 4 && name.compare(0, 3, "com") == 0 && name[3] >= '1' && name[3] <= '8';
}

}  // namespace

const Options& options() { return g_options; }

bool parseOptions(int& argc, char** argv, bool& exitNow) {
  exitNow = false;
  Options o = defaults();
  int out = 1;
  for (int i = 1; i < argc; ++i) {
    const char* arg = argv[i];
    if (std::strncmp(arg, "--", 2) != 0) {
      // out never passes i, so packing the kept arguments cannot overwrite one that is still to be
      // read.
      argv[out++] = argv[i];
      continue;
    }
    std::string name = arg + 2, value;
    bool inlineValue = false;
    // The split is at the first equals sign, so "--drive=D=/srv" gives the name "drive" and the
    // value "D=/srv".
    if (size_t eq = name.find('='); eq != std::string::npos) {
      value = name.substr(eq + 1);
      name.resize(eq);
      inlineValue = true;
    }
    if (name == "help" || name == "version") {
      if (inlineValue) return fail("--" + name + " takes no value");
      std::fputs(name == "help" ? kUsage : "Vortel Version 2.30\n", stdout);
      // Parsing goes on after the answer, so a bad option later in the line still makes the call
      // fail.
      exitNow = true;
      continue;
    }
    if (name == "headless" || name == "no-meta8" || name == "ice-colors") {
      if (inlineValue) return fail("--" + name + " takes no value");
      if (name == "headless") o.headless = true;
      else if (name == "no-meta8") o.metaCharacters = false;
      else o.iceColors = true;
      continue;
    }
    if (!takesValue(name)) return fail("unknown option --" + name);
    if (!inlineValue) {
      if (i + 1 >= argc) return fail("--" + name + " needs a value");
      // The next argument is taken as it stands, even when it begins with two dashes.
      value = argv[++i];
    }
    if (!apply(o, name, value)) return false;
  }
  // Keeps the C rule that argv[argc] is null. out is at most the old argc, so the slot exists.
  argv[out] = nullptr;
  argc = out;
  // Tested after the loop so that --keys and --headless may come in either order.
  if (!o.keys.empty() && !o.headless) return fail("--keys needs --headless");
  g_options = o;
  return true;
}

}  // namespace host
