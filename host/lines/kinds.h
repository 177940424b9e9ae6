// Constructors of the line kinds, used by the factory in host/lines.cpp. Each returns
// nullptr with a message for the user when the line cannot be made.
#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "pc/backend/line.h"

namespace host {

std::unique_ptr<pc::Line> makeModemLine(const std::string& listenAddress, int listenPort,
                                        const std::string& dialTablePath, std::string& error);
std::unique_ptr<pc::Line> makeTcpLine(const std::string& host, uint16_t port,
                                      std::string& error);
std::unique_ptr<pc::Line> makeExecLine(const std::string& command, std::string& error);
std::unique_ptr<pc::Line> makePtyLine(std::string& error);
std::unique_ptr<pc::Line> makeTtyLine(const std::string& device,
                                      const std::string& lockDirectory, std::string& error);

}  // namespace host
