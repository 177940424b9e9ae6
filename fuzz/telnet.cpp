// The modem's telnet end against arbitrary network bytes: every reply is one whole
// three-byte negotiation and never more than kMaxOutput; two of our ends answering each
// other's replies fall quiet after every command a far end slips in (no negotiation
// loop); and escaping data then decoding it gives the data back, binary or not.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <deque>
#include <string>

#include "fuzz/host_backends.h"
#include "checks.h"
#include "host/lines/telnet.h"

using host::Telnet;

namespace {

using fuzzcheck::require;

// A reply is nothing, or IAC with WILL/WONT/DO/DONT and an option.
void checkReply(const std::string& out) {
  require(out.size() <= Telnet::kMaxOutput);
  if (out.empty()) return;
  require(out.size() == 3);
  require(static_cast<uint8_t>(out[0]) == Telnet::kIac);
  require(static_cast<uint8_t>(out[1]) >= Telnet::kWill);
}

// The far end's arbitrary bytes, one at a time.
void decodeArbitrary(const uint8_t* data, size_t size) {
  Telnet end;
  std::string out;
  end.start(size > 0 && (data[0] & 1), out);
  size_t dataBytes = 0;
  for (size_t i = 0; i < size; ++i) {
    out.clear();
    int value = end.receive(data[i], out);
    require(value >= -1 && value <= 255);
    if (value >= 0) ++dataBytes;
    checkReply(out);
  }
  require(dataBytes <= size);
}

// Feeds bytes into an end, queueing its replies for the other end.
void deliver(Telnet& end, const std::string& bytes, std::deque<uint8_t>& replies) {
  std::string out;
  for (char c : bytes) {
    out.clear();
    require(end.receive(static_cast<uint8_t>(c), out) < 0);  // only negotiation flows here
    checkReply(out);
    replies.insert(replies.end(), out.begin(), out.end());
  }
}

// Two ends talk; each pair of input bytes is a command slipped into one end's input.
void negotiatePair(const uint8_t* data, size_t size) {
  Telnet a, b;
  std::deque<uint8_t> toA, toB;
  std::string out;
  a.start(true, out);
  toB.insert(toB.end(), out.begin(), out.end());
  out.clear();
  b.start(false, out);
  toA.insert(toA.end(), out.begin(), out.end());
  auto pump = [&] {
    // Each command may start a short exchange; a loop would run far past this.
    for (int round = 0; !toA.empty() || !toB.empty(); ++round) {
      require(round < 16);
      std::string forA(toA.begin(), toA.end()), forB(toB.begin(), toB.end());
      toA.clear();
      toB.clear();
      deliver(a, forA, toB);
      deliver(b, forB, toA);
    }
  };
  pump();
  for (size_t i = 0; i + 1 < size; i += 2) {
    std::string command = {static_cast<char>(Telnet::kIac),
                           static_cast<char>(Telnet::kWill + (data[i] & 3)),
                           static_cast<char>(data[i + 1])};
    std::deque<uint8_t>& queue = data[i] & 4 ? toB : toA;
    queue.insert(queue.end(), command.begin(), command.end());
    pump();
  }
  // Our two ends started together and agree whatever was slipped in.
  require(a.sendingBinary() == b.receivingBinary());
  require(a.receivingBinary() == b.sendingBinary());
}

// Data through a sender and a receiver in the same mode comes out as it went in.
void roundTrip(const uint8_t* data, size_t size) {
  if (size == 0) return;
  bool binary = data[0] & 1;
  Telnet sender, receiver;
  std::string ignored;
  if (binary) {  // the far ends asked for binary both ways
    const uint8_t doBinary[] = {Telnet::kIac, Telnet::kDo, Telnet::kBinary};
    const uint8_t willBinary[] = {Telnet::kIac, Telnet::kWill, Telnet::kBinary};
    for (uint8_t byte : doBinary) sender.receive(byte, ignored);
    for (uint8_t byte : willBinary) receiver.receive(byte, ignored);
  }
  require(sender.sendingBinary() == binary && receiver.receivingBinary() == binary);

  std::string wire, piece;
  size_t expected = 0;
  for (size_t i = 1; i < size; ++i) {
    piece.clear();
    sender.send(data[i], piece);
    require(piece.size() <= Telnet::kMaxOutput);
    wire += piece;
    expected += 1 + (data[i] == Telnet::kIac || (!binary && data[i] == '\r'));
  }
  require(wire.size() == expected);

  std::string decoded, replies;
  for (char c : wire) {
    int value = receiver.receive(static_cast<uint8_t>(c), replies);
    if (value >= 0) decoded.push_back(static_cast<char>(value));
  }
  require(replies.empty());
  require(decoded.size() == size - 1);
  for (size_t i = 1; i < size; ++i) require(static_cast<uint8_t>(decoded[i - 1]) == data[i]);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  decodeArbitrary(data, size);
  negotiatePair(data, size);
  roundTrip(data, size);
  return 0;
}
