// The virtual modem, driven at the Line: commands and result codes, calls to loopback
// servers (raw and telnet), the escape, DTR, answering, and the dial table.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <netdb.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <fstream>
#include <thread>

#include "host/lines/dial_table.h"
#include "host/lines/modem.h"
#include "host/lines/lines.h"
#include "pc/terminal_name.h"
#include "support/lines_loopback.h"
#include "support/temp_dir.h"

using namespace linetest;

namespace {

const std::string kOk = "\r\nOK\r\n";

struct Modem {
  explicit Modem(const std::string& wiring = "modem", std::string dialTable = "") {
    std::string error;
    host::LineSettings settings;
    settings.dialTablePath = dialTable;
    line = host::makeLine(wiring, error, settings);
    EXPECT_TRUE(line) << error;
    driver = std::make_unique<LineDriver>(*line);
    line->setFormat(115200, 8, 'N', 1);
    line->setModemControl(true, true);
  }
  // Sends a command line and returns everything the modem said until it was quiet.
  std::string at(const std::string& text) {
    driver->send(text);
    driver->run(30);
    return driver->take();
  }
  bool dcd() { return line->modemStatus() & pc::kDcd; }
  // Dials number and returns the server's end of the call (-1 when it failed); what
  // the modem said up to CONNECT is taken away.
  int call(const std::string& number, TcpListener& server,
           const std::string& connect = "\r\nCONNECT 115200\r\n") {
    driver->send("ATDT" + number + "\r");
    if (!driver->waitFor(connect)) return -1;
    return server.accept();
  }

  std::unique_ptr<pc::Line> line;
  std::unique_ptr<LineDriver> driver;
};

}  // namespace

TEST(ModemCommands, RepliesToCommandLines) {
  struct Case {
    std::vector<std::string> lines;  // sent one after the other; the last one's reply counts
    std::string reply;
  } cases[] = {
      {{"AT\r"}, "AT\r" + kOk},
      {{"ATM1X4Q0V1S0=0S11=50&D2&C1S7=50\r"}, "ATM1X4Q0V1S0=0S11=50&D2&C1S7=50\r" + kOk},
      {{"at e1 v1 &c1\r"}, "at e1 v1 &c1\r" + kOk},
      {{"xyzAT\r"}, "xyzAT\r" + kOk},            // noise before AT is ignored
      {{"\r"}, "\r"},                             // the cancel string alone does nothing
      {{"ATX\b\r"}, "ATX\b\r" + kOk},             // backspace edits the line
      {{"ATE0\r", "AT\r"}, kOk},
      {{"ATV0\r", "AT\r"}, "AT\r0\r"},
      {{"ATV0\r", "ATFOO\r"}, "ATFOO\r4\r"},
      {{"ATQ1\r", "AT\r"}, "AT\r"},
      {{"ATX5\r"}, "ATX5\r\r\nERROR\r\n"},
      {{"ATS300=1\r"}, "ATS300=1\r\r\nERROR\r\n"},
      {{"ATS7?\r"}, "ATS7?\r\r\n050\r\n" + kOk},
      {{"ATS7=30S7?\r"}, "ATS7=30S7?\r\r\n030\r\n" + kOk},
      {{"ATS2=35\r", "ATZ\r", "ATS2?\r"}, "ATS2?\r\r\n043\r\n" + kOk},
      {{"ATE0\r", "ATZ\r", "AT\r"}, "AT\r" + kOk},  // Z restores echo
      {{"ATS0=2\r", "A/"}, "A/" + kOk},             // A/ repeats the last line
      {{"ATI\r"}, "ATI\r\r\nVortel virtual modem (TCP, telnet)\r\n" + kOk},
      {{"ATH0\r"}, "ATH0\r" + kOk},
      {{"ATO\r"}, "ATO\r\r\nNO CARRIER\r\n"},       // no call to return to
      {{"ATA\r"}, "ATA\r\r\nNO CARRIER\r\n"},       // nobody calling
      {{"ATDT\r"}, "ATDT\r\r\nNO CARRIER\r\n"},
      {{"ATDT5551234\r"}, "ATDT5551234\r\r\nNO CARRIER\r\n"},  // no dial table
      {{"ATDTbad!host\r"}, "ATDTbad!host\r\r\nNO CARRIER\r\n"},
      {{"ATDT127.0.0.1:99999\r"}, "ATDT127.0.0.1:99999\r\r\nNO CARRIER\r\n"},
  };
  for (const Case& c : cases) {
    Modem m;
    std::string reply;
    for (const std::string& l : c.lines) reply = m.at(l);
    EXPECT_EQ(reply, c.reply) << "after " << c.lines.back();
  }
}

