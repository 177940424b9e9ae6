#include "transfer/external_protocol.h"

#include <cstdio>
#include <cstring>

#include "host/external_program.h"
#include "pc/device.h"
#include "pc/dos.h"
#include "serial/uart_driver.h"
#include "shell/session_state.h"
#include "transfer/dispatcher.h"
#include "ui/dos_command.h"
#include "ui/message_box.h"
#include "ui/strings.h"

namespace {

bool hasWildcard(const char* name) { return std::strpbrk(name, "*?") != nullptr; }

// The part of a DOS path up to and including its last "\", "/" or ":".
std::string directoryPart(const std::string& path) {
  size_t cut = path.find_last_of("\\/:");
  return cut == std::string::npos ? "" : path.substr(0, cut + 1);
}

std::string hostPathOf(const std::string& dosPath) {
  std::string host = pc::dos::hostPath(dosPath);
  if (host.empty()) return dosPath;
  // A directory keeps its trailing separator, so the program sees it as one.
  char last = dosPath.empty() ? 0 : dosPath.back();
  if ((last == '\\' || last == '/') && host.back() != '/') host += '/';
  return host;
}

// Moves bytes both ways between the serial line and the program until it has ended
// and everything it wrote is on the line.
int relay() {
  int status = -1;
  while (true) {
    host::serviceExternalProgram();
    bool moved = false;
    int c;
    while (host::externalProgramRoom() > 0 && (c = readByte()) >= 0) {
      host::externalProgramWrite(static_cast<uint8_t>(c));
      moved = true;
    }
    while (transmitCount() < kRingSize - 1 && (c = host::externalProgramRead()) >= 0) {
      queueByte(static_cast<uint8_t>(c));
      moved = true;
    }
    pumpTransmit();
    if (host::externalProgramFinished(status)) break;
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
  if (!host::startExternalProgram(l.program, l.args, pc::dos::hostCurrentDirectory(), error)) {
    host::stopExternalProgram();
    return -1;
  }
  int status = relay();
  host::stopExternalProgram();
  return status;
}

}  // namespace

std::vector<std::string> externalProtocolArguments(const char* path, int portIndex,
                                                   uint32_t lineSpeed) {
  std::vector<std::string> args{std::to_string(portIndex), std::to_string(lineSpeed)};
  std::string name = trimBoth(path);
  std::string directory = directoryPart(name);
  if (hasWildcard(name.c_str() + directory.size())) {
    pc::dos::FindData found;
    size_t before = args.size();
    for (int rc = pc::dos::findFirst(name, pc::dos::kAttrArchive, found); rc == 0;
         rc = pc::dos::findNext(found))
      args.push_back(hostPathOf(directory + found.name));
    if (args.size() > before) return args;
  }
  args.push_back(hostPathOf(name));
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
    bool hasDirectory = std::strpbrk(name, "\\/:") != nullptr;
    l.program = host::findExternalProgram(hasDirectory ? pc::dos::hostPath(name) : name,
                                          hasDirectory ? "" : pc::dos::hostPath(programDir[0] ? programDir : "."));
  }
  if (l.program.empty()) {
    char text[kTextBufferSize + 32];
    std::snprintf(text, sizeof text, "Cannot run %s", name[0] ? name : "(no program set)");
    showError(text);
    return -1;
  }
  l.args = externalProtocolArguments(path, portIndex, lineSpeed);
  return runOutsideProgram(startAttribute, "", launch, &l);
}
