// Keys as the BIOS reports them, and the decoder that turns the byte sequences of a
// terminal (xterm and its kin, the Linux console, rxvt) into them.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

namespace host {

struct KeyCode {
  uint8_t scan = 0;
  uint8_t character = 0;   // 0 for extended keys
  uint8_t shift = 0;       // BIOS shift flags held with the key (pc::kCtrl, pc::kAlt, ...)
  uint16_t bios() const { return static_cast<uint16_t>(scan << 8 | character); }
};

// Modifier bits as xterm counts them (its parameter minus 1).
constexpr int kModShift = 1, kModAlt = 2, kModCtrl = 4;

enum class NamedKey { Up, Down, Left, Right, Home, End, PgUp, PgDn, Ins, Del, Tab };

// An ordinary key producing the code page 437 character ch: letters, digits and
// punctuation with the scan code of their key, controls as Ctrl-letter, and the keys
// that type controls (Enter, Esc, BS, Tab). Characters of no key get scan code 0.
KeyCode charKey(uint8_t ch);
KeyCode altKey(uint8_t ascii);                 // Alt with the key that types ascii
KeyCode namedKey(NamedKey key, int mods);
KeyCode functionKey(int number, int mods);     // F1..F12

enum class Decode { Key, Skip, NeedMore };
struct Decoded {
  Decode kind;
  size_t length;   // bytes consumed (Key, Skip)
  KeyCode key;
};
// Decodes the key at the start of data (size > 0). `final` says no more bytes follow
// soon (the Esc timeout has passed): a lone Esc is then the Esc key and an unfinished
// sequence is taken for what it can be. Unknown sequences are skipped whole.
Decoded decodeKey(const char* data, size_t size, bool final);

// Meta characters: a byte 0x80..0xFF, or its UTF-8 form U+0080..U+00FF, as Alt with
// the key of its low seven bits (xterm's 8-bit input sends Alt-L as 0xEC, "ì" in a UTF-8
// locale). On by default; off, those are typed characters.
void setMetaCharacters(bool on);

// A command prefix for terminals that do not pass Alt: after the key typing `prefix`
// (a control character, 0 = none), the next key is read with Alt, and the prefix
// twice types the prefix once. armed carries the state between keys. False when the
// key is taken by the prefix and goes nowhere.
bool applyCommandPrefix(KeyCode& key, uint8_t prefix, bool& armed);
// The key with Alt held: Alt plus a letter, Alt-F1, Alt-arrows...
KeyCode withAlt(KeyCode key);

// Sequences the terminal description names (terminfo), tried before the built-in ones.
void addKeySequence(const std::string& sequence, KeyCode key);
void clearKeySequences();

}  // namespace host
