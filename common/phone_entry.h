// One dialing-directory record: 174 bytes, identical in the phone file and in memory.
// Text fields are NUL-terminated and padded with blanks to their width.
#pragma once
#include <cstddef>
#include <cstdint>

#pragma pack(push, 1)
struct PhoneEntry {
  uint8_t formatByte;            // always 6
  uint16_t callCount;
  char name[26];                 // text 25
  char number[26];               // text 25
  uint8_t baudIndex;
  uint8_t dataBits;
  uint8_t parityIndex;           // 0 None, 1 Odd, 2 Even, 3 Mark, 4 Space
  uint8_t stopBits;
  char scriptName[9];            // text 8
  uint8_t terminalType;          // 0 TTY, 1 ANSI, 2 VT-52, 3 VT-100, 4, 5 XTERM
  uint8_t defaultProtocol;
  uint8_t addLfAfterCr;
  uint8_t reserved71;
  uint8_t localEcho;
  uint8_t stripHighBits;
  uint8_t destructiveBackspace;
  uint8_t backspaceSendsBs;
  uint8_t dialPrefixIndex;       // 0..2
  char logonName[21];            // text 20
  char password[11];             // text 10
  char lastCallDate[9];          // text 8, "YY/MM/DD"
  char lastCallTime[6];          // text 5, "%2d:%02d"
  char reserved124[50];          // text 49
};
#pragma pack(pop)

static_assert(sizeof(PhoneEntry) == 174);
static_assert(offsetof(PhoneEntry, formatByte) == 0);
static_assert(offsetof(PhoneEntry, callCount) == 1);
static_assert(offsetof(PhoneEntry, name) == 3);
static_assert(offsetof(PhoneEntry, number) == 29);
static_assert(offsetof(PhoneEntry, baudIndex) == 55);
static_assert(offsetof(PhoneEntry, dataBits) == 56);
static_assert(offsetof(PhoneEntry, parityIndex) == 57);
static_assert(offsetof(PhoneEntry, stopBits) == 58);
static_assert(offsetof(PhoneEntry, scriptName) == 59);
static_assert(offsetof(PhoneEntry, terminalType) == 68);
static_assert(offsetof(PhoneEntry, defaultProtocol) == 69);
static_assert(offsetof(PhoneEntry, addLfAfterCr) == 70);
static_assert(offsetof(PhoneEntry, reserved71) == 71);
static_assert(offsetof(PhoneEntry, localEcho) == 72);
static_assert(offsetof(PhoneEntry, stripHighBits) == 73);
static_assert(offsetof(PhoneEntry, destructiveBackspace) == 74);
static_assert(offsetof(PhoneEntry, backspaceSendsBs) == 75);
static_assert(offsetof(PhoneEntry, dialPrefixIndex) == 76);
static_assert(offsetof(PhoneEntry, logonName) == 77);
static_assert(offsetof(PhoneEntry, password) == 98);
static_assert(offsetof(PhoneEntry, lastCallDate) == 109);
static_assert(offsetof(PhoneEntry, lastCallTime) == 118);
static_assert(offsetof(PhoneEntry, reserved124) == 124);

// The shipped template entry (the configuration's defaultPhoneEntry).
void setPhoneEntryDefaults(PhoneEntry& entry);
