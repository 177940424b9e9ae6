// Protocol numbers, their names, and the protocol pick list offered by the transfer
// prompts and the phone-entry editor.
#pragma once

struct ConfigRecord;

// Direction of a transfer.
enum : int { kDirectionSend = 0, kDirectionReceive = 1 };

// Protocols 0..7 are built in; 100..105 are the external protocol slots 1..6.
enum : int {
  kProtocolAscii = 0, kProtocolSealink = 1, kProtocolXmodem = 2, kProtocolXmodem1k = 3,
  kProtocolYmodem = 4, kProtocolYmodemG = 5, kProtocolZmodem = 6, kProtocolKermit = 7,
};
constexpr int kBuiltInProtocols = 8;
constexpr int kFirstExternalProtocol = 100, kLastExternalProtocol = 105;

// The built-in protocols' names, NUL-filled to 18 bytes, in protocol-number order.
extern const char protocolNames[kBuiltInProtocols][18];

// The name shown for a protocol number: a built-in name, the external slot's name
// (blank-padded as stored) for 100..105, or "" for other numbers.
const char* protocolName(int protocol, const ConfigRecord& config);

// The protocol pick list at (57,3) with the caller's title, starting on `current`
// (-1: the first item). The chosen protocol number, or -1 for Quit/None and Esc.
int pickProtocol(const char* title, int current, const ConfigRecord& config);
