/*
 * Draws the logo, the version and a prompt in a full-screen window, then holds the program until a
 * key is pressed or the time runs out. The logo is kept as readable placeholder strings; each
 * screen row is put together from the same row of all the letters and turned into box characters
 * on the way. The window is closed again before returning.
 */
#include "shell/splash.h"

#include <string>

#include "pc/clock.h"
#include "shell/session_state.h"
#include "services/date_time.h"
#include "ui/keys.h"
#include "ui/window.h"

namespace {

constexpr int kLogoRows = 7, kLetterGap = 3, kLogoLeftMargin = 6;
constexpr int kSplashSeconds = 60;

// "VORTEL" in double-line box drawing, one letter per column of strings. Placeholders:
// F top-left, 7 top-right, L bottom-left, J bottom-right, = horizontal, | vertical,
// T tee down, [ tee right.
const char* const kLetters[][kLogoRows] = {
    {"|       |", "|       |", "|       |", "L7     FJ", " L7   FJ ", "  L7 FJ  ", "   L=J   "},
    {"F=======7", "|       |", "|       |", "|       |", "|       |", "|       |", "L=======J"},
    {"F======7 ", "|      | ", "|      | ", "[====T=J ", "|    L7  ", "|     L7 ", "|      L="},
    {"====T====", "    |    ", "    |    ", "    |    ", "    |    ", "    |    ", "    |    "},
    {"F========", "|        ", "|        ", "[=====   ", "|        ", "|        ", "L========"},
    {"|        ", "|        ", "|        ", "|        ", "|        ", "|        ", "L========"},
};

char boxCharacter(char placeholder) {
  switch (placeholder) {
    case 'F': return static_cast<char>(0xC9);
    case '7': return static_cast<char>(0xBB);
    case 'L': return static_cast<char>(0xC8);
    case 'J': return static_cast<char>(0xBC);
    case '=': return static_cast<char>(0xCD);
    case '|': return static_cast<char>(0xBA);
    case 'T': return static_cast<char>(0xCB);
    case '[': return static_cast<char>(0xCC);
    default: return ' ';
  }
}

// One 80-column row of the logo in code page 437.
std::string logoRow(int row) {
  // Six letters of 9 columns with a gap of 3 after each, plus the margin of 6, make 78 columns;
  // the resize below pads them to 80.
  std::string text(kLogoLeftMargin, ' ');
  for (const auto& letter : kLetters) {
    for (const char* p = letter[row]; *p; ++p) text += boxCharacter(*p);
    text.append(kLetterGap, ' ');
  }
  text.resize(80, ' ');
  return text;
}

}  // namespace

void showSplash() {
  clearWindow();
  openWindow(1, 1, 80, 25, {.frameStyle = 0, .frameColor = 0, .backColor = 0, .foreColor = 0});
  cursorHide();
  // Taken before the drawing and the one-second delay, so both count towards the 60 seconds.
  int64_t start = pc::calendarSeconds();
  for (int row = 0; row < kLogoRows; ++row) writeAt(1, row + 3, 2, logoRow(row).c_str());
  writeCentered(11, 14, kVersionLine);
  writeAt(17, 15, 12, "Press any key to continue, or wait 60 seconds");
  pc::delayMs(1000);
  // Keys typed before or during the delay are dropped, so the screen stays up for at least a
  // second.
  flushKeyboard();
  while (!keyPressed() && !timeElapsed(start, kSplashSeconds)) pc::wakeAtSecond(start + kSplashSeconds);
  // The key that ended the wait is thrown away, or the next reader of the keyboard would take it
  // as a command.
  flushKeyboard();
  closeWindow();
  cursorNormal();
}
