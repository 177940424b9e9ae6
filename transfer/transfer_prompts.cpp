/*
 * Takes the user from a protocol choice to a running transfer: pick the protocol, prefill a path
 * buffer with the configured directory, ask for a name where needed, then hand the buffer to
 * runTransfer. Leaving the pick list or the name prompt shows a cancel message instead. The
 * guessed file name is shared state that links one prompt to the next.
 */
#include "transfer/transfer_prompts.h"

#include <cstdio>
#include <cstring>

#include "common/config_record.h"
#include "pc/dos.h"
#include "shell/session_state.h"
#include "transfer/dispatcher.h"
#include "transfer/protocol_list.h"
#include "ui/message_box.h"
#include "services/paths.h"
#include "ui/prompts.h"
#include "services/strings.h"

namespace {

constexpr int kNameLength = 60;
constexpr const char* kEnterName = "Enter a filename or <Esc> to Quit";

void cancelled(const char* text) { showInfo(text, 15, 1, 7, 2); }

// The buffer starts with the directory, normalised; with guessing on, the guess follows.
void startBuffer(char* buffer, const char* directory, bool guess) {
  std::snprintf(buffer, 256, "%s", normalizeDirectory(directory));
  if (guess) {
    size_t used = std::strlen(buffer);
    // The blanks that pad the stored guess are trimmed here, or they would end up inside the path
    // after the directory.
    std::snprintf(buffer + used, 256 - used, "%s", trimBoth(guessedFileName()));
  }
}

}  // namespace

void promptUpload(int defaultProtocol, ConfigRecord& config) {
  int protocol = pickProtocol("Up Load", defaultProtocol, config);
  char buffer[256] = {};
  bool go = false;
  // A negative protocol skips the whole name step, so go stays false and the cancel message
  // appears.
  if (protocol >= 0) {
    startBuffer(buffer, config.uploadDirectory, config.guessFileNames != 0);
    if (protocolAsksFileName(protocol, config)) {
      static constexpr int kExisting[] = {0};
      go = promptFileName(buffer, "Upload Filename", kEnterName, kNameLength, 1, kExisting) != 0;
    } else {
      go = promptFilePattern(buffer, "Upload Filename", "Enter filename (wildcards allowed) or <Esc> to Quit",
                             kNameLength) != 0;
    }
    // The name part, right-aligned in 13, is the next guess (also after Esc).
    char guess[14];
    // README is stored as seven blanks and README; a longer name is cut to its first 13
    // characters, which with the closing zero fill the 14 bytes.
    std::snprintf(guess, sizeof guess, "%13.13s", fileNamePart(buffer));
    setGuessedFileName(guess);
  }
  if (!go) {
    cancelled("Upload Cancelled");
    return;
  }
  runTransfer(kDirectionSend, protocol, buffer, config);
}

void promptDownload(int defaultProtocol, ConfigRecord& config) {
  int protocol = pickProtocol("Down Load", defaultProtocol, config);
  char buffer[256] = {};
  bool go = false;
  if (protocol >= 0) {
    bool asks = protocolAsksFileName(protocol, config) != 0;
    // When the protocol does not ask for a name, the buffer must hold the directory alone, so the
    // guess is left out.
    startBuffer(buffer, config.downloadDirectory, asks && config.guessFileNames != 0);
    if (asks) {
      // Unlike the upload list, this one also admits kErrNoEntry, since a file to be received need
      // not exist yet.
      static constexpr int kNewOrExisting[] = {0, pc::dos::kErrNoEntry};
      go = promptFileName(buffer, "Download Filename", kEnterName, kNameLength, 2, kNewOrExisting) != 0;
    } else {
      go = true;
    }
  }
  if (!go) {
    cancelled("Download Cancelled");
    return;
  }
  runTransfer(kDirectionReceive, protocol, buffer, config);
}
