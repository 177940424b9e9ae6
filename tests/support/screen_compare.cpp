#include "support/screen_compare.h"

#include <stdio.h>
#include <sys/wait.h>
#include <unistd.h>

#include <utility>
#include <cctype>
#include <chrono>
#include <clocale>
#include <cwchar>
#include <filesystem>
#include <fstream>
#include <thread>

#include "common/config_record.h"
#include "host/dos/dos_internal.h"
#include "host/terminal/glyphs.h"
#include "support/harness_home.h"
#include "support/temp_dir.h"
#include "support/text_files.h"
#include "support/tmux_server.h"

namespace screencompare {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// What vortel draws for a character its font lacks.
constexpr uint8_t kReplacementGlyph = 0xFE;
// A screen is taken once it has stayed the same this long: a program that answers a key
// writes its screen in one go, well within it.
constexpr int kQuietMs = 300;
constexpr auto kStepLimit = std::chrono::seconds(20);
// The attribute of a terminal screen before anything has set one.
constexpr int kDefaultAttribute = 0x07;

std::string shellQuoted(const std::string& text) { return host::dos::quoteArgument(text); }

std::u32string decode(const std::string& line) {
  std::u32string out;
  for (size_t pos = 0; pos < line.size();) {
    int32_t cp = host::decodeUtf8(line, pos);
    out += static_cast<char32_t>(cp < 0 ? 0xFFFD : cp);
  }
  return out;
}

Screen blankScreen() {
  return Screen{std::vector<std::u32string>(kRows, std::u32string(kColumns, U' ')),
                std::vector<std::vector<int>>(kRows, std::vector<int>(kColumns, kDefaultAttribute))};
}

// The DEC special graphics of 0x5F..0x7E as Unicode.
char32_t decSpecialGraphic(char32_t ch) {
  static const char32_t kGraphics[32] = {
      0x00A0, 0x25C6, 0x2592, 0x2409, 0x240C, 0x240D, 0x240A, 0x00B0, 0x00B1, 0x2424, 0x240B,
      0x2518, 0x2510, 0x250C, 0x2514, 0x253C, 0x23BA, 0x23BB, 0x2500, 0x23BC, 0x23BD, 0x251C,
      0x2524, 0x2534, 0x252C, 0x2502, 0x2264, 0x2265, 0x03C0, 0x2260, 0x00A3, 0x00B7};
  return ch >= 0x5F && ch <= 0x7E ? kGraphics[ch - 0x5F] : ch;
}

// The SGR state of capture-pane -e, and the PC attribute it stands for: colours 0..15,
// bold as the bright foreground, underline as blue (kept on a blue background), reverse
// as the colours swapped with the background losing brightness, blink as bit 7. A
// 256-colour or RGB colour is not checked (-1).
struct Rendition {
  int fg = -1, bg = -1;  // -1 the default colours, -2 a colour beyond the sixteen
  bool bold = false, underline = false, blink = false, reverse = false;