TEST(ModemCommands, CarrierDetectFollowsAmpersandC) {
  Modem m;
  EXPECT_FALSE(m.dcd());
  EXPECT_TRUE(m.line->modemStatus() & pc::kCts);
  EXPECT_TRUE(m.line->modemStatus() & pc::kDsr);
  m.at("AT&C0\r");
  EXPECT_TRUE(m.dcd());
  m.at("AT&C1\r");
  EXPECT_FALSE(m.dcd());
}

TEST(ModemDial, FailedCallsGiveTheirResultCodes) {
  // A server that accepts nothing more: its queue is full, so a call never connects.
  TcpListener full(0);
  int filler = connectTo(full.port());
  usleep(50000);

  struct Case {
    std::string setup, number;
    std::string result;
  } cases[] = {
      {"AT\r", "127.0.0.1:" + std::to_string(unusedPort()), "BUSY"},
      {"ATX3\r", "127.0.0.1:" + std::to_string(unusedPort()), "BUSY"},
      {"ATX2\r", "127.0.0.1:" + std::to_string(unusedPort()), "NO CARRIER"},
      {"ATX0\r", "127.0.0.1:" + std::to_string(unusedPort()), "NO CARRIER"},
      {"ATS7=1\r", "127.0.0.1:" + std::to_string(full.port()), "NO CARRIER"},
      {"ATS7=1\r", "raw:127.0.0.1:" + std::to_string(full.port()), "NO CARRIER"},
  };
  for (const Case& c : cases) {
    Modem m;
    m.at(c.setup);
    m.driver->send("ATDT" + c.number + "\r");
    m.driver->run(20);
    m.driver->skip(1100000);  // past S7 for the unanswered calls
    ASSERT_TRUE(m.driver->waitFor("\r\n" + c.result + "\r\n")) << c.number << ": "
                                                                 << m.driver->received();
    EXPECT_FALSE(m.dcd());
  }
  {
    Modem m;  // numeric result code
    m.at("ATV0\r");
    m.driver->send("ATDT127.0.0.1:" + std::to_string(unusedPort()) + "\r");
    EXPECT_TRUE(m.driver->waitFor("\r7\r"));
  }
  {
    Modem m;  // a key pressed while dialling gives up the call
    m.driver->send("ATDT127.0.0.1:" + std::to_string(full.port()) + "\r");
    m.driver->run(50);
    m.driver->take();
    m.driver->send("\r");
    EXPECT_TRUE(m.driver->waitFor("\r\nNO CARRIER\r\n"));
    EXPECT_EQ(m.at("AT\r"), "AT\r" + kOk);
  }
  close(filler);
}

TEST(ModemDial, NetworkErrorsMapToResultCodes) {
  using host::ModemResult;
  using host::NetFailure;
  struct Case {
    NetFailure why;
    ModemResult result;
  } connectCases[] = {
      {host::classifyConnectError(ECONNREFUSED), ModemResult::Busy},
      {host::classifyConnectError(ENETUNREACH), ModemResult::NoDialtone},
      {host::classifyConnectError(EHOSTUNREACH), ModemResult::NoDialtone},
      {host::classifyConnectError(ENETDOWN), ModemResult::NoDialtone},
      {host::classifyConnectError(ETIMEDOUT), ModemResult::NoCarrier},
      {host::classifyResolveError(EAI_NONAME), ModemResult::NoCarrier},
      {host::classifyResolveError(EAI_FAIL), ModemResult::NoCarrier},
      {host::classifyResolveError(EAI_AGAIN), ModemResult::NoDialtone},
  };
  for (const Case& c : connectCases) EXPECT_EQ(host::resultForFailure(c.why), c.result);
}

