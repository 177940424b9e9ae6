/*
 * Runs one file transfer from line setup to clean-up. runTransfer saves and changes the port,
 * copies the protocol settings into a context, then calls the routine that the protocol number and
 * direction select from a table of uniform function pointers. The undo steps follow that single
 * call whatever it returns, so a routine reports failure by its result and must come back
 * normally. The port settings and the record of the last call are shared state, so transfers
 * cannot overlap.
 */
#include "transfer/dispatcher.h"

#include <cstddef>
#include <cstdio>
#include <cstring>

#include "pc/clock.h"
#include "shell/session_state.h"
#include "transfer/ascii_transfer.h"
#include "transfer/external_protocol.h"
#include "transfer/kermit.h"
#include "transfer/status_window.h"
#include "transfer/transfer_status.h"
#include "transfer/transfer_values.h"
#include "transfer/sealink.h"
#include "transfer/xmodem.h"
#include "transfer/ymodem.h"
#include "transfer/zmodem.h"
#include "services/sound.h"
#include "services/strings.h"
#include "ui/window.h"

namespace {

int g_callCount = 0;
TransferCall g_lastCall{-1, -1, "", -1};

// A protocol that is not built into this program yet fails with a status.
int notAvailable(TransferContext&, char*) {
  showTransferStatus(0, kCheckNone, -kStatusFatalError);
  return 1;
}

struct ProtocolRoutines {
  TransferRoutine send;
  TransferRoutine receive;
};

// Protocol number -> its routines; each protocol plugs in on its own line.
constexpr ProtocolRoutines kBuiltIn[kBuiltInProtocols] = {
    // 0 ASCII
    {[](TransferContext& c, char* p) { return asciiUpload(c.ascii, p); }, [](TransferContext& c, char* p) { return asciiDownload(c.ascii, p); }},
    // 1 SEAlink-derived
    {[](TransferContext&, char* p) { return sealinkSend(p); }, [](TransferContext&, char* p) { return sealinkReceive(p); }},
    // 2 Xmodem
    {[](TransferContext&, char* p) { return xmodemSend(p, false); }, [](TransferContext&, char* p) { return xmodemReceive(p, false); }},
    // 3 1K-Xmodem
    {[](TransferContext&, char* p) { return xmodemSend(p, true); }, [](TransferContext&, char* p) { return xmodemReceive(p, true); }},
    // 4 Ymodem batch
    {[](TransferContext&, char* p) { return ymodemSend(p, false); }, [](TransferContext&, char* p) { return ymodemReceive(p, false); }},
    // 5 Ymodem-G batch
    {[](TransferContext&, char* p) { return ymodemSend(p, true); }, [](TransferContext&, char* p) { return ymodemReceive(p, true); }},
    // 6 Zmodem
    {zmodemSend, zmodemReceive},
    // 7 Kermit
    {[](TransferContext& c, char* p) { return kermitSend(c.kermit, p); }, [](TransferContext& c, char* p) { return kermitReceive(c.kermit, p); }},
};

// 100..105: the external protocol slots.
constexpr TransferRoutine kExternal = [](TransferContext& c, char* p) {
  return runExternalProtocol(p, c.protocol, c.savedPort.portIndex, currentLineSpeed(), c.direction, *c.config);
};

// A direction other than send means receive. A number in neither range gets notAvailable, so the
// result can be called without a null check.
TransferRoutine routineFor(int protocol, int direction) {
  if (protocol >= 0 && protocol < kBuiltInProtocols)
    return direction == kDirectionSend ? kBuiltIn[protocol].send : kBuiltIn[protocol].receive;
  if (protocol >= kFirstExternalProtocol && protocol <= kLastExternalProtocol) return kExternal;
  return notAvailable;
}

template <typename Settings>
Settings copyBlock(const ConfigRecord& config, size_t offset) {
  Settings settings;
  // memcpy needs no alignment, which matters because the ASCII and Kermit blocks start 19 bytes
  // apart, so one of them has an odd offset. The offset must be that of the block's first field.
  std::memcpy(&settings, reinterpret_cast<const uint8_t*>(&config) + offset, sizeof settings);
  return settings;
}

void trimInPlace(char* path) {
  // The second buffer keeps strcpy's source and destination apart even if trimBoth points into
  // path. Text is cut to kTextBufferSize - 1 characters.
  char trimmed[kTextBufferSize];
  std::snprintf(trimmed, sizeof trimmed, "%s", trimBoth(path));
  std::strcpy(path, trimmed);
}

}  // namespace

