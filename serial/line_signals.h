// Line signals and modem control on the open port: DTR, RTS, CTS, DSR, carrier detect,
// break, modem strings ("^X" control codes, "~" pauses), modem replies and hang-up.
#pragma once
#include <cstdint>

#include "serial/uart_driver.h"

int carrierDetect();
int ctsOn();
int dsrOn();
int dtrOn();
void setDtr(bool on);
void setRts(bool on);
void setBreak(bool on);
void clearRemoteXoff();

// Collects the modem's reply into the 19-character window, newest at the right end.
const char* readResponseLine(bool clear);
void sendLiteralString(const char* text);
void sendModemString(const char* text);
void sendModemCommand(const char* text);
// 1 when carrier is gone afterwards, 0 when it is still on.
int hangUp(const char* hangUpString, const char* attentionString, bool useDtr);

struct ConfigRecord;
// Opens the port with the settings and sends the initialisation string: 1 open, 0 failed.
int initializeModem(PortSettings& settings, const ConfigRecord& config);