TEST(ModemCall, RawCallIsByteExactBothWaysAndHoldsOffWhileRtsIsLow) {
  TcpListener server;
  Modem m;
  m.line->setFormat(57600, 8, 'N', 1);
  // A name, looked up off the program thread.
  int peer = m.call("raw:localhost:" + std::to_string(server.port()), server,
                    "\r\nCONNECT 57600\r\n");
  ASSERT_GE(peer, 0);
  EXPECT_TRUE(m.dcd());

  std::string all = allByteValues();
  ASSERT_TRUE(m.driver->send(all));
  EXPECT_EQ(readBytes(peer, 256, *m.driver), all);
  ASSERT_TRUE(writeAll(peer, all));
  ASSERT_TRUE(m.driver->waitForBytes(256));
  EXPECT_EQ(m.driver->take(), all);

  m.line->setModemControl(true, false);
  writeAll(peer, "held");
  m.driver->run(50);
  EXPECT_EQ(m.driver->received(), "");
  m.line->setModemControl(true, true);
  EXPECT_TRUE(m.driver->waitFor("held"));
  m.driver->take();

  close(peer);  // the far end hangs up
  EXPECT_TRUE(m.driver->waitFor("\r\nNO CARRIER\r\n"));
  EXPECT_FALSE(m.dcd());
  EXPECT_EQ(m.at("AT\r"), "AT\r" + kOk);
}

// The carrier counts only after S9 tenths of a second: until then no CONNECT and no
// carrier detect, and what the far end sent at once waits for the call to come up.
TEST(ModemCall, CarrierCountsAfterTheS9ResponseTime) {
  for (int s9 : {6, 0}) {
    TcpListener server;
    Modem m;
    ASSERT_EQ(m.at("ATS9=" + std::to_string(s9) + "\r"), "ATS9=" + std::to_string(s9) + "\r" + kOk);
    const std::string dial = "ATDTraw:127.0.0.1:" + std::to_string(server.port()) + "\r";
    m.driver->send(dial);
    int peer = server.accept();
    ASSERT_GE(peer, 0);
    ASSERT_TRUE(writeAll(peer, "hello"));
    m.driver->run(300);
    if (s9 > 0) {
      EXPECT_EQ(m.driver->received(), dial) << "S9=" << s9;
      EXPECT_FALSE(m.dcd());
    }
    EXPECT_TRUE(m.driver->waitFor(dial + "\r\nCONNECT 115200\r\nhello")) << "S9=" << s9 << ": " << m.driver->received();
    EXPECT_TRUE(m.dcd());
    close(peer);
  }
}

namespace {
std::string iac(std::initializer_list<int> bytes) {
  std::string s;
  for (int b : bytes) s.push_back(static_cast<char>(b));
  return s;
}
constexpr int IAC = 255, DONT = 254, DO = 253, WONT = 252, WILL = 251, SB = 250, SE = 240;
constexpr int BINARY = 0, ECHO = 1, SGA = 3, TTYPE = 24, NAWS = 31;

std::string doubledIac(const std::string& s) {
  std::string out;
  for (char c : s) {
    out.push_back(c);
    if (static_cast<uint8_t>(c) == IAC) out.push_back(c);
  }
  return out;
}
}  // namespace

TEST(ModemCall, TelnetNegotiatesBinaryAndIsByteExactBothWays) {
  TcpListener server;
  Modem m;
  int peer = m.call("127.0.0.1:" + std::to_string(server.port()), server);
  ASSERT_GE(peer, 0);
  std::string offer = iac({IAC, WILL, BINARY, IAC, DO, BINARY, IAC, DO, SGA});
  EXPECT_EQ(readBytes(peer, offer.size(), *m.driver), offer);

  // The server agrees, offers echo, and asks for options we refuse (its own window
  // size, a line mode).
  writeAll(peer, iac({IAC, DO, BINARY, IAC, WILL, BINARY, IAC, WILL, SGA, IAC, WILL, ECHO,
                      IAC, WILL, NAWS, IAC, DO, 34}));
  m.driver->run(30);
  std::string replies = iac({IAC, DO, ECHO, IAC, DONT, NAWS, IAC, WONT, 34});
  EXPECT_EQ(readBytes(peer, replies.size(), *m.driver), replies);
  EXPECT_EQ(m.driver->take(), "");  // negotiation is not data

  std::string all = allByteValues();
  ASSERT_TRUE(m.driver->send(all));
  EXPECT_EQ(readBytes(peer, 257, *m.driver), doubledIac(all));
  ASSERT_TRUE(writeAll(peer, doubledIac(all)));
  ASSERT_TRUE(m.driver->waitForBytes(256));
  EXPECT_EQ(m.driver->take(), all);
  m.line->setBreak(true);  // a break is the telnet BRK command
  m.line->setBreak(false);
  EXPECT_EQ(readBytes(peer, 2, *m.driver), iac({IAC, 243}));
  close(peer);
  EXPECT_TRUE(m.driver->waitFor("\r\nNO CARRIER\r\n"));
}

