// Video cells on a terminal: the code page 437 glyphs, and the renderer's output.
#include <gtest/gtest.h>
#include <iconv.h>

#include <cstring>
#include <string>

#include "host/terminal/glyphs.h"
#include "host/terminal/screen_renderer.h"
#include "pc/video.h"

namespace {

// The pictures the PC shows for the control codes 1..31, and the house for 127.
const char kControlPictures[] =
    "☺☻♥♦♣♠•◘○◙♂♀♪♫☼►◄↕‼¶§▬↨↑↓→←∟↔▲▼";

std::string utf8(uint8_t ch) {
  std::string s;
  host::appendUtf8(s, host::cp437ToUnicode(ch));
  return s;
}

// The C library's own code page 437 table, independent of ours.
std::string iconv437(uint8_t ch) {
  iconv_t cd = iconv_open("UTF-8", "IBM437");
  if (cd == reinterpret_cast<iconv_t>(-1)) return "";
  char in[1] = {static_cast<char>(ch)};
  char out[8] = {};
  char* inp = in;
  char* outp = out;
  size_t inLeft = 1, outLeft = sizeof out;
  iconv(cd, &inp, &inLeft, &outp, &outLeft);
  iconv_close(cd);
  return std::string(out, sizeof out - outLeft);
}

// The characters of the output, without the control sequences around them.
std::string visible(const std::string& out) {
  std::string text;
  for (size_t i = 0; i < out.size(); ++i) {
    if (out[i] != '\x1b') {
      text += out[i];
      continue;
    }
    ++i;  // ESC [ params final, or ESC and one character
    if (i < out.size() && out[i] == '[') {
      while (++i < out.size() && !(out[i] >= 0x40 && out[i] <= 0x7E)) {
      }
    }
  }
  return text;
}

TEST(Glyphs, EveryCellHasItsCodePage437Glyph) {
  if (iconv437(0x80).empty()) GTEST_SKIP() << "no IBM437 converter in the C library";
  for (int ch = 0x20; ch < 0x100; ++ch) {
    if (ch == 0x7F) continue;
    EXPECT_EQ(utf8(static_cast<uint8_t>(ch)), iconv437(static_cast<uint8_t>(ch))) << ch;
  }
  std::string pictures;
  for (int ch = 1; ch < 32; ++ch) pictures += utf8(static_cast<uint8_t>(ch));
  EXPECT_EQ(pictures, kControlPictures);
  EXPECT_EQ(utf8(0x7F), "⌂");
  EXPECT_EQ(utf8(0x00), " ");
}

TEST(Glyphs, TypedCharactersMapBack) {
  for (int ch = 1; ch < 256; ++ch)
    EXPECT_EQ(host::unicodeToCp437(host::cp437ToUnicode(static_cast<uint8_t>(ch))), ch);
  EXPECT_EQ(host::unicodeToCp437(0x20AC), -1);  // the euro sign is not in the page
  std::string text = "a\xc3\xa9\xe2\x94\x80\xff";
  size_t pos = 0;
  EXPECT_EQ(host::decodeUtf8(text, pos), 'a');
  EXPECT_EQ(host::decodeUtf8(text, pos), 0xE9);
  EXPECT_EQ(host::decodeUtf8(text, pos), 0x2500);
  EXPECT_EQ(host::decodeUtf8(text, pos), -1);
  EXPECT_EQ(pos, text.size());
}

class RendererTest : public testing::Test {
 protected:
  uint8_t video[pc::kVideoBytes];
  host::ScreenRenderer renderer{host::ansiCaps()};
  void SetUp() override {
    for (int i = 0; i < pc::kTextColumns * pc::kTextRows; ++i) video[2 * i] = ' ', video[2 * i + 1] = 0x07;
  }
  std::string render(int row = 0, int column = 0, uint8_t start = 6, uint8_t end = 7) {
    std::string out;
    renderer.render(video, 3, row, column, start, end, out);
    return out;
  }
};

TEST_F(RendererTest, AllCellsDrawnAsGlyphs) {
  for (int ch = 0; ch < 256; ++ch) video[2 * ch] = static_cast<uint8_t>(ch);
  std::string text = visible(render());
  std::string expected;
  for (int ch = 0; ch < 256; ++ch) expected += utf8(static_cast<uint8_t>(ch));
  expected.append(80 * 25 - 256, ' ');
  EXPECT_EQ(text, expected);
}

TEST_F(RendererTest, OnlyChangedCellsAreSent) {
  render();
  EXPECT_EQ(render(), "");  // nothing changed
  video[2 * (3 * 80 + 10)] = 'X';
  video[2 * (3 * 80 + 11)] = 'Y';
  std::string out = render();
  EXPECT_EQ(visible(out), "XY");
  EXPECT_NE(out.find("\x1b[4;11H"), std::string::npos);  // one move, then both cells
  EXPECT_EQ(out.find("\x1b[4;12H"), std::string::npos);
}

TEST_F(RendererTest, ColoursAndCursor) {
  render();
  // Yellow on blue: bright foreground, PC blue is ANSI 4.
  video[1] = 0x1E;
  std::string out = render(0, 1);
  EXPECT_NE(out.find("\x1b[0m\x1b[93m\x1b[44m"), std::string::npos) << out;
  // The cursor follows the BIOS cursor; start line 0x20 or row 25 hide it.
  EXPECT_NE(render(5, 7).find("\x1b[6;8H"), std::string::npos);
  EXPECT_NE(render(5, 7, 0x20, 0x20).find("\x1b[?25l"), std::string::npos);
  std::string shown = render(5, 7, 1, 7);  // block cursor
  EXPECT_NE(shown.find("\x1b[1 q"), std::string::npos);
  EXPECT_NE(shown.find("\x1b[?25h"), std::string::npos);
  EXPECT_NE(render(25, 0, 6, 7).find("\x1b[?25l"), std::string::npos);
}

// The blink bit: blinking text, or with iCE colours the bright background, on a
// terminal with 16 colours and on one whose description has only 8.
TEST_F(RendererTest, BlinkBitBlinksOrSelectsTheBrightBackground) {
  host::TerminalCaps eight = host::ansiCaps();
  for (int i = 8; i < 16; ++i) eight.background[i].clear();
  struct Case {
    const char* what;
    bool ice;
    bool sixteen;
    uint8_t attr;
    const char* sgr;  // what the cell's attribute is drawn with
  };
  const Case cases[] = {
      {"blinking yellow on blue", false, true, 0x9E, "\x1b[0m\x1b[5m\x1b[93m\x1b[44m"},
      {"still yellow on blue", false, true, 0x1E, "\x1b[0m\x1b[93m\x1b[44m"},
      {"iCE: yellow on bright blue", true, true, 0x9E, "\x1b[0m\x1b[93m\x1b[104m"},
      {"iCE: white on bright white", true, true, 0xFF, "\x1b[0m\x1b[97m\x1b[107m"},
      {"iCE: no bit, dark background", true, true, 0x1E, "\x1b[0m\x1b[93m\x1b[44m"},
      {"iCE on 8 colours: the dark one", true, false, 0x9E, "\x1b[0m\x1b[93m\x1b[44m"},
  };
  for (const Case& c : cases) {
    host::ScreenRenderer r(c.sixteen ? host::ansiCaps() : eight, c.ice);
    std::string out;
    r.render(video, 3, 0, 0, 6, 7, out);
    video[1] = c.attr;
    out.clear();
    ASSERT_TRUE(r.render(video, 3, 0, 0, 6, 7, out)) << c.what;
    EXPECT_NE(out.find(std::string("\x1b[1;1H") + c.sgr + " "), std::string::npos)
        << c.what << ": " << testing::PrintToString(out);
    if (c.ice) {
      EXPECT_EQ(out.find("\x1b[5m"), std::string::npos) << c.what;
    }
    video[1] = 0x07;
  }
  // A change of the blink bit alone is a change to draw.
  host::ScreenRenderer r(host::ansiCaps());
  std::string out;
  r.render(video, 3, 0, 0, 6, 7, out);
  video[1] = 0x87;
  out.clear();
  EXPECT_TRUE(r.render(video, 3, 0, 0, 6, 7, out));
  EXPECT_NE(out.find("\x1b[5m"), std::string::npos);
  video[1] = 0x07;
}

}  // namespace
