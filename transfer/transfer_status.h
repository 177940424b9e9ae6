// Transfer status codes and their messages, and the names of the error-correction kinds.
// Protocols use negative codes for errors and fatal ends and positive codes for
// progress; a negative code shows the message of its absolute value.
#pragma once

enum : int {
  kStatusNone = 0,
  kStatusReceiving = 1,          // "Receiving File"
  kStatusSending = 2,            // "Sending File"
  kStatusWaitingNak = 3,         // "Waiting for NAK"
  kStatusReceivedNak = 4,        // "Received NAK"
  kStatusWaitingAck = 5,         // "Waiting for ACK"
  kStatusReceivedAck = 6,        // "Received ACK"
  kStatusWaitingResponse = 7,    // "Waiting for Response..."
  kStatusWaitingFile = 8,        // "Waiting For File..."
  kStatusGettingHeader = 9,      // "Getting File Header"
  kStatusEndOfFile = 10,         // "End of File..."
  kStatusEndOfTransfer = 11,     // "End of File Transfer"
  kStatusCrcError = 12,          // "CRC Error"
  kStatusLostCarrier = 13,       // "Lost Carrier Signal"
  kStatusPositionError = 14,     // "File Position Error"
  kStatusRemoteSkipped = 15,     // "Remote Skipped File"
  kStatusFatalError = 16,        // "Fatal Error Occured"
  kStatusReceiverCancelled = 17, // "Receiver Cancelled Transfer"
  kStatusSenderCancelled = 18,   // "Sender Cancelled Transfer"
  kStatusYouCancelled = 19,      // "You Cancelled Transfer"
  kStatusTooManyErrors = 20,     // "Too Many Errors, Xfer Cancelled"
  kStatusFileError = 21,         // "File Read-Write Error"
  kStatusTimeoutRetry = 22,      // "Timeout - Retrying Packet"
  kStatusBlockCheckFailed = 23,  // "Block Check Failed"
};
constexpr int kStatusCount = 24;

// The message of |status|, blank-filled to 31 characters (31 blanks for 0 and for codes
// outside the table).
const char* transferStatusText(int status);

// Check types shown after "Error Correction:".
enum : int { kCheckNone = 0, kCheckSum = 1, kCheckCrc16 = 2, kCheckCrc32 = 3 };
// "None", "Check Sum", "CRC - 16", "CRC - 32", blank-filled to 9 characters.
const char* checkTypeName(int checkType);