namespace {
const char* g_terminalName = "ANSI";
}  // namespace

// A BBS that detects the terminal: the type the program names at each question, and the
// PC's screen size once the window-size option is on.
TEST(ModemCall, TelnetTellsTerminalTypeAtEachQuestionAndTheWindowSize) {
  pc::setTerminalNameSource([] { return g_terminalName; });
  TcpListener server;
  Modem m;
  int peer = m.call("127.0.0.1:" + std::to_string(server.port()), server);
  ASSERT_GE(peer, 0);
  readBytes(peer, 9, *m.driver);
  const std::string send = iac({IAC, SB, TTYPE, 1, IAC, SE});
  // A question before the option is agreed gets no answer.
  writeAll(peer, send + iac({IAC, DO, TTYPE, IAC, DO, NAWS}) + send);
  std::string expect = iac({IAC, WILL, TTYPE, IAC, WILL, NAWS, IAC, SB, NAWS, 0, 80, 0, 25, IAC, SE,
                            IAC, SB, TTYPE, 0}) + "ANSI" + iac({IAC, SE});
  EXPECT_EQ(readBytes(peer, expect.size(), *m.driver), expect);

  struct Case {
    const char* name;
    std::string question;
    std::string answer;
  };
  const std::string is = iac({IAC, SB, TTYPE, 0}), se = iac({IAC, SE});
  const Case cases[] = {
      {"VT100", send, is + "VT100" + se},             // the type changed during the call
      {"VT52", iac({IAC, SB, TTYPE, 0, 'X', IAC, SE}) + send, is + "VT52" + se},  // an IS from it is no question
      {"DUMB", iac({IAC, SB, TTYPE, 1, 1, IAC, IAC, IAC, SE}) + send, is + "DUMB" + se},  // a long one neither
      {"A\xff" "B\x01", send, is + "A?B?" + se},          // no IAC or control goes out in a name
      {"", send, is + "UNKNOWN" + se},
  };
  for (const Case& c : cases) {
    g_terminalName = c.name;
    writeAll(peer, c.question);
    EXPECT_EQ(readBytes(peer, c.answer.size(), *m.driver), c.answer) << c.name;
  }
  const std::string longName(60, 'V');  // longer than a reply may be: cut
  g_terminalName = longName.c_str();
  writeAll(peer, send);
  std::string cut = is + std::string(40, 'V') + se;
  EXPECT_EQ(readBytes(peer, cut.size(), *m.driver), cut);
  m.driver->run(30);
  EXPECT_EQ(m.driver->take(), "");
  pc::setTerminalNameSource(nullptr);
  close(peer);
}

TEST(ModemCall, TelnetWithoutBinarySendsCrNulAndDropsNulAfterCr) {
  TcpListener server;
  Modem m;
  int peer = m.call("127.0.0.1:" + std::to_string(server.port()), server);
  ASSERT_GE(peer, 0);
  readBytes(peer, 9, *m.driver);
  writeAll(peer, iac({IAC, DONT, BINARY, IAC, WONT, BINARY}));
  m.driver->run(30);
  m.driver->take();
  m.driver->send(std::string("a\rb\xff", 4));
  EXPECT_EQ(readBytes(peer, 6, *m.driver), std::string("a\r\0b\xff\xff", 6));
  writeAll(peer, std::string("x\r\0y\r\nz", 7));
  ASSERT_TRUE(m.driver->waitForBytes(6));
  EXPECT_EQ(m.driver->take(), "x\ry\r\nz");
  close(peer);
}

