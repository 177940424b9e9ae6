// Kermit packets: building and finding them (checked against a packet gkermit sent),
// control prefixing both ways, filling data fields and the send-init fields.
#include <gtest/gtest.h>

#include <string>

#include "transfer/kermit_packet.h"

namespace {

using namespace kermit;

std::string str(const uint8_t* p, size_t n) { return std::string(reinterpret_cast<const char*>(p), n); }
const uint8_t* bytes(const std::string& s) { return reinterpret_cast<const uint8_t*>(s.data()); }

// The S packet `gkermit -i -s` opens with: MAXL 94, TIME 7, no pads, EOL CR, prefix "#",
// then its further fields.
const std::string kGkermitInit = std::string("\x01" "9 S") + "~' @-#Y3~*!J*0+++J\"U1A" + "P\r";

TEST(KermitPacket, BuildsWhatARealPeerSends) {
  uint8_t out[kMaxPacketBytes];
  const std::string data = kGkermitInit.substr(4, 22);
  size_t n = buildPacket(out, 'S', 0, bytes(data), 22, '\r');
  EXPECT_EQ(str(out, n), kGkermitInit);
  // An empty acknowledgement and a sequence number that wraps.
  n = buildPacket(out, 'Y', 65, nullptr, 0, '\r');
  ASSERT_EQ(n, 6u);
  EXPECT_EQ(str(out, 4), std::string("\x01#!Y"));
  EXPECT_EQ(out[4], blockCheck(out + 1, 3));
}

TEST(KermitPacket, FindsPacketsAndRefusesDamagedOnes) {
  struct Case {
    const char* what;
    std::string read;
    uint8_t start;
    char type;
    int dataStart;
  };
  std::string flipped = kGkermitInit;
  flipped[10] ^= 0x01;
  std::string shortLen = kGkermitInit;
  shortLen[1] = '~';  // LEN points past what was read
  const Case cases[] = {
      {"clean", kGkermitInit, 0x01, 'S', 4},
      {"after noise and the tail of a line", "xx\r#\x7f" + kGkermitInit, 0x01, 'S', 9},
      {"after a stray start character", "\x01\x01Z" + kGkermitInit, 0x01, 'S', 7},
      {"a data character changed", flipped, 0x01, 'Q', 0},
      {"LEN beyond the read", shortLen, 0x01, 'Q', 0},
      {"cut before its check", kGkermitInit.substr(0, 20), 0x01, 'Q', 0},
      {"another start character expected", kGkermitInit, 0x02, 'Q', 0},
      {"nothing but noise", "\r\n\x13\x11", 0x01, 'Q', 0},
  };
  for (const Case& c : cases) {
    Packet p = findPacket(bytes(c.read), static_cast<int>(c.read.size()), c.start);
    EXPECT_EQ(p.type, c.type) << c.what;
    if (c.type != 'Q') {
      EXPECT_EQ(p.dataStart, c.dataStart) << c.what;
      EXPECT_EQ(p.dataLength, 22) << c.what;
      EXPECT_EQ(p.seq, 0) << c.what;
    }
  }
}

TEST(KermitPacket, ControlPrefixing) {
  struct Case {
    uint8_t byte;
    std::string encoded;
  };
  const Case cases[] = {
      {'A', "A"},           {0x0D, "#M"},         {0x00, "#@"},          {0x1F, "#_"},
      {0x7F, "#?"},         {'#', "##"},          {0x8D, "#\xCD"},       {0xFF, "#\xBF"},
      {0xA3, "#\xA3"},      {0xE1, "\xE1"},       {' ', " "},            {'~', "~"},
  };
  for (const Case& c : cases) {
    uint8_t out[2];
    int n = encodeByte(c.byte, '#', out);
    EXPECT_EQ(str(out, static_cast<size_t>(n)), c.encoded) << int(c.byte);
  }
  // Every byte value survives the round trip, with the usual and an unusual prefix.
  for (uint8_t prefix : {uint8_t('#'), uint8_t('!'), uint8_t('`')}) {
    std::string all;
    for (int b = 0; b < 256; ++b) {
      uint8_t out[2];
      all += str(out, static_cast<size_t>(encodeByte(static_cast<uint8_t>(b), prefix, out)));
    }
    uint8_t back[512];
    size_t n = decodeData(bytes(all), all.size(), prefix, back);
    ASSERT_EQ(n, 256u);
    for (int b = 0; b < 256; ++b) EXPECT_EQ(back[b], b) << "prefix " << prefix;
  }
  // A prefixed character outside "?".."_" is taken literally; a lone prefix at the end
  // of a field is dropped.
  uint8_t out[8];
  std::string odd = "#a#\xE1#";
  EXPECT_EQ(str(out, decodeData(bytes(odd), odd.size(), '#', out)), "a\xE1");
}

TEST(KermitPacket, DataFieldsKeepPairsWhole) {
  // Limit 5: "ab" and the first CR's pair fit; the second pair would end at 6.
  std::string file = "ab\r\r\x8D\x01z";
  size_t pos = 0;
  auto source = [&]() { return pos < file.size() ? static_cast<uint8_t>(file[pos++]) : -1; };
  DataEncoder enc;
  enc.start('#', false);
  uint8_t field[8];
  int n = enc.fill(field, 5, source);
  EXPECT_EQ(str(field, static_cast<size_t>(n)), "ab#M");
  EXPECT_TRUE(enc.pending());
  n = enc.fill(field, 5, source);
  EXPECT_EQ(str(field, static_cast<size_t>(n)), "#M#\xCD");
  n = enc.fill(field, 5, source);
  EXPECT_EQ(str(field, static_cast<size_t>(n)), "#Az");
  EXPECT_EQ(enc.fill(field, 5, source), 0);
  // Seven-bit: bit 7 goes before the byte is encoded, so 0x8D leaves as "#M".
  pos = 0;
  enc.start('#', true);
  uint8_t wide[32];
  n = enc.fill(wide, 30, source);
  EXPECT_EQ(str(wide, static_cast<size_t>(n)), "ab#M#M#M#Az");
}

TEST(KermitPacket, SendInitFields) {
  uint8_t init[kInitFields];
  ASSERT_EQ(buildInitData({94, 0, 0, 13, '#'}, init), kInitFields);
  EXPECT_EQ(str(init, 6), "~' @-#");
  buildInitData({200, 2, 0x7F, 10, '!'}, init);
  EXPECT_EQ(str(init, 6), "~'\"?*!");

  struct Case {
    const char* what;
    std::string data;
    PeerParameters want;
  };
  const Case cases[] = {
      {"gkermit's", kGkermitInit.substr(4, 22), {94, 7, 0, 0, '\r', '#'}},
      {"no fields", "", {80, 5, 0, 0, '\r', '#'}},
      {"only MAXL 40", "H", {40, 5, 0, 0, '\r', '#'}},
      {"MAXL below 10, TIME 0", "( ", {80, 0, 0, 0, '\r', '#'}},
      {"MAXL above 94, TIME negative", "\x7f\x1f", {94, 5, 0, 0, '\r', '#'}},
      {"pads and EOL LF", "~#\"@*", {94, 3, 2, 0, '\n', '#'}},
      {"pad char DEL, EOL 1", "~% ?!", {94, 5, 0, 0x7F, '\r', '#'}},
      {"EOL 32", "~% @@", {94, 5, 0, 0, '\r', '#'}},
      {"prefix blank", "~% @-\x20", {94, 5, 0, 0, '\r', '#'}},
      {"prefix \"?\"", "~% @-?", {94, 5, 0, 0, '\r', '#'}},
      {"prefix \"!\"", "~% @-!", {94, 5, 0, 0, '\r', '!'}},
      {"prefix \"`\"", "~% @-`", {94, 5, 0, 0, '\r', '`'}},
  };
  for (const Case& c : cases) {
    PeerParameters p = takePeerParameters(bytes(c.data), static_cast<int>(c.data.size()));
    EXPECT_EQ(p.maxLength, c.want.maxLength) << c.what;
    EXPECT_EQ(p.timeout, c.want.timeout) << c.what;
    EXPECT_EQ(p.padCount, c.want.padCount) << c.what;
    EXPECT_EQ(p.padChar, c.want.padChar) << c.what;
    EXPECT_EQ(p.eol, c.want.eol) << c.what;
    EXPECT_EQ(p.quote, c.want.quote) << c.what;
  }
}

}  // namespace