  int attribute() const {
    if (fg == -2 || bg == -2) return -1;
    // The ANSI colour order (black red green yellow blue magenta cyan white) on the PC's.
    static const int kPcColour[8] = {0, 4, 2, 6, 1, 5, 3, 7};
    auto pc = [](int ansi) { return (ansi & 8) | kPcColour[ansi & 7]; };
    int f = fg < 0 ? kDefaultAttribute & 0x0F : pc(fg), b = bg < 0 ? kDefaultAttribute >> 4 : pc(bg);
    if (bold) f |= 8;
    if (underline && b != 1) f = (f & 8) | 1;
    if (reverse) std::swap(f, b);
    return (blink ? 0x80 : 0) | ((b & 7) << 4) | f;
  }
  // Takes the escape sequence at line[at] (Esc); returns the index of its last character.
  size_t apply(const std::u32string& line, size_t at) {
    size_t i = at + 1;
    if (i >= line.size() || line[i] != U'[') return i;
    std::vector<int> params(1, 0);
    for (++i; i < line.size() && ((line[i] >= U'0' && line[i] <= U'9') || line[i] == U';' || line[i] == U':'); ++i) {
      if (line[i] == U';' || line[i] == U':') params.push_back(0);
      else params.back() = params.back() * 10 + static_cast<int>(line[i] - U'0');
    }
    if (i >= line.size() || line[i] != U'm') return i;
    for (size_t p = 0; p < params.size(); ++p) {
      int n = params[p];
      if (n == 0) *this = Rendition{};
      else if (n == 1) bold = true;
      else if (n == 4) underline = true;
      else if (n == 5) blink = true;
      else if (n == 7) reverse = true;
      else if (n == 22) bold = false;
      else if (n == 24) underline = false;
      else if (n == 25) blink = false;
      else if (n == 27) reverse = false;
      else if (n >= 30 && n <= 37) fg = n - 30;
      else if (n == 39) fg = -1;
      else if (n >= 40 && n <= 47) bg = n - 40;
      else if (n == 49) bg = -1;
      else if (n >= 90 && n <= 97) fg = n - 90 + 8;
      else if (n >= 100 && n <= 107) bg = n - 100 + 8;
      else if (n == 38 || n == 48) {
        (n == 38 ? fg : bg) = -2;
        p += p + 1 < params.size() && params[p + 1] == 5 ? 2 : 4;
      }
    }
    return i;
  }
};

int displayWidth(char32_t cp) {
  static const bool localeSet = std::setlocale(LC_CTYPE, "C.UTF-8") != nullptr;
  (void)localeSet;
  int w = wcwidth(static_cast<wchar_t>(cp));
  return w < 1 ? 1 : w;
}

// The glyph vortel would show for a character of the reference: its own code page 437
// form, or the replacement glyph.
char32_t asGlyph(char32_t cp) {
  int ch = host::unicodeToCp437(cp);
  return host::cp437ToUnicode(static_cast<uint8_t>(ch < 0 ? kReplacementGlyph : ch));
}

// The wrapper both terminals start: the pty's size (script leaves it 0 x 0), TERM and
// the directory; then it waits for Enter before it starts the program, asking again each
// second, so that the program starts (and asks the terminal what it is) only once
// vortel's terminal runs, not while the start-up screens are up.
constexpr char kStartPrompt[] = "Press Enter to start";

std::string writeWrapper(const std::string& dir, const Program& program) {
  std::string path = dir + "/program.sh";
  std::ofstream(path) << "stty rows " << kRows << " cols " << kColumns << " 2>/dev/null\n"
                      << "export TERM=" << shellQuoted(program.term) << "\n"
                      << "cd " << shellQuoted(program.directory.empty() ? dir : program.directory) << " || exit 1\n"
                      << "until read -r -t 1 _; do printf '%s\\r' " << shellQuoted(kStartPrompt) << "; done\n"
                      << program.command << "\n";
  return "bash " + shellQuoted(path);
}


// The tests' tmux server with the pane read as the comparison needs it.
class TmuxServer : public testsupport::TmuxServer {
 public:
  TmuxServer() : testsupport::TmuxServer("vortel_cmp") {}
  std::string pane() const { return textfiles::commandOutput(command("capture-pane -p -e -N -t main 2>/dev/null")); }
};

// The pane's text as the glyphs compared, row by row, as vortel's {until} looks for it.
bool paneHas(const std::string& pane, const std::string& text) {
  return text.empty() || fromTmux(pane).text().find(text) != std::string::npos;
}

// Waits until the pane shows `until` and has stayed the same for kQuietMs.
bool settle(const TmuxServer& tmux, const std::string& until, std::string& pane) {
  auto deadline = Clock::now() + kStepLimit;
  std::string last = tmux.pane();
  auto stillSince = Clock::now();
  while (Clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(40));
    pane = tmux.pane();
    if (pane != last) {
      last = pane;
      stillSince = Clock::now();
    } else if (paneHas(pane, until) && Clock::now() - stillSince >= std::chrono::milliseconds(kQuietMs)) {
      return true;
    }
  }
  pane = last;
  return false;
}

}  // namespace

std::string Screen::text() const {
  std::string out;
  for (const std::u32string& row : rows) {
    for (char32_t c : row) host::appendUtf8(out, c);
    out += '\n';
  }
  return out;
}

