#include "transfer/dispatcher.h"

namespace {
int g_calls = 0;
TransferCall g_last{};
}  // namespace

int runTransfer(int direction, int protocol, char* path, ConfigRecord&) {
  ++g_calls;
  g_last = {direction, protocol, path ? path : ""};
  return 0;
}

int transferCalls() { return g_calls; }
const TransferCall& lastTransferCall() { return g_last; }
void clearTransferCalls() {
  g_calls = 0;
  g_last = {};
}
