// The one entry point of every file transfer (placeholder: the transfer dispatcher
// replaces this file; until then no protocol runs and the call is only noted).
#pragma once
#include <string>

#include "common/config_record.h"

enum : int { kDirectionSend = 0, kDirectionReceive = 1 };
enum : int { kProtocolZmodem = 6 };

// path: a writable buffer of at least 256 bytes. 1 when the transfer succeeded.
int runTransfer(int direction, int protocol, char* path, ConfigRecord& config);

struct TransferCall {
  int direction, protocol;
  std::string path;
};
// How often it was called, and the last call.
int transferCalls();
const TransferCall& lastTransferCall();
void clearTransferCalls();
