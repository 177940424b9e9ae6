/*
 * Puts a directory record into its starting state: the whole record is zeroed, then text fields
 * are blank-padded and the settings assigned.
 */
#include <cstring>

#include "common/padded_text.h"
#include "common/phone_entry.h"

void setPhoneEntryDefaults(PhoneEntry& entry) {
  std::memset(&entry, 0, sizeof entry);
  entry.formatByte = 6;
  entry.callCount = 0;
  setPaddedText(entry.name, "");
  setPaddedText(entry.number, "");
  entry.baudIndex = 2;
  entry.dataBits = 8;
  entry.parityIndex = 0;
  entry.stopBits = 1;
  setPaddedText(entry.scriptName, "");
  entry.terminalType = 1;
  entry.defaultProtocol = 0;
  entry.addLfAfterCr = 0;
  entry.reserved71 = 1;
  entry.localEcho = 0;
  entry.stripHighBits = 0;
  entry.destructiveBackspace = 1;
  entry.backspaceSendsBs = 1;
  entry.dialPrefixIndex = 0;
  setPaddedText(entry.logonName, "Your Name^M");
  // The ten characters of this text fill the field exactly; "^M" is stored as two ordinary
  // characters.
  setPaddedText(entry.password, "Password^M");
  setPaddedText(entry.lastCallDate, "00/00/00");
  setPaddedText(entry.lastCallTime, "00:00");
  setPaddedText(entry.reserved124, "");
}
