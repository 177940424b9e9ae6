/*
 * Hands a transfer to an outside program and acts as the bridge between it and the serial line.
 * runExternalProtocol picks the slot's program and builds its arguments, then passes a Launch
 * through runOutsideProgram to launch, which starts the program and stays in relay until it ends.
 * The program's exit status travels back from relay through launch; -1 stands for a start that
 * failed.
 */
#include "transfer/external_protocol.h"

#include <cstdio>
#include <cstring>

#include "pc/idle.h"
#include "pc/dos.h"
#include "serial/uart_driver.h"
#include "shell/session_state.h"
#include "transfer/dispatcher.h"
#include "services/dos_command.h"
#include "ui/message_box.h"
#include "services/strings.h"

namespace {

bool hasWildcard(const char* name) { return std::strpbrk(name, "*?") != nullptr; }

// The part of a DOS path up to and including its last "\", "/" or ":".
std::string directoryPart(const std::string& path) {
  // "C:\UP\A.ZIP" gives "C:\UP\", "C:A.ZIP" gives "C:", and a bare name gives an empty string.
  size_t cut = path.find_last_of("\\/:");
  return cut == std::string::npos ? "" : path.substr(0, cut + 1);
}

// Moves bytes both ways between the serial line and the program until it has ended
// and everything it wrote is on the line.
int relay() {
  int status = -1;
  while (true) {
    pc::dos::serviceExternalProgram();
    bool moved = false;
    int c;
    // Room is tested before readByte, because a byte taken from the line could not be put back if
    // the program had no space for it.
    while (pc::dos::externalProgramRoom() > 0 && (c = readByte()) >= 0) {
      pc::dos::externalProgramWrite(static_cast<uint8_t>(c));
      moved = true;
    }
    while (transmitCount() < kRingSize - 1 && (c = pc::dos::externalProgramRead()) >= 0) {
      queueByte(static_cast<uint8_t>(c));
      moved = true;
    }
    pumpTransmit();
    if (pc::dos::externalProgramFinished(status)) break;
    // Waiting only after a pass that moved nothing keeps a busy transfer from being slowed down.
    if (!moved) pc::idleWait();
  }
  waitTransmitterIdle();
  return status;
}

struct Launch {
  std::string program;
  std::vector<std::string> args;
};

int launch(void* data) {
  Launch& l = *static_cast<Launch*>(data);
  std::string error;
  if (!pc::dos::startExternalProgram(l.program, l.args, error)) {
    pc::dos::stopExternalProgram();
    return -1;
  }
  int status = relay();
  pc::dos::stopExternalProgram();
  return status;
}

}  // namespace

std::vector<std::string> externalProtocolArguments(const char* path, int portIndex,
                                                   uint32_t lineSpeed) {
  std::vector<std::string> args{std::to_string(portIndex), std::to_string(lineSpeed)};
  std::string name = trimBoth(path);
  std::string directory = directoryPart(name);
  // Only the part after the directory is tested. A search result is a bare name, so the directory
  // is put in front again. A pattern without matches is itself passed on as one argument.
  if (hasWildcard(name.c_str() + directory.size())) {
    pc::dos::FindData found;
    size_t before = args.size();
    for (int rc = pc::dos::findFirst(name, pc::dos::kAttrArchive, found); rc == 0;
         rc = pc::dos::findNext(found))
      args.push_back(pc::dos::externalArgumentPath(directory + found.name));
    if (args.size() > before) return args;
  }
  args.push_back(pc::dos::externalArgumentPath(name));
  return args;
}

int runExternalProtocol(char* path, int protocol, int portIndex, uint32_t lineSpeed,
                        int direction, ConfigRecord& config) {
  if (protocol < kFirstExternalProtocol || protocol > kLastExternalProtocol) return -1;
  const ExternalProtocol& slot = config.externalProtocols[protocol - kFirstExternalProtocol];
  char name[kTextBufferSize];
  std::snprintf(name, sizeof name, "%s",
                trimBoth(direction == kDirectionSend ? slot.uploadBatch : slot.downloadBatch));
  Launch l;
  if (name[0] != 0) {
    l.program = pc::dos::findExternalProgram(name, programDir());
  }
  // Empty both when the slot names no program and when the search finds none; the message tells
  // the two apart.
  if (l.program.empty()) {
    char text[kTextBufferSize + 32];
    std::snprintf(text, sizeof text, "Cannot run %s", name[0] ? name : "(no program set)");
    showError(text);
    return -1;
  }
  l.args = externalProtocolArguments(path, portIndex, lineSpeed);
  return runOutsideProgram(startAttribute(), "", launch, &l);
}
