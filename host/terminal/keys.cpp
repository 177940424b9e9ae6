/*
 * Turns the bytes a terminal sends into keys as a PC BIOS reports them: scan code, character and
 * shift flags. decodeKey tries the registered sequences first, then Esc forms, ASCII and finally
 * meta bytes and UTF-8; ESC [ and ESC O go through decodeSequence, which collects the numbers, and
 * csiKey, which picks the key. The results are built by charKey, altKey, namedKey and functionKey,
 * and withAlt remaps a finished key. The caller drops the consumed length and calls again, then
 * passes each key through applyCommandPrefix, whose armed state the caller keeps.
 */
#include "host/terminal/keys.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "host/terminal/glyphs.h"
#include "pc/keyboard.h"

namespace host {
namespace {

constexpr char kEsc = 0x1B;

// Scan codes of the typing keys by the characters they type, unshifted and shifted.
struct KeyRow {
  uint8_t firstScan;
  const char* plain;
  const char* shifted;
};
// Scan codes run on along a row, so the position gives the code: 'e' is at index 2 of the row from
// 0x10, hence 0x12. Both strings of a row must be equally long, since typingScan stops at the end
// of plain only.
constexpr KeyRow kRows[] = {
    {0x02, "1234567890-=", "!@#$%^&*()_+"},
    {0x10, "qwertyuiop[]", "QWERTYUIOP{}"},
    {0x1E, "asdfghjkl;'`", "ASDFGHJKL:\"~"},
    {0x2B, "\\zxcvbnm,./", "|ZXCVBNM<>?"},
};

// Scan code of the key that types ascii, 0 when none does; shifted tells Shift was used.
uint8_t typingScan(uint8_t ascii, bool* shifted = nullptr) {
  // Space is in no row. shifted stays untouched here and when nothing matches, so the caller must
  // initialise it.
  if (ascii == ' ') return 0x39;
  for (const KeyRow& row : kRows) {
    for (int i = 0; row.plain[i]; ++i) {
      if (row.plain[i] == ascii) { if (shifted) *shifted = false; return static_cast<uint8_t>(row.firstScan + i); }
      if (row.shifted[i] == ascii) { if (shifted) *shifted = true; return static_cast<uint8_t>(row.firstScan + i); }
    }
  }
  return 0;
}

KeyCode make(uint8_t scan, uint8_t ch, uint8_t shift = 0) { return KeyCode{scan, ch, shift}; }

// The modifier bits do not tell left from right, so Shift is reported as the left one.
uint8_t biosShift(int mods) {
  uint8_t s = 0;
  if (mods & kModShift) s |= pc::kShiftLeft;
  if (mods & kModAlt) s |= pc::kAlt;
  if (mods & kModCtrl) s |= pc::kCtrl;
  return s;
}

// Extended scan codes of the navigation keys: plain (and Shift), Ctrl, Alt.
struct NavScans { uint8_t plain, ctrl, alt; };
// The rows stand in the order of NamedKey, whose value is the index; Tab comes after these ten and
// has no row.
constexpr NavScans kNav[] = {
    {0x48, 0x8D, 0x98}, {0x50, 0x91, 0xA0}, {0x4B, 0x73, 0x9B}, {0x4D, 0x74, 0x9D},
    {0x47, 0x77, 0x97}, {0x4F, 0x75, 0x9F}, {0x49, 0x84, 0x99}, {0x51, 0x76, 0xA1},
    {0x52, 0x92, 0xA2}, {0x53, 0x93, 0xA3},
};

struct Extra { std::string sequence; KeyCode key; };
// Searched in the order added, so the earlier of two matching sequences wins.
std::vector<Extra> g_extra;
bool g_meta = true;

Decoded key(size_t length, KeyCode k) { return Decoded{Decode::Key, length, k}; }
Decoded skip(size_t length) { return Decoded{Decode::Skip, length, {}}; }
Decoded needMore() { return Decoded{Decode::NeedMore, 0, {}}; }

// The key of a finished CSI (ESC [) or SS3 (ESC O) sequence; scan 0 when unknown.
KeyCode csiKey(char intro, const std::vector<int>& params, char final) {
  // The second number less 1 holds the modifiers: ESC [ 1 ; 5 A gives 4, Ctrl-Up. Missing, 0 or 1
  // means none.
  int mods = params.size() >= 2 && params[1] > 1 ? (params[1] - 1) : 0;
  if (mods & 8) mods = (mods & 7) | kModAlt;  // Meta counts as Alt
  if (intro == 'O' && !params.empty() && params[0] > 1) mods = params[0] - 1;  // ESC O5P
  switch (final) {
    case 'A': return namedKey(NamedKey::Up, mods);
    case 'B': return namedKey(NamedKey::Down, mods);
    case 'C': return namedKey(NamedKey::Right, mods);
    case 'D': return namedKey(NamedKey::Left, mods);
    case 'H': return namedKey(NamedKey::Home, mods);
    case 'F': return namedKey(NamedKey::End, mods);
    // These four letters follow each other, so 'R' - 'P' + 1 gives F3.
    case 'P': case 'Q': case 'R': case 'S': return functionKey(final - 'P' + 1, mods);
    case 'Z': return namedKey(NamedKey::Tab, kModShift);
    case 'M': return intro == 'O' ? charKey(0x0D) : KeyCode{};
    // rxvt: ESC [ a..d Shift-arrows, ESC O a..d Ctrl-arrows
    case 'a': return namedKey(NamedKey::Up, intro == 'O' ? kModCtrl : kModShift);
    case 'b': return namedKey(NamedKey::Down, intro == 'O' ? kModCtrl : kModShift);
    case 'c': return namedKey(NamedKey::Right, intro == 'O' ? kModCtrl : kModShift);
    case 'd': return namedKey(NamedKey::Left, intro == 'O' ? kModCtrl : kModShift);
    default: break;
  }
  // Only numbered ESC [ keys are left. The empty KeyCode returned for others makes decodeSequence
  // skip the sequence.
  if (intro != '[' || params.empty()) return {};
  // Numbered keys: "~" (xterm, Linux console), "^" Ctrl, "$" Shift, "@" Ctrl-Shift (rxvt).
  if (final == '^') mods |= kModCtrl;
  else if (final == '$') mods |= kModShift;
  else if (final == '@') mods |= kModCtrl | kModShift;
  else if (final != '~') return {};
  switch (params[0]) {
    case 1: case 7: return namedKey(NamedKey::Home, mods);
    case 2: return namedKey(NamedKey::Ins, mods);
    case 3: return namedKey(NamedKey::Del, mods);
    case 4: case 8: return namedKey(NamedKey::End, mods);
    case 5: return namedKey(NamedKey::PgUp, mods);
    case 6: return namedKey(NamedKey::PgDn, mods);
    case 11: case 12: case 13: case 14: case 15: return functionKey(params[0] - 10, mods);
    // 16 is not used, so one more is taken off than above: 17 gives F6, 21 gives F10.
    case 17: case 18: case 19: case 20: case 21: return functionKey(params[0] - 11, mods);
    case 23: return functionKey(11, mods);
    case 24: return functionKey(12, mods);
    // Shifted F3..F10 of the Linux console and rxvt (Shift-F1/F2 read as F11/F12 there).
    case 25: case 26: return functionKey(params[0] - 22, mods | kModShift);
    // 27 and 30 are gaps as well, so the offset grows with each group: 28 gives F5, 31 gives F7.
    case 28: case 29: return functionKey(params[0] - 23, mods | kModShift);
    case 31: case 32: case 33: case 34: return functionKey(params[0] - 24, mods | kModShift);
    default: return {};
  }
}

// Decodes ESC [ ... or ESC O ... starting at data[0] == ESC.
Decoded decodeSequence(const char* data, size_t size, bool final) {
  // The caller has checked that data[1] is there and is '[' or 'O'.
  char intro = data[1];
  size_t i = 2;
  // Without this case the second '[' would count as the final byte, and the letter after it would
  // be typed as text.
  if (intro == '[' && i < size && data[i] == '[') {  // Linux console F1..F5: ESC [ [ A..E
    if (i + 1 >= size) return final ? skip(size) : needMore();
    char c = data[i + 1];
    if (c >= 'A' && c <= 'E') return key(i + 2, functionKey(c - 'A' + 1, 0));
    return skip(i + 2);
  }
  std::vector<int> params;
  bool inNumber = false;
  for (; i < size; ++i) {
    char c = data[i];
    if (c >= '0' && c <= '9') {
      if (!inNumber) params.push_back(0);
      inNumber = true;
      params.back() = params.back() * 10 + (c - '0');
      // Stops long before int could overflow; the value is at most 99999 here.
      if (params.back() > 9999) return skip(i + 1);
    } else if (c == ';') {
      // An empty parameter counts as 0 and so keeps the places of the others: ESC [ ; 5 A gives 0
      // and 5.
      if (!inNumber) params.push_back(0);
      inNumber = false;
    } else if (c >= 0x20 && c < 0x40) {
      inNumber = false;  // intermediate bytes: nothing we know uses them
    } else if (c >= 0x40 && c <= 0x7E) {
      KeyCode k = csiKey(intro, params, c);
      // An empty key means an unknown sequence; it is consumed whole so that its tail is not typed
      // as text.
      return k.scan || k.character ? key(i + 1, k) : skip(i + 1);
    } else {
      // The length leaves the breaking byte out, so an Esc that starts a new key is decoded by the
      // next call. i is at least 2, so there is always progress.
      return skip(i);  // a control byte breaks the sequence off
    }
    // Without a limit, an endless run of parameter bytes would be held back as unfinished.
    if (i > 32) return skip(i + 1);
  }
  if (!final) return needMore();
  // Nothing followed in time, so this was no sequence but Alt with a key: ESC [ is Alt-[ and ESC O
  // is Alt-O.
  if (size == 2) return key(2, altKey(static_cast<uint8_t>(intro == '[' ? '[' : 'o')));
  return skip(size);
}

}  // namespace

// Extended keys have no character, so the key is found again by its scan code and rebuilt with
// Alt; Ctrl-Left (0x73) becomes 0x9B with both flags. Typed characters go by the character
// instead.
KeyCode withAlt(KeyCode k) {
  if (k.character == 0) {
    // Extended keys: the Alt forms of the navigation and function keys (Ctrl kept).
    int mods = kModAlt | ((k.shift & pc::kCtrl) ? kModCtrl : 0);
    for (int i = 0; i < 10; ++i) {
      const NavScans& n = kNav[i];
      if (k.scan == n.plain || k.scan == n.ctrl) return namedKey(static_cast<NamedKey>(i), mods);
    }
    for (int f = 1; f <= 12; ++f)
      if (k.scan == functionKey(f, 0).scan || k.scan == functionKey(f, kModCtrl).scan ||
          k.scan == functionKey(f, kModShift).scan)
        return functionKey(f, mods);
    if (k.scan == 0x0F || k.scan == 0x94) return namedKey(NamedKey::Tab, mods);  // Shift-/Ctrl-Tab
    // Codes in none of the tables, such as keys that already have Alt, keep their scan code and
    // only gain the flag.
    k.shift |= pc::kAlt;
    return k;
  }
  if (k.character >= 0x20 && k.character < 0x7F) return altKey(k.character);
  // These control characters have keys of their own and must be caught before the Ctrl-letter test
  // below, which would turn Enter (13) into Alt-M.
  switch (k.character) {
    case 0x0D: return make(0x1C, 0, pc::kAlt);
    case 0x08: return make(0x0E, 0, pc::kAlt);
    case 0x09: return make(0xA5, 0, pc::kAlt);
    case 0x1B: return make(0x01, 0, pc::kAlt);
    default: break;
  }
  // Ctrl-letter becomes Alt-letter, 1 giving Alt-A; altKey sets the Alt flag alone, so Ctrl is
  // dropped.
  if (k.character >= 1 && k.character <= 26) return altKey(static_cast<uint8_t>('a' + k.character - 1));
  k.shift |= pc::kAlt;
  return k;
}

// With prefix 0x01, Ctrl-A arms and returns false, and a following x comes out as Alt-X (scan
// 0x2D, character 0). A second Ctrl-A passes unchanged. Either way the key after the prefix
// disarms it.
bool applyCommandPrefix(KeyCode& k, uint8_t prefix, bool& armed) {
  if (prefix == 0) return true;
  bool isPrefix = k.character == prefix && k.scan == charKey(prefix).scan;
  if (armed) {
    armed = false;
    if (!isPrefix) k = withAlt(k);
    return true;
  }
  if (isPrefix) armed = true;
  return !isPrefix;
}

void setMetaCharacters(bool on) { g_meta = on; }

KeyCode charKey(uint8_t ch) {
  switch (ch) {
    // Ctrl with the 2 key: the character is 0, so withAlt sees it as an extended key.
    case 0x00: return make(0x03, 0, pc::kCtrl);
    // Terminals send either 0x08 or 0x7F for Backspace; both become 0x08.
    case 0x08: case 0x7F: return make(0x0E, 0x08);
    // Tab, Enter and Esc share their codes with Ctrl-I, Ctrl-M and Ctrl-[; they are taken as the
    // plain keys, without the Ctrl flag.
    case 0x09: return make(0x0F, 0x09);
    case 0x0D: return make(0x1C, 0x0D);
    case 0x1B: return make(0x01, 0x1B);
    // Ctrl with the keys \, ], 6 and -, which the letter formula below cannot reach.
    case 0x1C: return make(0x2B, ch, pc::kCtrl);
    case 0x1D: return make(0x1B, ch, pc::kCtrl);
    case 0x1E: return make(0x07, ch, pc::kCtrl);
    case 0x1F: return make(0x0C, ch, pc::kCtrl);
    default: break;
  }
  // Only Ctrl-letters are left below 0x20: 0x03 gives 'c', whose scan code is 0x2E.
  if (ch < 0x20) return make(typingScan(static_cast<uint8_t>('a' + ch - 1)), ch, pc::kCtrl);
  if (ch < 0x7F) {
    bool shifted = false;
    uint8_t scan = typingScan(ch, &shifted);
    return make(scan, ch, shifted ? pc::kShiftLeft : 0);
  }
  return make(0, ch);
}

KeyCode altKey(uint8_t ascii) {
  // Shift makes no difference with Alt, and the letter has to be lower case for one scan code per
  // key either way.
  if (ascii >= 'A' && ascii <= 'Z') ascii = static_cast<uint8_t>(ascii - 'A' + 'a');
  uint8_t scan = typingScan(ascii);
  // The number row has extended codes of its own: '1' goes from 0x02 to 0x78, '=' from 0x0D to
  // 0x83.
  if (scan >= 0x02 && scan <= 0x0D) scan = static_cast<uint8_t>(scan - 0x02 + 0x78);  // Alt-1 .. Alt-=
  // Alt-Space keeps its character, unlike the other Alt keys.
  if (ascii == ' ') return make(0x39, ' ', pc::kAlt);
  return make(scan, 0, pc::kAlt);
}

KeyCode namedKey(NamedKey which, int mods) {
  uint8_t shift = biosShift(mods);
  // Tab is handled apart because its index would run past kNav. Shift-Tab has the scan code of Tab
  // and differs by character 0.
  if (which == NamedKey::Tab) {
    if (mods & kModAlt) return make(0xA5, 0, shift);
    if (mods & kModCtrl) return make(0x94, 0, shift);
    if (mods & kModShift) return make(0x0F, 0, shift);
    return make(0x0F, 0x09);
  }
  const NavScans& n = kNav[static_cast<int>(which)];
  // Alt wins over Ctrl. Shift alone leaves the scan code as it is and shows only in the flags.
  return make((mods & kModAlt) ? n.alt : (mods & kModCtrl) ? n.ctrl : n.plain, 0, shift);
}

KeyCode functionKey(int number, int mods) {
  if (number < 1 || number > 12) return {};
  uint8_t shift = biosShift(mods);
  // F1 to F10 have consecutive codes for each modifier, F11 and F12 a later block: Ctrl-F3 is 0x5E
  // + 2 = 0x60, Ctrl-F12 is 0x89 + 1 = 0x8A.
  if (number <= 10) {
    int base = (mods & kModAlt) ? 0x68 : (mods & kModCtrl) ? 0x5E : (mods & kModShift) ? 0x54 : 0x3B;
    return make(static_cast<uint8_t>(base + number - 1), 0, shift);
  }
  int base = (mods & kModAlt) ? 0x8B : (mods & kModCtrl) ? 0x89 : (mods & kModShift) ? 0x87 : 0x85;
  return make(static_cast<uint8_t>(base + number - 11), 0, shift);
}

Decoded decodeKey(const char* data, size_t size, bool final) {
  for (const Extra& e : g_extra) {
    size_t n = e.sequence.size();
    if (size >= n && std::memcmp(data, e.sequence.data(), n) == 0) return key(n, e.key);
    // The bytes may still grow into this sequence, so they wait; once final is set they go to the
    // built-in rules.
    if (size < n && !final && std::memcmp(data, e.sequence.data(), size) == 0) return needMore();
  }
  uint8_t b = static_cast<uint8_t>(data[0]);
  if (b == kEsc) {
    if (size == 1) return final ? key(1, charKey(0x1B)) : needMore();
    char next = data[1];
    if (next == '[' || next == 'O') return decodeSequence(data, size, final);
    if (next == kEsc) {
      // Esc, then perhaps a sequence sent with Alt (ESC ESC [ A).
      if (size == 2 && !final) return needMore();
      // The inner sequence starts at the second Esc, so one byte is added to its length: ESC [ A
      // after an Esc is Alt-Up, four bytes in all.
      if (size > 2 && (data[2] == '[' || data[2] == 'O')) {
        Decoded inner = decodeSequence(data + 1, size - 1, final);
        if (inner.kind == Decode::Key) return key(inner.length + 1, withAlt(inner.key));
        if (inner.kind == Decode::NeedMore) return inner;
      }
      // Only the first Esc is consumed; the second is decoded by the next call.
      return key(1, charKey(0x1B));
    }
    // Esc before another byte is Alt, so ESC x gives Alt-X with length 2. The byte after it is no
    // Esc here, so the recursion goes one level deep.
    Decoded inner = decodeKey(data + 1, size - 1, final);
    if (inner.kind != Decode::Key) return inner.kind == Decode::NeedMore ? inner : skip(inner.length + 1);
    return key(inner.length + 1, withAlt(inner.key));
  }
  if (b < 0x80) return key(1, charKey(b));
  auto meta = [](uint32_t c) { return withAlt(charKey(static_cast<uint8_t>(c & 0x7F))); };
  // UTF-8: the character if code page 437 has it.
  size_t need = (b & 0xE0) == 0xC0 ? 2 : (b & 0xF0) == 0xE0 ? 3 : (b & 0xF8) == 0xF0 ? 4 : 1;
  bool continues = true;  // the bytes so far can be the start of the character
  for (size_t i = 1; i < std::min(need, size); ++i) continues = continues && (data[i] & 0xC0) == 0x80;
  // A lone meta byte such as 0xE1 looks like the start of a three-byte character, so it is held
  // until more bytes come or final is set; then it is Alt-A.
  if (size < need && !final && continues) return needMore();
  std::string text(data, std::min(need, size));
  size_t pos = 0;
  int32_t cp = size < need || !continues ? -1 : decodeUtf8(text, pos);
  if (cp < 0) return g_meta ? key(1, meta(b)) : skip(size < need ? size : 1);  // a meta byte
  // While meta is on, this range cannot be typed as characters: é (U+00E9) becomes Alt-I. Higher
  // code points go on to the code page lookup.
  if (g_meta && cp <= 0xFF) return key(pos, meta(static_cast<uint32_t>(cp)));
  int ch = unicodeToCp437(static_cast<uint32_t>(cp));
  if (ch < 0x80) return skip(pos);  // pictures of controls are not typed
  return key(pos, make(0, static_cast<uint8_t>(ch)));
}

void addKeySequence(const std::string& sequence, KeyCode k) {
  if (sequence.size() < 2) return;  // single bytes keep their own meaning
  g_extra.push_back(Extra{sequence, k});
}

void clearKeySequences() { g_extra.clear(); }

}  // namespace host
