/*
 * Moves protocol bytes through the transmit ring and decides when a transfer must stop for local
 * reasons. The cancel sequence goes out through the same send routine, which reports no failure to
 * its caller.
 */
#include "transfer/transfer_line.h"

#include "serial/line_signals.h"
#include "serial/uart_driver.h"
#include "transfer/transfer_status.h"
#include "transfer/transfer_values.h"
#include "ui/keys.h"

void sendTransferBytes(const uint8_t* bytes, size_t count) {
  if (count == 0) return;
  for (size_t i = 0; i < count; ++i) {
    // A full ring is pumped out first; the byte is not dropped.
    if (!queueByte(bytes[i])) {
      pumpTransmit();
      // After one pump a still full ring ends the send: the remaining bytes are given up and
      // lastSentByte keeps its old value.
      if (!queueByte(bytes[i])) return;  // the line has stalled
    }
  }
  pumpTransmit();
  setLastSentByte(bytes[count - 1]);
}

void sendCancelSequence() {
  static constexpr uint8_t kSequence[16] = {0x18, 0x18, 0x18, 0x18, 0x18, 0x18, 0x18, 0x18,
                                            8, 8, 8, 8, 8, 8, 8, 8};
  sendTransferBytes(kSequence, sizeof kSequence);
  waitTransmitterIdle();
  purgeReceive();
}

bool checkTransferAbort(int count, int limit, int& status) {
  if (count > limit) {
    status = -kStatusTooManyErrors;
    return true;
  }
  if (!carrierDetect()) {
    status = -kStatusLostCarrier;
    return true;
  }
  while (keyPressed()) {
    int key = getKey();
    if (key == 0) {
      // Left in the queue, the scan code would be read as a key of its own, and a value of 27
      // would cancel the transfer.
      getKey();  // the scan code of an extended key
      continue;
    }
    if (key == 27) {
      status = -kStatusYouCancelled;
      return true;
    }
  }
  return false;
}