TEST(ModemCall, EscapeWithGuardTimeOnlineAgainAndHangUp) {
  TcpListener server;
  Modem m;
  m.at("ATS12=5\r");  // guard time 100 ms
  int peer = m.call("raw:127.0.0.1:" + std::to_string(server.port()), server);
  ASSERT_GE(peer, 0);

  // Without the pauses the pluses are data.
  m.driver->send("a+++b");
  EXPECT_EQ(readBytes(peer, 5, *m.driver), "a+++b");
  // Two pluses and a pause too long for an escape: data as well.
  m.driver->skip(200000);
  m.driver->send("++");
  m.driver->skip(200000);
  EXPECT_EQ(readBytes(peer, 2, *m.driver), "++");

  m.driver->skip(200000);
  m.driver->send("+++");
  m.driver->run(20);
  EXPECT_EQ(m.driver->received(), "");
  m.driver->skip(200000);
  ASSERT_TRUE(m.driver->waitFor("\r\nOK\r\n"));
  EXPECT_TRUE(m.dcd());  // the call is still up
  EXPECT_EQ(readAvailable(peer), "");
  writeAll(peer, "while away");
  EXPECT_EQ(m.at("AT\r"), "AT\r" + kOk);  // far-end data waits meanwhile

  m.driver->send("ATO\r");
  ASSERT_TRUE(m.driver->waitFor("\r\nCONNECT 115200\r\nwhile away"));
  m.driver->take();
  m.driver->send("x");
  EXPECT_EQ(readBytes(peer, 1, *m.driver), "x");

  m.driver->skip(200000);
  m.driver->send("+++");
  m.driver->skip(200000);
  ASSERT_TRUE(m.driver->waitFor("\r\nOK\r\n"));
  EXPECT_EQ(m.at("ATH0\r"), "ATH0\r" + kOk);
  EXPECT_FALSE(m.dcd());
  EXPECT_TRUE(waitClosed(peer, *m.driver));
  close(peer);
}

TEST(ModemCall, DroppingDtrHangsUpWithAmpersandD2Only) {
  TcpListener server;
  for (bool d2 : {true, false}) {
    Modem m;
    m.at(d2 ? "AT&D2\r" : "AT&D0\r");
    int peer = m.call("raw:127.0.0.1:" + std::to_string(server.port()), server);
    ASSERT_GE(peer, 0);
    m.line->setModemControl(false, true);
    m.driver->run(30);
    if (d2) {
      EXPECT_EQ(m.driver->take(), "\r\nNO CARRIER\r\n");
      EXPECT_FALSE(m.dcd());
      EXPECT_TRUE(waitClosed(peer, *m.driver));
    } else {
      EXPECT_EQ(m.driver->take(), "");
      EXPECT_TRUE(m.dcd());
      m.driver->send("still here");
      EXPECT_EQ(readBytes(peer, 10, *m.driver), "still here");
    }
    close(peer);
  }
}

TEST(ModemAnswer, RingsAnswersWithAtaAndAutoAnswersAfterS0Rings) {
  uint16_t port = unusedPort();
  Modem m("modem:listen=" + std::to_string(port));
  int caller = connectTo(port);
  ASSERT_GE(caller, 0);
  ASSERT_TRUE(m.driver->waitFor("\r\nRING\r\n"));
  EXPECT_TRUE(m.line->modemStatus() & pc::kRi);
  EXPECT_FALSE(m.dcd());
  m.driver->skip(1100000);
  m.driver->step();
  EXPECT_FALSE(m.line->modemStatus() & pc::kRi);  // between rings
  m.driver->skip(1000000);
  m.driver->step();
  EXPECT_EQ(m.driver->take(), "\r\nRING\r\n");

  int second = connectTo(port);  // finds the line busy
  EXPECT_TRUE(waitClosed(second, *m.driver));
  close(second);

  m.driver->send("ATA\r");
  ASSERT_TRUE(m.driver->waitFor("\r\nCONNECT 115200\r\n"));
  EXPECT_TRUE(m.dcd());
  m.driver->take();
  std::string all = allByteValues();
  writeAll(caller, all);  // a caller that does not start with IAC is not telnet
  ASSERT_TRUE(m.driver->waitForBytes(256));
  EXPECT_EQ(m.driver->take(), all);
  m.driver->send(all);
  EXPECT_EQ(readBytes(caller, 256, *m.driver), all);
  close(caller);
  EXPECT_TRUE(m.driver->waitFor("\r\nNO CARRIER\r\n"));

  // A caller that gives up stops the ringing.
  m.driver->take();
  caller = connectTo(port);
  ASSERT_TRUE(m.driver->waitFor("RING"));
  close(caller);
  m.driver->take();
  m.driver->skip(2100000);
  m.driver->run(30);
  EXPECT_EQ(m.driver->take(), "");

  m.at("ATS0=2\r");
  caller = connectTo(port);
  ASSERT_TRUE(m.driver->waitFor("\r\nRING\r\n"));
  m.driver->skip(2000000);
  ASSERT_TRUE(m.driver->waitFor("\r\nRING\r\n\r\nCONNECT 115200\r\n"));
  // This caller speaks telnet: its negotiation is answered, not passed on.
  m.driver->take();
  writeAll(caller, iac({IAC, DO, BINARY, IAC, DO, 34}) + "hi");
  ASSERT_TRUE(m.driver->waitFor("hi"));
  EXPECT_EQ(m.driver->take(), "");
  EXPECT_EQ(readBytes(caller, 6, *m.driver), iac({IAC, WILL, BINARY, IAC, WONT, 34}));
  close(caller);
}

