/*
 * Turns status codes and check types into fixed-width texts by table lookup. The code is the
 * index, so a new status needs its text at the same position and a larger kStatusCount.
 */
#include "transfer/transfer_status.h"

namespace {

// Filled to 31 characters, so a shorter message overwrites a longer one completely.
constexpr const char* kMessages[kStatusCount] = {
    "                               ", "Receiving File                 ",
    "Sending File                   ", "Waiting for NAK                ",
    "Received NAK                   ", "Waiting for ACK                ",
    "Received ACK                   ", "Waiting for Response...        ",
    "Waiting For File...            ", "Getting File Header            ",
    "End of File...                 ", "End of File Transfer           ",
    "CRC Error                      ", "Lost Carrier Signal            ",
    "File Position Error            ", "Remote Skipped File            ",
    "Fatal Error Occured            ", "Receiver Cancelled Transfer    ",
    "Sender Cancelled Transfer      ", "You Cancelled Transfer         ",
    "Too Many Errors, Xfer Cancelled", "File Read-Write Error          ",
    "Timeout - Retrying Packet      ", "Block Check Failed             ",
};

// Equal widths let a shorter name cover a longer one when redrawn.
constexpr const char* kCheckNames[4] = {"None     ", "Check Sum", "CRC - 16 ", "CRC - 32 "};

}  // namespace

const char* transferStatusText(int status) {
  int code = status < 0 ? -status : status;
  // -13 and 13 both give the lost-carrier text; 24 lies past the table and gives blanks instead of
  // reading beyond it.
  return code < kStatusCount ? kMessages[code] : kMessages[0];
}

const char* checkTypeName(int checkType) {
  // Values outside 0 to 3 show as "None".
  return checkType >= 0 && checkType < 4 ? kCheckNames[checkType] : kCheckNames[0];
}
