// Line wirings, and the tcp: line (a raw null-modem cable) against a loopback server.
#include <gtest/gtest.h>
#include <unistd.h>

#include "host/lines/lines.h"
#include "support/lines_loopback.h"

using namespace linetest;

TEST(LineFactory, RejectsBadWiringsWithAMessage) {
  // Starts non-empty to show that "none", a valid wiring without a line, clears the message. A
  // null line with an empty message is thus no error.
  std::string error = "stale";
  EXPECT_EQ(host::makeLine("none", error), nullptr);
  EXPECT_EQ(error, "");
  for (const char* wiring : {"", "bogus", "modem:", "modem:listen=", "modem:listen=abc",
                           "modem:listen=70000", "modem:speed=9600", "modem:listen=host.name:23",
                           "tcp:", "tcp:localhost", "tcp:localhost:0", "tcp:host:port",
                           "exec:", "tty:", "pty:x", "none:x"}) {
    error.clear();
    EXPECT_EQ(host::makeLine(wiring, error), nullptr) << wiring;
    EXPECT_FALSE(error.empty()) << wiring;
  }
  uint16_t port = unusedPort();
  // Kept in scope so that the port stays taken while the second wiring asks for it.
  auto first = host::makeLine("modem:listen=127.0.0.1:" + std::to_string(port), error);
  ASSERT_TRUE(first) << error;
  EXPECT_FALSE(host::makeLine("modem:listen=" + std::to_string(port), error));
  EXPECT_NE(error.find("cannot listen"), std::string::npos) << error;
}

TEST(TcpLine, IsARawCableWithCarrierWhileConnected) {
  TcpListener server;
  std::string error;
  auto line = host::makeLine("tcp:127.0.0.1:" + std::to_string(server.port()), error);
  ASSERT_TRUE(line) << error;
  line->setModemControl(true, true);
  LineDriver driver(*line);
  int peer = server.accept();
  ASSERT_GE(peer, 0);
  // The server's accept does not mean the line has noticed the connection yet, so carrier is
  // polled while the driver steps.
  for (int i = 0; i < 1000 && !(line->modemStatus() & pc::kDcd); ++i) driver.step(1000);
  EXPECT_TRUE(line->modemStatus() & pc::kDcd);

  std::string all = allByteValues();
  // Byte 255 is among these values, so the telnet rule of doubling it would show up here as a
  // changed stream.
  ASSERT_TRUE(driver.send(all));
  EXPECT_EQ(readBytes(peer, 256, driver), all);
  ASSERT_TRUE(writeAll(peer, all + "bye"));
  close(peer);
  // 256 byte values plus the 3 of "bye". The peer has already closed, so these come from what was
  // still in transit.
  ASSERT_TRUE(driver.waitForBytes(259));
  EXPECT_EQ(driver.take(), all + "bye");  // everything sent before the close arrives
  // Carrier may outlast the last byte, so its drop is polled as well.
  for (int i = 0; i < 1000 && (line->modemStatus() & pc::kDcd); ++i) driver.step(1000);
  EXPECT_FALSE(line->modemStatus() & pc::kDcd);

  // Making the line succeeds even with nobody listening on the port; the failed connection shows
  // only as carrier that stays low.
  auto refused = host::makeLine("tcp:127.0.0.1:" + std::to_string(unusedPort()), error);
  ASSERT_TRUE(refused);
  LineDriver idle(*refused);
  idle.run(50);
  EXPECT_FALSE(refused->modemStatus() & pc::kDcd);
}
