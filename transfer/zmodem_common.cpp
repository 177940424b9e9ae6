/*
 * Steps shared by the sending and receiving sessions, covering cancelling, the attention string,
 * the whole-file sum and the check type shown, built on the frame layer's link and line.
 */
#include "pc/clock.h"
#include "serial/line_signals.h"
#include "transfer/crc.h"
#include "transfer/transfer_line.h"
#include "transfer/transfer_status.h"
#include "transfer/zmodem.h"
#include "transfer/zmodem_frame.h"

void abortZmodem() {
  sendRaw(reinterpret_cast<const uint8_t*>("**"), 2);
  sendCancelSequence();
  const uint8_t tail[] = {0x08, 0x08, 0x00};
  sendRaw(tail, 3);
  // sendRaw does not wait by itself, so the cancel is given time to leave here.
  zmodemLineIo().waitIdle();
}

void sendAttention() {
  const ZmodemLink& link = zmodemLink();
  for (uint8_t b : link.attention) {
    if (b == 0) break;
    if (b == 0xDD) {
      setBreak(true);
      pc::delayMs(1500);
      setBreak(false);
    } else if (b == 0xDE) {
      pc::delayMs(1000);
    } else {
      sendRawByte(b);
    }
  }
}

uint32_t fileCrc32(TransferFile* file) {
  seekTransferFile(file, 0);
  uint32_t crc = 0xFFFFFFFF;
  uint8_t buffer[1024];
  for (int n; (n = readTransferBlock(file, buffer, sizeof buffer)) > 0;)
    for (int i = 0; i < n; ++i) crc = crc32Update(buffer[i], crc);
  // An empty file yields the untouched register, 0xFFFFFFFF.
  seekTransferFile(file, 0);
  return crc;
}

int zmodemCheckType() { return zmodemLink().useCrc32 ? kCheckCrc32 : kCheckCrc16; }