AsciiSettings asciiSettingsOf(const ConfigRecord& config) {
  return copyBlock<AsciiSettings>(config, offsetof(ConfigRecord, asciiStripHighBits));
}
KermitSettings kermitSettingsOf(const ConfigRecord& config) {
  return copyBlock<KermitSettings>(config, offsetof(ConfigRecord, kermitFileFormat));
}
ZmodemSettings zmodemSettingsOf(const ConfigRecord& config) {
  return copyBlock<ZmodemSettings>(config, offsetof(ConfigRecord, zmodemReceiveCrashRecovery));
}

int protocolAsksFileName(int protocol, const ConfigRecord& config) {
  if (protocol == kProtocolAscii || protocol == kProtocolXmodem || protocol == kProtocolXmodem1k) return 1;
  // Slots are counted from the first external number: 102 reads slot 2.
  if (protocol >= kFirstExternalProtocol && protocol <= kLastExternalProtocol)
    return config.externalProtocols[protocol - kFirstExternalProtocol].askFileName ? 1 : 0;
  return 0;
}

int runTransfer(int direction, int protocol, char* path, ConfigRecord& config) {
  TransferContext context{};
  context.direction = direction;
  context.config = &config;
  setWildcardRestart(true);

  // This copy must be taken before the format fields below are overwritten, since the restore at
  // the end relies on it.
  context.savedPort = currentPort();
  readPortParameters(currentPort());
  setCurrentLineSpeed(currentPort().baudIndex < 9 ? baudRates[currentPort().baudIndex] : 0);
  // In binary protocols the XON and XOFF values can occur as data, so the driver must not act on
  // them. The same test guards the restore: for ASCII, savedXonXoff stays 0 and must not be
  // written back.
  if (protocol != kProtocolAscii) {
    context.savedXonXoff = xonXoffEnabled();
    setXonXoffEnabled(0);
  }
  setLastSentByte(0);
  currentPort().dataBits = 8;
  currentPort().parity = 0;
  currentPort().stopBits = 1;
  setPortParameters(currentPort());
  trimInPlace(path);

  bool external = protocol >= kFirstExternalProtocol;
  bool localEchoUpload = protocol == kProtocolAscii && direction == kDirectionSend && config.asciiUploadLocalEcho;
  if (!external && !localEchoUpload) {
    openTransferWindow(protocolName(protocol, config), direction);
    context.windowOpen = 1;
  }

  // The context must be complete before the dispatch. The ASCII and Kermit entries hand on these
  // copies, so whatever a routine changes in them leaves config alone.
  context.protocol = static_cast<int16_t>(protocol);
  context.ascii = asciiSettingsOf(config);
  context.kermit = kermitSettingsOf(config);
  context.zmodem = zmodemSettingsOf(config);
  int result = routineFor(protocol, direction)(context, path);
  // Narrowed so that no failure turns into 0: 65536 would become 0 as int16_t but is stored as 1,
  // and so is -1. g_lastCall keeps the full value.
  context.result = static_cast<int16_t>(result >= 0 && result < 32768 ? result : 1);
  ++g_callCount;
  g_lastCall = {direction, protocol, path, result};
  if (protocol == kProtocolZmodem) resetReceivedTail();

  waitTransmitterIdle();  // the last reply leaves in the transfer's own format
  if (protocol != kProtocolAscii) setXonXoffEnabled(context.savedXonXoff);
  setPortParameters(context.savedPort);
  // setPortParameters is given the old values, and this puts them back in the shared settings too,
  // which were edited in place above.
  currentPort() = context.savedPort;

  if (config.noiseAfterTransfers) {
    if (context.result == 0) soundRising();
    else soundFalling();
  }
  if (context.windowOpen) {
    pc::delayMs(2000);
    closeTransferWindow();
  }
  cursorNormal();
  return context.result == 0 ? 1 : 0;
}

int transferCalls() { return g_callCount; }
const TransferCall& lastTransferCall() { return g_lastCall; }
void clearTransferCalls() {
  g_callCount = 0;
  g_lastCall = {-1, -1, "", -1};
}