Screen fromTmux(const std::string& capture) {
  Screen screen = blankScreen();
  std::vector<std::string> lines = textfiles::lines(capture);
  Rendition rendition;
  bool lineDrawing = false;
  for (int r = 0; r < kRows && r < static_cast<int>(lines.size()); ++r) {
    std::u32string line = decode(lines[r]);
    int column = 0;
    for (size_t i = 0; i < line.size() && column < kColumns; ++i) {
      char32_t cp = line[i];
      if (cp == 0x0E || cp == 0x0F) {  // tmux marks its line-drawing cells by SO ... SI
        lineDrawing = cp == 0x0E;
        continue;
      }
      if (cp == 0x1B) {
        i = rendition.apply(line, i);
        continue;
      }
      if (lineDrawing) cp = decSpecialGraphic(cp);
      screen.rows[r][column] = asGlyph(cp);
      screen.attrs[r][column] = rendition.attribute();
      column += displayWidth(cp);
    }
    // tmux leaves out the blank cells that end a row, which hold the default colours.
    for (; column < kColumns; ++column) screen.attrs[r][column] = kDefaultAttribute;
  }
  return screen;
}

Screen fromVortel(const std::string& dump, const std::string& attributes) {
  Screen screen = blankScreen();
  std::vector<std::string> lines = textfiles::lines(dump), attrLines = textfiles::lines(attributes);
  for (int r = 0; r < kRows && r < static_cast<int>(lines.size()); ++r) {
    std::u32string row = decode(lines[r]);
    for (int c = 0; c < kColumns && c < static_cast<int>(row.size()); ++c) screen.rows[r][c] = row[c];
    if (r >= static_cast<int>(attrLines.size())) continue;
    std::vector<int> attrs = textfiles::attributes(attrLines[r]);
    for (int c = 0; c < kColumns && c < static_cast<int>(attrs.size()); ++c) screen.attrs[r][c] = attrs[c];
  }
  return screen;
}

bool tmuxKeys(const std::string& keys, std::string& args, std::string& error) {
  static const std::pair<const char*, const char*> kNames[] = {
      {"enter", "Enter"}, {"esc", "Escape"}, {"tab", "Tab"},    {"bs", "BSpace"},  {"up", "Up"},
      {"down", "Down"},   {"left", "Left"},  {"right", "Right"}, {"home", "Home"}, {"end", "End"},
      {"pgup", "PPage"},  {"pgdn", "NPage"}, {"ins", "IC"},     {"del", "DC"},     {"shift-tab", "BTab"}};
  args.clear();
  std::string literal;
  auto flush = [&] {
    if (!literal.empty()) args += " \\; send-keys -t main -l " + shellQuoted(literal);
    literal.clear();
  };
  for (size_t pos = 0; pos < keys.size();) {
    if (keys.compare(pos, 2, "{{") == 0) {
      literal += '{';
      pos += 2;
      continue;
    }
    if (keys[pos] != '{') {
      literal += keys[pos++];
      continue;
    }
    size_t close = keys.find('}', pos);
    if (close == std::string::npos) {
      error = "unclosed key in " + keys;
      return false;
    }
    const std::string written = keys.substr(pos + 1, close - pos - 1);
    std::string token = written, name;
    pos = close + 1;
    for (char& c : token) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    for (const auto& [key, tmuxName] : kNames)
      if (token == key) name = tmuxName;
    if (name.empty() && token.size() >= 2 && token[0] == 'f' && std::isdigit(static_cast<unsigned char>(token[1])))
      name = "F" + token.substr(1);
    if (name.empty() && token.size() == 6 && token.compare(0, 5, "ctrl-") == 0) name = "C-" + token.substr(5);
    if (name.empty()) {
      error = "no tmux key for {" + written + "}";
      return false;
    }
    flush();
    args += " \\; send-keys -t main " + name;
  }
  flush();
  if (!args.empty()) args.erase(0, 4);  // the first separator
  return true;
}

