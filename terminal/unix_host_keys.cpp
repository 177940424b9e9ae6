#include "terminal/unix_host_keys.h"

namespace {

constexpr VTermModifier kShift = VTERM_MOD_SHIFT, kCtrl = VTERM_MOD_CTRL, kAlt = VTERM_MOD_ALT,
                        kNone = VTERM_MOD_NONE;

struct KeyScan {
  uint8_t scanCode;
  VTermKey key;
  VTermModifier modifiers;
};

// The cursor and editing keys: plain, with Ctrl and with Alt, as the BIOS tells them.
// PgUp and PgDn alone are the transfer commands, so only their Ctrl and Alt forms reach
// the host.
constexpr KeyScan kKeys[] = {
    {0x48, VTERM_KEY_UP, kNone},       {0x50, VTERM_KEY_DOWN, kNone},
    {0x4B, VTERM_KEY_LEFT, kNone},     {0x4D, VTERM_KEY_RIGHT, kNone},
    {0x47, VTERM_KEY_HOME, kNone},     {0x4F, VTERM_KEY_END, kNone},
    {0x52, VTERM_KEY_INS, kNone},      {0x53, VTERM_KEY_DEL, kNone},
    {0x8D, VTERM_KEY_UP, kCtrl},       {0x91, VTERM_KEY_DOWN, kCtrl},
    {0x73, VTERM_KEY_LEFT, kCtrl},     {0x74, VTERM_KEY_RIGHT, kCtrl},
    {0x77, VTERM_KEY_HOME, kCtrl},     {0x75, VTERM_KEY_END, kCtrl},
    {0x92, VTERM_KEY_INS, kCtrl},      {0x93, VTERM_KEY_DEL, kCtrl},
    {0x84, VTERM_KEY_PAGEUP, kCtrl},   {0x76, VTERM_KEY_PAGEDOWN, kCtrl},
    {0x98, VTERM_KEY_UP, kAlt},        {0xA0, VTERM_KEY_DOWN, kAlt},
    {0x9B, VTERM_KEY_LEFT, kAlt},      {0x9D, VTERM_KEY_RIGHT, kAlt},
    {0x97, VTERM_KEY_HOME, kAlt},      {0x9F, VTERM_KEY_END, kAlt},
    {0xA2, VTERM_KEY_INS, kAlt},       {0xA3, VTERM_KEY_DEL, kAlt},
    {0x99, VTERM_KEY_PAGEUP, kAlt},    {0xA1, VTERM_KEY_PAGEDOWN, kAlt},
    {0x0F, VTERM_KEY_TAB, kShift},     {0x94, VTERM_KEY_TAB, kCtrl},
    {0xA5, VTERM_KEY_TAB, kAlt},       {0x01, VTERM_KEY_ESCAPE, kAlt},
    {0x0E, VTERM_KEY_BACKSPACE, kAlt}, {0x1C, VTERM_KEY_ENTER, kAlt},
};

// Alt with a typing key that is no command: its character with the meta prefix.
struct AltCharacter {
  uint8_t scanCode;
  char character;
};
constexpr AltCharacter kAltCharacters[] = {
    {0x1A, '['}, {0x1B, ']'}, {0x27, ';'}, {0x28, '\''}, {0x29, '`'},
    {0x2B, '\\'}, {0x33, ','}, {0x34, '.'}, {0x35, '/'},
};
constexpr char kAltDigitRow[] = "1234567890-=";  // Alt-1 .. Alt-= are 0x78 .. 0x83

VTermKey function(int number) { return static_cast<VTermKey>(VTERM_KEY_FUNCTION(number)); }

}  // namespace

HostKey hostKeyFor(uint8_t scan) {
  for (const KeyScan& k : kKeys)
    if (k.scanCode == scan) return {k.key, 0, k.modifiers};
  // F1..F10 in four blocks of ten: plain, Shift, Ctrl, Alt; F11 and F12 in pairs.
  if (scan >= 0x3B && scan <= 0x44) return {function(scan - 0x3B + 1), 0, kNone};
  if (scan >= 0x54 && scan <= 0x71) {
    static constexpr VTermModifier kBlocks[] = {kShift, kCtrl, kAlt};
    return {function((scan - 0x54) % 10 + 1), 0, kBlocks[(scan - 0x54) / 10]};
  }
  if (scan >= 0x85 && scan <= 0x8C) {
    static constexpr VTermModifier kPairs[] = {kNone, kShift, kCtrl, kAlt};
    return {function((scan - 0x85) % 2 + 11), 0, kPairs[(scan - 0x85) / 2]};
  }
  if (scan >= 0x78 && scan <= 0x83) return {VTERM_KEY_NONE, static_cast<uint8_t>(kAltDigitRow[scan - 0x78]), kAlt};
  for (const AltCharacter& a : kAltCharacters)
    if (a.scanCode == scan) return {VTERM_KEY_NONE, static_cast<uint8_t>(a.character), kAlt};
  return {};
}
