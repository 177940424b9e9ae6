/*
 * Turns the scan code of an extended key into the bytes the remote receives, using one constant
 * table per emulation. Each public function only picks a table; the search and the sending are
 * shared, and the bytes leave through remoteSendString or remoteSendByte. Nothing is remembered
 * between keys, so calls may come in any order.
 */
#include "terminal/keymaps.h"

#include <span>

#include "terminal/remote_output.h"
#include "terminal/vt.h"

namespace {

// A key sends its text with sendString, or, when it has none, the single byte.
struct KeyEntry {
  // Must be unique within a table, since the search stops at the first match; the rows need no
  // order.
  uint8_t scanCode;
  const char* text;
  // Read only when text is nullptr, so the 0 in the other rows is never sent.
  uint8_t byte;
};

constexpr KeyEntry kAnsiKeys[] = {
    {0x47, "\x1b[H", 0}, {0x48, "\x1b[A", 0}, {0x4B, "\x1b[D", 0},  {0x4D, "\x1b[C", 0},
    {0x4F, "\x1b[K", 0}, {0x50, "\x1b[B", 0}, {0x53, nullptr, 127}, {0x77, "\x1b[2J", 0},
};

// VT-52: PF keys follow Esc directly, keypad keys use "?".
constexpr KeyEntry kVt52Keys[] = {
    {0x47, "\x1bH", 0},   {0x48, "\x1b" "A", 0}, {0x4B, "\x1b" "D", 0}, {0x4D, "\x1b" "C", 0},
    {0x4F, "\x1bK", 0},   {0x50, "\x1b" "B", 0}, {0x53, nullptr, 127},  {0x54, "\x1bP", 0},
    {0x55, "\x1bQ", 0},   {0x56, "\x1bR", 0},    {0x57, "\x1bS", 0},    {0x58, "\x1b?m", 0},
    {0x59, "\x1b?l", 0},  {0x5A, "\x1b?n", 0},   {0x5B, "\x1b?M", 0},   {0x68, "\x1b?q", 0},
    {0x69, "\x1b?r", 0},  {0x6A, "\x1b?s", 0},   {0x6B, "\x1b?t", 0},   {0x6C, "\x1b?u", 0},
    {0x6D, "\x1b?v", 0},  {0x6E, "\x1b?w", 0},   {0x6F, "\x1b?x", 0},   {0x70, "\x1b?y", 0},
    {0x71, "\x1b?p", 0},  {0x77, "\x1b" "2J", 0},
};

// VT-100: cursor and editing keys add "[", PF and keypad keys use "O".
constexpr KeyEntry kVt100Keys[] = {
    {0x47, "\x1b[H", 0},  {0x48, "\x1b[A", 0},  {0x4B, "\x1b[D", 0},  {0x4D, "\x1b[C", 0},
    {0x4F, "\x1b[K", 0},  {0x50, "\x1b[B", 0},  {0x53, nullptr, 127}, {0x54, "\x1bOP", 0},
    {0x55, "\x1bOQ", 0},  {0x56, "\x1bOR", 0},  {0x57, "\x1bOS", 0},  {0x58, "\x1bOm", 0},
    {0x59, "\x1bOl", 0},  {0x5A, "\x1bOn", 0},  {0x5B, "\x1bOM", 0},  {0x68, "\x1bOq", 0},
    {0x69, "\x1bOr", 0},  {0x6A, "\x1bOs", 0},  {0x6B, "\x1bOt", 0},  {0x6C, "\x1bOu", 0},
    {0x6D, "\x1bOv", 0},  {0x6E, "\x1bOw", 0},  {0x6F, "\x1bOx", 0},  {0x70, "\x1bOy", 0},
    {0x71, "\x1bOp", 0},  {0x77, "\x1b[2J", 0},
};

// Where a hex digit follows Esc the literal is split: "\x1b1" would be read as the one escape
// 0x1B1, too big for a char, while "\x1b" "1" gives the bytes 1B 31.
constexpr KeyEntry kType4Keys[] = {
    {0x0F, "\x1b\t", 0},   {0x47, nullptr, 8},    {0x48, "\x1bOA", 0},     {0x4B, "\x1bOD", 0},
    {0x4D, "\x1bOC", 0},   {0x50, "\x1bOB", 0},   {0x4F, "\x1b\x7f", 0},   {0x52, "\x1bOn", 0},
    {0x53, nullptr, 127},  {0x54, "\x1b" "1", 0}, {0x55, "\x1b" "2", 0},   {0x56, "\x1b" "3", 0},
    {0x57, "\x1b" "4", 0}, {0x58, "\x1b" "5", 0}, {0x59, "\x1b" "6", 0},   {0x5A, "\x1b" "7", 0},
    {0x5B, "\x1b" "8", 0}, {0x5C, "\x1b" "9", 0}, {0x5D, "\x1b" "0", 0},   {0x5E, "\x1b,", 0},
    {0x5F, "\x1b.", 0},    {0x60, "\x1b/", 0},    {0x68, "\x1b!", 0},      {0x69, "\x1b@", 0},
    {0x6A, "\x1b#", 0},    {0x6B, "\x1b$", 0},    {0x6C, "\x1b%", 0},      {0x6D, "\x1b^", 0},
    {0x6E, "\x1b&", 0},    {0x6F, "\x1b*", 0},    {0x70, "\x1b(", 0},      {0x71, "\x1b)", 0},
    {0x73, "\x1bOD\x7f", 0}, {0x75, nullptr, 10}, {0x77, "\x1bOM", 0},     {0x87, "\x1b-", 0},
    {0x88, "\x1b=", 0},    {0x8B, "\x1b_", 0},    {0x8C, "\x1b+", 0},
};

void sendFromMap(std::span<const KeyEntry> map, uint8_t scanCode) {
  for (const KeyEntry& key : map) {
    if (key.scanCode != scanCode) continue;
    // Tests the pointer, not the length: 0x47 has nullptr in kType4Keys and sends the byte 8,
    // while in kAnsiKeys it sends Esc [ H.
    if (key.text)
      remoteSendString(key.text);
    else
      remoteSendByte(key.byte);
    return;
  }
}

}  // namespace

void ansiKey(uint8_t scanCode) { sendFromMap(kAnsiKeys, scanCode); }

// Any mode other than kVt100Mode takes the VT-52 table: scan code 0x48 sends Esc [ A in VT-100
// mode and Esc A otherwise.
void vtKey(uint8_t scanCode, int mode) {
  sendFromMap(mode == kVt100Mode ? std::span<const KeyEntry>(kVt100Keys) : kVt52Keys, scanCode);
}

void type4Key(uint8_t scanCode) { sendFromMap(kType4Keys, scanCode); }