Run runInTmux(const Program& program, const std::vector<Step>& steps) {
  Run result;
  testsupport::TempDir scratch("vcmp");
  std::string wrapper = writeWrapper(scratch.path(), program);
  TmuxServer tmux;
  // The pane gets its full size (status line off) before the program starts.
  if (tmux.run("new-session -d -s main -x " + std::to_string(kColumns) + " -y " + std::to_string(kRows) +
               " 'exec sleep 600' \\; set -g status off") != 0 ||
      textfiles::commandOutput(tmux.command("display -p -t main '#{pane_width}x#{pane_height}'")) !=
          std::to_string(kColumns) + "x" + std::to_string(kRows) + "\n" ||
      tmux.run("respawn-pane -k -t main " + shellQuoted(wrapper + "; exec sleep 600")) != 0) {
    result.error = "tmux did not start a pane of 80 x 25";
    return result;
  }
  std::string pane;
  if (!settle(tmux, kStartPrompt, pane) || tmux.run("send-keys -t main Enter") != 0) {
    result.error = "tmux: the program's wrapper did not start:\n" + pane;
    return result;
  }
  for (const Step& step : steps) {
    std::string sends;
    if (!tmuxKeys(step.keys, sends, result.error)) return result;
    if (!sends.empty() && tmux.run(sends) != 0) {
      result.error = "tmux send-keys failed at step " + step.name;
      return result;
    }
    if (!settle(tmux, step.until, pane)) {
      result.error = "tmux: step " + step.name + ": \"" + step.until + "\" did not appear (or the pane kept changing):\n" + pane;
      return result;
    }
    result.screens.push_back(fromTmux(pane));
  }
  result.ok = true;
  return result;
}

Run runInVortel(const Program& program, int terminalType, const std::vector<Step>& steps) {
  Run result;
  // The program directory's path must fit the configuration's path fields.
  testsupport::TempDir scratch("vcmp");
  const std::string dir = scratch.path();
  std::string wrapper = writeWrapper(dir, program);
  ConfigRecord config = harness::defaultConfigFor(dir + "/h");
  config.defaultPhoneEntry.terminalType = static_cast<uint8_t>(terminalType);
  config.defaultPhoneEntry.baudIndex = 8;  // 115200 bit/s: the line paces the program's output
  harness::prepareHome(dir + "/h", config);

  std::string keys = std::string(harness::kPastStartUp) + "{until " + kStartPrompt + "}{Enter}";
  for (size_t i = 0; i < steps.size(); ++i) {
    keys += steps[i].keys;
    if (!steps[i].until.empty()) keys += "{until " + steps[i].until + "}";
    keys += "{quiet " + std::to_string(kQuietMs) + "}{dump step" + std::to_string(i) + "}";
  }
  keys += harness::kExitAndKeepLine;
  // script(1) puts the program on a pseudo-terminal of its own, as tmux does.
  std::string line = "exec:script -qfec " + shellQuoted(wrapper) + " /dev/null";
  int status = harness::runHeadless(dir, keys, "--home h --timeout 180 --com1 " + shellQuoted(line) + " --screen last.txt");
  for (size_t i = 0; i < steps.size(); ++i) {
    std::string name = dir + "/step" + std::to_string(i);
    std::string dump = textfiles::readFile(name);
    if (dump.empty()) break;
    result.screens.push_back(fromVortel(dump, textfiles::readFile(name + ".attrs")));
  }
  if (const char* keep = std::getenv("SCREEN_COMPARE_KEEP"))  // the run's files, for looking into a failure
    fs::copy(dir, keep, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
  if (status != 0 || result.screens.size() != steps.size()) {
    std::string at = result.screens.size() < steps.size() ? steps[result.screens.size()].name : "the end";
    result.error = "vortel ended with status " + std::to_string(status) + " at step " + at + ": " +
                   textfiles::readFile(dir + "/stderr.txt") + textfiles::readFile(dir + "/last.txt");
    return result;
  }
  result.ok = true;
  return result;
}

Comparison compare(const Screen& reference, const Screen& vortel) {
  Comparison result;
  const char32_t replacement = host::cp437ToUnicode(kReplacementGlyph);
  for (int r = 0; r < kRows; ++r) {
    for (int c = 0; c < kColumns; ++c) {
      char32_t want = reference.rows[r][c], got = vortel.rows[r][c];
      if (want != got)
        result.diffs.push_back({r, c, want == replacement ? CellDiff::LookAlike : CellDiff::Glyph, want, got});
      int wantAttr = reference.attrs[r][c], gotAttr = vortel.attrs[r][c];
      if (wantAttr >= 0 && gotAttr >= 0 && wantAttr != gotAttr)
        result.diffs.push_back({r, c, CellDiff::Attribute, static_cast<char32_t>(wantAttr), static_cast<char32_t>(gotAttr)});
    }
  }
  return result;
}

size_t Comparison::count(CellDiff::Kind kind) const {
  size_t n = 0;
  for (const CellDiff& d : diffs) n += d.kind == kind ? 1 : 0;
  return n;
}

namespace {

std::string attributeRow(const Screen& screen, int row) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (int a : screen.attrs[row]) out += a < 0 ? std::string("..") : std::string{kHex[a >> 4 & 15], kHex[a & 15]};
  return out;
}

}  // namespace

