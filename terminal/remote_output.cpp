/*
 * Sends remote output through two replaceable function pointers, the serial driver's by default.
 */
#include "terminal/remote_output.h"

#include "serial/uart_driver.h"

namespace {

RemoteByteSink byteOut = sendByte;
RemoteTextSink textOut = sendString;

}  // namespace

void setRemoteSinks(RemoteByteSink byteSink, RemoteTextSink textSink) {
  // Neither pointer is ever null, so sending needs no test.
  byteOut = byteSink ? byteSink : sendByte;
  textOut = textSink ? textSink : sendString;
}

void remoteSendByte(uint8_t byte) { byteOut(byte); }
void remoteSendString(const char* text) { textOut(text); }
