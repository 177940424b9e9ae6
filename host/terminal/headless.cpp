/*
 * Runs the program without a terminal, typing from a script and reading the screen straight from
 * video memory. parseKeyScript turns the script into steps, and startHeadless checks them before
 * it registers a key source and a device. Both of these call advance, which carries out waits,
 * screen checks and dumps; keys themselves are sent by keySource alone, when the keyboard is
 * polled. The position in the script and its timers are shared in g. The final screen is written
 * once, by whichever of endRun and stopHeadless comes first.
 */
#include "host/terminal/headless.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>

#include "host/terminal/glyphs.h"
#include "host/platform.h"
#include "pc/backend/clock.h"
#include "pc/backend/device.h"
#include "pc/backend/keyboard.h"
#include "pc/video.h"

namespace host {
namespace {

constexpr uint64_t kKeyGapUs = 20000;
// Limit for {until} and the base of the limit for {quiet}. The messages in advance spell it out as
// 10 seconds, so change them together.
constexpr uint64_t kUntilLimitUs = 10000000;
constexpr uint64_t kUntilCheckUs = 10000;

std::string lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// The key a token such as "Ctrl-F1", "Alt-X" or "PgUp" names; false when none.
bool keyToken(const std::string& token, KeyCode& key) {
  std::string name = lower(token);
  int mods = 0;
  for (;;) {
    size_t dash = name.find('-');
    // Prefixes are peeled off one at a time: "ctrl-shift-f1" becomes "shift-f1", then "f1". A dash
    // at the very end is not a separator and stays in the name.
    if (dash == std::string::npos || dash + 1 == name.size()) break;
    std::string mod = name.substr(0, dash);
    if (mod == "shift") mods |= kModShift;
    else if (mod == "ctrl") mods |= kModCtrl;
    else if (mod == "alt") mods |= kModAlt;
    else return false;
    name.erase(0, dash + 1);
  }
  static const std::pair<const char*, NamedKey> kNamed[] = {
      {"up", NamedKey::Up},     {"down", NamedKey::Down}, {"left", NamedKey::Left},
      {"right", NamedKey::Right}, {"home", NamedKey::Home}, {"end", NamedKey::End},
      {"pgup", NamedKey::PgUp}, {"pgdn", NamedKey::PgDn}, {"ins", NamedKey::Ins},
      {"del", NamedKey::Del},   {"tab", NamedKey::Tab}};
  for (const auto& [n, k] : kNamed) {
    if (name == n) {
      key = namedKey(k, mods);
      return true;
    }
  }
  if (name.size() >= 2 && name[0] == 'f' && std::isdigit(static_cast<unsigned char>(name[1]))) {
    int number = std::atoi(name.c_str() + 1);
    // Comparing with the number written back refuses forms that atoi lets through, such as "f01"
    // and "f1x".
    if (number < 1 || number > 12 || name.compare(1, std::string::npos, std::to_string(number)) != 0) return false;
    key = functionKey(number, mods);
    return true;
  }
  struct Typed { const char* name; uint8_t ch, scan; };
  static const Typed kTyped[] = {{"enter", 0x0D, 0x1C}, {"esc", 0x1B, 0x01}, {"bs", 0x08, 0x0E},
                                 {"backspace", 0x08, 0x0E}, {"space", ' ', 0x39}};
  for (const Typed& t : kTyped) {
    if (name != t.name) continue;
    // With Alt the key has its scan code and character 0. Ctrl changes Enter to 0x0A and Backspace
    // to 0x7F and is refused for Esc and Space; Shift has no effect on these keys.
    if (mods & kModAlt) key = KeyCode{t.scan, 0, pc::kAlt};
    else if ((mods & kModCtrl) && t.ch == 0x0D) key = KeyCode{0x1C, 0x0A, pc::kCtrl};
    else if ((mods & kModCtrl) && t.ch == 0x08) key = KeyCode{0x0E, 0x7F, pc::kCtrl};
    else if (mods & kModCtrl) return false;
    else key = charKey(t.ch);
    return true;
  }
  // The name is already in lower case, so {A} types a small a; a capital needs {Shift-A} or a
  // plain A outside braces.
  if (name.size() == 1 && std::isalnum(static_cast<unsigned char>(name[0]))) {
    char c = name[0];
    if (mods & kModAlt) key = altKey(static_cast<uint8_t>(c));
    else if ((mods & kModCtrl) && std::isalpha(static_cast<unsigned char>(c))) key = charKey(static_cast<uint8_t>(c & 0x1F));
    else if ((mods & kModCtrl) && c == '2') key = charKey(0);
    else if (mods & kModCtrl) return false;
    else key = charKey(static_cast<uint8_t>((mods & kModShift) ? std::toupper(c) : c));
    return true;
  }
  return false;
}

struct Headless {
  bool active = false, written = false;
  std::string screenPath, attrsPath;
  std::vector<ScriptStep> steps;
  // Index of the step to do next. It equals steps.size() once the script is finished.
  size_t next = 0;
  uint64_t lastKeyUs = 0, stepDeadlineUs = 0, nextCheckUs = 0;
  // False until advance has set the timers of the current step; until then they still belong to an
  // earlier step.
  bool stepStarted = false;
  uint8_t lastVideo[pc::kVideoBytes] = {};  // Quiet: the screen last seen
  uint64_t stillSinceUs = 0;
  unsigned bells = 0;
};
Headless g;

bool writeFile(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
  // Closing first flushes the buffer, so a write that fails at that moment, as on a full disk,
  // still shows in the test below.
  out.close();
  if (!out) {
    std::fprintf(stderr, "vortel: cannot write %s\n", path.c_str());
    return false;
  }
  return true;
}

void dump(const std::string& name) {
  // A named dump makes two files, NAME and NAME.attrs. An empty name stands for the --screen and
  // --attrs paths, where each dump overwrites the one before.
  if (!name.empty()) {
    writeFile(name, screenText());
    writeFile(name + ".attrs", attributeText());
    return;
  }
  if (!g.screenPath.empty()) writeFile(g.screenPath, screenText());
  if (!g.attrsPath.empty()) writeFile(g.attrsPath, attributeText());
}

bool onScreen(const std::string& text) {
  const uint8_t* video = pc::videoMemory();
  // Rows are searched one by one, so text that runs on from one row into the next is not found.
  for (int r = 0; r < pc::kTextRows; ++r)
    if (rowText(video, r).find(text) != std::string::npos) return true;
  return false;
}

// Runs the steps that need no key poll, as far as they are due. Returns with g.next at
// a key (or the end), or at a step still waiting.
void advance(uint64_t now) {
  // Nothing proceeds while a key is still waiting in the buffer, so a step that follows a key sees
  // the screen no earlier than the program's reading of that key.
  while (g.next < g.steps.size() && pc::keyBufferEmpty()) {
    ScriptStep& step = g.steps[g.next];
    if (step.kind == ScriptStep::Key) return;
    if (!g.stepStarted) {
      g.stepStarted = true;
      g.stepDeadlineUs = now + (step.kind == ScriptStep::Wait ? step.milliseconds * 1000ull : kUntilLimitUs);
      // The first check is due at once, so an {until} whose text is already showing takes no time.
      g.nextCheckUs = now;
      if (step.kind == ScriptStep::Quiet) {
        std::memcpy(g.lastVideo, pc::videoMemory(), sizeof g.lastVideo);
        g.stillSinceUs = now;
      }
    }
    if (step.kind == ScriptStep::Wait) {
      if (now < g.stepDeadlineUs) return;
    } else if (step.kind == ScriptStep::Until) {
      // Key polls can call this far more often than the device timer does; the limit keeps the
      // screen from being searched each time.
      if (now < g.nextCheckUs) return;
      g.nextCheckUs = now + kUntilCheckUs;
      if (!onScreen(step.text)) {
        // The deadline counts only after the text was looked for, so a match found late still
        // succeeds.
        if (now < g.stepDeadlineUs) return;
        std::fprintf(stderr, "vortel: key script: \"%s\" did not appear on the screen within 10 seconds\n",
                     step.text.c_str());
        endRun(3);
      }
    } else if (step.kind == ScriptStep::Quiet) {
      if (now < g.nextCheckUs) return;
      g.nextCheckUs = now + kUntilCheckUs;
      if (std::memcmp(g.lastVideo, pc::videoMemory(), sizeof g.lastVideo) != 0) {
        std::memcpy(g.lastVideo, pc::videoMemory(), sizeof g.lastVideo);
        // Any change, in characters or attributes, starts the still period again.
        g.stillSinceUs = now;
      }
      if (now - g.stillSinceUs < step.milliseconds * 1000ull) {
        // The requested period is added to the limit, so stillness may begin as late as ten
        // seconds in: {quiet 500} gives up after 10.5 seconds.
        if (now < g.stepDeadlineUs + step.milliseconds * 1000ull) return;
        std::fprintf(stderr, "vortel: key script: the screen did not stay still for %u ms within 10 seconds\n",
                     step.milliseconds);
        endRun(3);
      }
    } else {
      dump(step.text);
    }
    // Reached only by a completed step. Clearing stepStarted makes the next one set its own
    // timers, and the loop may go on to it within the same call.
    ++g.next;
    g.stepStarted = false;
  }
}

void keySource() {
  if (!g.active || platformEnding()) return;
  uint64_t now = pc::monotonicMicros();
  advance(now);
  if (g.next >= g.steps.size() || g.steps[g.next].kind != ScriptStep::Key) return;
  // A lastKeyUs of 0 means that no key has been sent yet, so the first one goes out without a gap.
  if (g.lastKeyUs != 0 && now - g.lastKeyUs < kKeyGapUs) return;
  const KeyCode& key = g.steps[g.next].key;
  // The flags are set before the key is pushed, so they already match when the program reads it.
  // Shift is not passed on.
  pc::setShiftFlags(key.shift & (pc::kCtrl | pc::kAlt));
  pc::pushKey(key.scan, key.character);
  g.lastKeyUs = now;
  ++g.next;
}

class ScriptDevice : public pc::Device {
 public:
  void service(uint64_t now) override {
    if (g.active && !platformEnding()) advance(now);
  }
  uint64_t nextEventUs() const override {
    if (!g.active || g.next >= g.steps.size()) return pc::kNoEvent;
    const ScriptStep& step = g.steps[g.next];
    if (!pc::keyBufferEmpty()) return pc::kNoEvent;  // the program has a key to take first
    if (step.kind == ScriptStep::Key) {
      // Keys go out at keyboard polls; wake only to end the gap after the last one.
      uint64_t due = g.lastKeyUs + kKeyGapUs;
      // Once the gap is over there is nothing to wake for, as the key goes out at the next poll.
      return pc::monotonicMicros() < due ? due : pc::kNoEvent;
    }
    // Time 0 is already past, so the device is due immediately and advance can start the step.
    if (!g.stepStarted) return 0;
    return step.kind == ScriptStep::Wait ? g.stepDeadlineUs : g.nextCheckUs;
  }
};
ScriptDevice g_device;

}  // namespace

// One step is made for each typed character or braced token: "{Alt-X}hi{wait 500}" gives four.
// After a failure, steps still holds those read before the error.
bool parseKeyScript(const std::string& script, std::vector<ScriptStep>& steps, std::string& error) {
  steps.clear();
  for (size_t pos = 0; pos < script.size();) {
    char c = script[pos];
    // Line breaks only lay out the script; the Enter key is written {enter}.
    if (c == '\n' || c == '\r') {
      ++pos;
      continue;
    }
    ScriptStep step{ScriptStep::Key, {}, 0, {}};
    // Tested before tokens, so a doubled brace types one. A closing brace on its own is an
    // ordinary character.
    if (c == '{' && pos + 1 < script.size() && script[pos + 1] == '{') {
      step.key = charKey('{');
      pos += 2;
    } else if (c == '{') {
      size_t close = script.find('}', pos);
      if (close == std::string::npos) {
        error = "key script: \"{\" without \"}\" at offset " + std::to_string(pos) + " (type a brace as {{)";
        return false;
      }
      std::string token = script.substr(pos + 1, close - pos - 1);
      pos = close + 1;
      // Only the command word is folded to lower case. The rest keeps its case, so {Until Ready}
      // looks for exactly "Ready".
      std::string word = lower(token.substr(0, token.find(' ')));
      std::string rest = token.find(' ') == std::string::npos ? "" : token.substr(token.find(' ') + 1);
      if (word == "wait" || word == "quiet") {
        char* end = nullptr;
        long ms = std::strtol(rest.c_str(), &end, 10);
        // Refuses a missing number, trailing text as in "500ms", negative values and more than one
        // hour.
        if (rest.empty() || *end != 0 || ms < 0 || ms > 3600000) {
          error = "key script: {" + token + "} wants a number of milliseconds";
          return false;
        }
        step.kind = word == "wait" ? ScriptStep::Wait : ScriptStep::Quiet;
        step.milliseconds = static_cast<unsigned>(ms);
      } else if (word == "until") {
        if (rest.empty()) {
          error = "key script: {until} wants the text to wait for";
          return false;
        }
        step.kind = ScriptStep::Until;
        step.text = rest;
      } else if (word == "dump") {
        step.kind = ScriptStep::Dump;
        step.text = rest;
      } else if (!keyToken(token, step.key)) {
        error = "key script: unknown key {" + token + "}";
        return false;
      }
    } else {
      size_t start = pos;
      int32_t cp = decodeUtf8(script, pos);
      int ch = cp < 0 ? -1 : unicodeToCp437(static_cast<uint32_t>(cp));
      // Overrides the table lookup, since code page 437 has pictures for codes 1 to 31 and the
      // control characters themselves are meant here.
      if (cp >= 0 && cp < 0x20) ch = cp;  // a tab in the file is the Tab key
      if (ch < 0) {
        error = "key script: \"" + script.substr(start, pos - start) + "\" cannot be typed (not in code page 437)";
        return false;
      }
      step.key = charKey(static_cast<uint8_t>(ch));
    }
    steps.push_back(step);
  }
  return true;
}

std::string screenText() {
  std::string text;
  for (int r = 0; r < pc::kTextRows; ++r) text += rowText(pc::videoMemory(), r) + "\n";
  return text;
}

std::string attributeText() {
  static const char kHex[] = "0123456789ABCDEF";
  const uint8_t* video = pc::videoMemory();
  std::string text;
  for (int r = 0; r < pc::kTextRows; ++r) {
    for (int c = 0; c < pc::kTextColumns; ++c) {
      // Each cell is a character byte followed by its attribute, hence the + 1. An attribute of
      // 0x1F is written as "1F".
      uint8_t attr = video[(r * pc::kTextColumns + c) * 2 + 1];
      text += kHex[attr >> 4];
      text += kHex[attr & 15];
    }
    text += '\n';
  }
  return text;
}

bool startHeadless(const Options& options, std::string& error) {
  g = Headless{};
  g.screenPath = options.screen;
  g.attrsPath = options.attrs;
  if (!options.keys.empty()) {
    std::string script;
    if (options.keys == "-") {
      // Standard input is read to its end before the run starts, so keys cannot be fed in while
      // the program runs.
      script.assign(std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>());
    } else {
      std::ifstream in(options.keys, std::ios::binary);
      if (!in) {
        error = "cannot read the key script " + options.keys;
        return false;
      }
      script.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    if (!parseKeyScript(script, g.steps, error)) return false;
    for (const ScriptStep& s : g.steps) {
      // Checked up front, so a {dump} with nowhere to go stops the start and not a run that is
      // half done.
      if (s.kind == ScriptStep::Dump && s.text.empty() && g.screenPath.empty() && g.attrsPath.empty()) {
        error = "key script: {dump} needs --screen or --attrs";
        return false;
      }
    }
  }
  // Set after all checks, so a failed start leaves headless mode inactive and no final screen is
  // written.
  g.active = true;
  pc::setKeySource(keySource);
  pc::addDevice(&g_device);
  return true;
}

void writeFinalScreen() {
  if (!g.active || g.written) return;
  g.written = true;
  dump("");
}

void stopHeadless() {
  if (!g.active) return;
  // Has to come while g.active is still true, because writeFinalScreen does nothing once it is
  // cleared.
  writeFinalScreen();
  pc::setKeySource(nullptr);
  pc::removeDevice(&g_device);
  g.active = false;
}

bool headlessActive() { return g.active; }
void countHeadlessBell() { ++g.bells; }
unsigned headlessBellCount() { return g.bells; }

}  // namespace host