std::string Comparison::describe(const Screen& reference, const Screen& vortel) const {
  std::string out;
  for (int r = 0; r < kRows; ++r) {
    std::string glyphMarks(kColumns, ' '), attrMarks(2 * kColumns, ' ');
    bool glyphs = false, attrs = false;
    for (const CellDiff& d : diffs) {
      if (d.row != r) continue;
      if (d.kind == CellDiff::Attribute) {
        attrMarks[2 * d.column] = attrMarks[2 * d.column + 1] = 'a';
        attrs = true;
      } else {
        glyphMarks[d.column] = d.kind == CellDiff::LookAlike ? '~' : '^';
        glyphs = true;
      }
    }
    char label[16];
    std::snprintf(label, sizeof label, "row %2d ", r + 1);
    auto trimmed = [](std::string s) {
      while (!s.empty() && s.back() == ' ') s.pop_back();
      return s;
    };
    if (glyphs) {
      std::string want, got;
      for (char32_t c : reference.rows[r]) host::appendUtf8(want, c);
      for (char32_t c : vortel.rows[r]) host::appendUtf8(got, c);
      out += std::string(label) + "tmux   |" + want + "|\n       vortel |" + got + "|\n              |" +
             trimmed(glyphMarks) + "\n";
    }
    if (attrs)
      out += std::string(label) + "tmux   |" + attributeRow(reference, r) + "|\n       vortel |" +
             attributeRow(vortel, r) + "|\n              |" + trimmed(attrMarks) + "\n";
  }
  if (!diffs.empty())
    out += std::to_string(count(CellDiff::Glyph)) + " glyphs, " + std::to_string(count(CellDiff::LookAlike)) +
           " look-alikes (tmux shows a character with no code page 437 glyph), " +
           std::to_string(count(CellDiff::Attribute)) + " attributes differ\n";
  return out;
}

namespace {

std::string trimmedRow(const Screen& screen, int row) {
  std::string text;
  for (char32_t c : screen.rows[row]) host::appendUtf8(text, c);
  size_t first = text.find_first_not_of(' '), last = text.find_last_not_of(' ');
  return first == std::string::npos ? "" : text.substr(first, last - first + 1);
}

// A row of `now` that `before` does not hold anywhere, "" when there is none.
std::string newRow(const Screen& before, const Screen& now) {
  std::string old = before.text();
  for (int r = 0; r < kRows; ++r) {
    std::string row = trimmedRow(now, r);
    if (row.size() >= 4 && row.find('}') == std::string::npos && old.find(row) == std::string::npos) return row;
  }
  return "";
}

}  // namespace

Outcome compareRuns(const Program& program, int terminalType, const std::vector<Step>& steps) {
  Outcome out;
  out.reference = runInTmux(program, steps);
  if (!out.reference.ok) return out;
  std::vector<Step> waited = steps;
  for (size_t i = 0; i < waited.size(); ++i)
    if (waited[i].until.empty() && i > 0) waited[i].until = newRow(out.reference.screens[i - 1], out.reference.screens[i]);
  out.vortel = runInVortel(program, terminalType, waited);
  for (size_t i = 0; i < out.reference.screens.size() && i < out.vortel.screens.size(); ++i)
    out.steps.push_back(compare(out.reference.screens[i], out.vortel.screens[i]));
  return out;
}

std::string Outcome::report(const std::vector<Step>& steps) const {
  std::string out;
  if (!reference.ok) out += "tmux run failed: " + reference.error + "\n";
  if (!vortel.ok) out += "vortel run failed: " + vortel.error + "\n";
  for (size_t i = 0; i < this->steps.size(); ++i) {
    const Comparison& c = this->steps[i];
    if (c.count(CellDiff::Glyph) == 0 && c.count(CellDiff::Attribute) == 0) continue;
    out += "step \"" + steps[i].name + "\":\n" + c.describe(reference.screens[i], vortel.screens[i]);
  }
  return out;
}

}  // namespace screencompare