// A dial table that is not a regular file is no table: the dial answers at once.
TEST(ModemDialTable, TableThatIsAFifoOrADirectoryDoesNotHoldTheDial) {
  testsupport::TempDir dir("vortel-dialtable");
  std::string fifo = dir.file("DIALTAB.TXT");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  for (const std::string& path : {fifo, dir.path()}) {
    SCOPED_TRACE(path);
    std::atomic<bool> answered{false};
    std::string reply;
    std::thread dial([&] {
      Modem m("modem", path);
      reply = m.at("ATDT5551234\r");
      answered = true;
    });
    for (int i = 0; i < 500 && !answered; ++i) usleep(10000);
    EXPECT_TRUE(answered) << "the dial waited in open()";
    if (!answered) {  // a writer lets the blocked open go on, so the thread can end
      int writer = open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
      if (writer >= 0) close(writer);
    }
    dial.join();
    EXPECT_EQ(reply, "ATDT5551234\r\r\nNO CARRIER\r\n");
  }
}

TEST(ModemDialTable, DigitNumbersDialTheirTableEntries) {
  TcpListener server;
  testsupport::TempDir scratch("vortel-dialtable");
  std::string path = scratch.file("DIALTAB.TXT");
  {
    std::ofstream table(path);
    table << "# test table\n"
          << "  555-1234   raw:127.0.0.1:" << server.port() << "  # a BBS\n"
          << "\n"
          << "5550000 127.0.0.1:" << server.port() << "\n"
          << "(0123) 4567 also.bad\n"   // blanks separate the fields: ignored key "(0123)"
          << "nonsense line\n";
  }
  std::string target;
  struct Case {
    std::string number;
    bool found;
    std::string target;
  } cases[] = {
      {"5551234", true, "raw:127.0.0.1:" + std::to_string(server.port())},
      {"555 1234", true, "raw:127.0.0.1:" + std::to_string(server.port())},
      {"9,555-1234", true, "raw:127.0.0.1:" + std::to_string(server.port())},
      {"5550000", true, "127.0.0.1:" + std::to_string(server.port())},
      {"0123", true, "4567"},
      {"5559999", false, ""},
      {"bbs.example.org", false, ""},
  };
  for (const Case& c : cases) {
    target.clear();
    EXPECT_EQ(host::lookUpDialTable(path, c.number, target), c.found) << c.number;
    EXPECT_EQ(target, c.target) << c.number;
  }

  Modem m("modem", path);
  int peer = m.call(" 555-1234", server);
  ASSERT_GE(peer, 0);
  m.driver->send("raw");
  EXPECT_EQ(readBytes(peer, 3, *m.driver), "raw");  // no telnet negotiation first
  close(peer);
  ASSERT_TRUE(m.driver->waitFor("NO CARRIER\r\n"));
  EXPECT_EQ(m.at("ATDT5559999\r"), "ATDT5559999\r\r\nNO CARRIER\r\n");
}
