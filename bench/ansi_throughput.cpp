// Bytes per second through ansiReceive and the screen: a large ANSI stream of the kind a
// bulletin board sends (coloured text, cursor addressing, erasing, line ends), and plain
// text for comparison, and the toolkit's biosPutChar alone on the same text; the same
// streams through terminal type 5 (libvterm), and UTF-8 text with box lines through it,
// in runs as the terminal loop reads them from the driver (the emulation's run entry,
// and the whole receive path with a type 5 entry) and a byte at a time; and libvterm's
// state layer alone with callbacks that do nothing, given a byte at a time and in runs,
// the floor under type 5's figures.
// Usage: bench_ansi_throughput [megabytes, default 256]
#include <vterm.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "common/config_record.h"
#include "dialer/phone_directory.h"
#include "host/backends.h"
#include "pc/video.h"
#include "script/script_state.h"
#include "shell/terminal_loop.h"
#include "terminal/ansi.h"
#include "terminal/emulation.h"
#include "terminal/remote_output.h"
#include "terminal/unix_host.h"
#include "ui/window.h"

namespace {

void discardByte(uint8_t) {}
void discardText(const char*) {}

// About 64 KB of a coloured menu screen drawn again and again.
std::string ansiScreen() {
  std::string s;
  char line[160];
  unsigned seed = 1;
  while (s.size() < 65536) {
    s += "\x1b[2J\x1b[H";
    for (int row = 1; row <= 24; ++row) {
      seed = seed * 1103515245 + 12345;
      std::snprintf(line, sizeof line,
                    "\x1b[%d;1H\x1b[1;3%u;4%um[%d] \x1b[0;36mMessage areas, file areas and "
                    "doors\x1b[K\x1b[33m ..... \x1b[1;37m%u\r\n",
                    row, seed >> 16 & 7, seed >> 20 & 7, row, seed % 1000);
      s += line;
    }
    s += "\x1b[s\x1b[25;1H\x1b[7m Select: \x1b[0m\x1b[u\x1b[5C\x1b[2A";
  }
  return s;
}

std::string plainText() {
  std::string s;
  while (s.size() < 65536) s += "The quick brown fox jumps over the lazy dog, again and again.\r\n";
  return s;
}

// Text with UTF-8 box lines and accented letters, as a Unix program's screen has.
std::string utf8Text() {
  std::string s;
  while (s.size() < 65536) s += "\xe2\x94\x82 caf\xc3\xa9 \xe2\x94\x80\xe2\x94\x80 na\xc3\xafve r\xc3\xa9sum\xc3\xa9 \xe2\x94\x82\r\n";
  return s;
}

uint8_t putCharOnly(uint8_t byte) {
  biosPutChar(static_cast<char>(byte));
  return byte;
}

// Bytes per second of receive over chunk, repeated to totalBytes.
double megabytesPerSecond(uint8_t (*receive)(uint8_t), const std::string& chunk, size_t totalBytes) {
  size_t rounds = totalBytes / chunk.size() + 1;
  const uint8_t* bytes = reinterpret_cast<const uint8_t*>(chunk.data());
  unsigned sink = 0;
  auto start = std::chrono::steady_clock::now();
  for (size_t r = 0; r < rounds; ++r)
    for (size_t i = 0; i < chunk.size(); ++i) sink += receive(bytes[i]);
  double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  if (sink == 1) std::puts("");  // keeps the results alive
  return static_cast<double>(rounds * chunk.size()) / seconds / 1e6;
}

constexpr size_t kLoopRun = kReceivedRunLength;

// Bytes per second of a run entry over chunk in runs of kLoopRun, repeated to totalBytes.
template <class Run>
double runsPerSecond(Run run, const std::string& chunk, size_t totalBytes) {
  size_t rounds = totalBytes / chunk.size() + 1;
  const uint8_t* bytes = reinterpret_cast<const uint8_t*>(chunk.data());
  auto start = std::chrono::steady_clock::now();
  for (size_t r = 0; r < rounds; ++r)
    for (size_t i = 0; i < chunk.size(); i += kLoopRun) run(bytes + i, std::min(kLoopRun, chunk.size() - i));
  double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  return static_cast<double>(rounds * chunk.size()) / seconds / 1e6;
}

double emulationRuns(const std::string& chunk, size_t totalBytes) {
  static uint8_t passed[kLoopRun];
  unsigned sink = 0;
  double rate = runsPerSecond(
      [&](const uint8_t* bytes, size_t count) {
        emulationReceiveRun(kUnixHostType, bytes, count, passed);
        sink += passed[0];
      },
      chunk, totalBytes);
  if (sink == 1) std::puts("");  // keeps the results alive
  return rate;
}

// The receive path as the program has it: a type 5 entry with the default settings
// (no capture, no script; the scrollback and the Zmodem detector see what is passed on).
double receivePathRuns(const std::string& chunk, size_t totalBytes) {
  return runsPerSecond(receiveRun, chunk, totalBytes);
}

void useTypeFiveEntry() {
  g_config = new ConfigRecord;
  setConfigDefaults(*g_config, "");
  phoneDirectory().activeEntry = unmarkedEntry(g_config->defaultPhoneEntry);
  phoneDirectory().activeEntry.terminalType = kUnixHostType;
  initScriptState();
  resetReceivedTail();
}

// libvterm's state layer with empty callbacks, the text written in runs of runLength bytes.
double libvtermAlone(const std::string& chunk, size_t totalBytes, size_t runLength) {
  VTerm* terminal = vterm_new(pc::kTextRows, pc::kTextColumns);
  vterm_set_utf8(terminal, 1);
  VTermState* state = vterm_obtain_state(terminal);
  vterm_state_reset(state, 1);
  VTermStateCallbacks callbacks{};
  callbacks.putglyph = [](VTermGlyphInfo*, VTermPos, void*) { return 1; };
  callbacks.movecursor = [](VTermPos, VTermPos, int, void*) { return 1; };
  callbacks.scrollrect = [](VTermRect, int, int, void*) { return 1; };
  callbacks.erase = [](VTermRect, int, void*) { return 1; };
  vterm_state_set_callbacks(state, &callbacks, nullptr);
  size_t rounds = totalBytes / chunk.size() + 1;
  auto start = std::chrono::steady_clock::now();
  for (size_t r = 0; r < rounds; ++r)
    for (size_t i = 0; i < chunk.size(); i += runLength)
      vterm_input_write(terminal, chunk.data() + i, std::min(runLength, chunk.size() - i));
  double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  vterm_free(terminal);
  return static_cast<double>(rounds * chunk.size()) / seconds / 1e6;
}

}  // namespace

int main(int argc, char** argv) {
  host::installBackends();
  size_t megabytes = argc > 1 ? std::strtoul(argv[1], nullptr, 10) : 256;
  pc::setVideoMode(3);
  resetTextState();
  setDirectVideo(true);
  setRemoteSinks(discardByte, discardText);
  size_t total = megabytes * 1000000;
  std::string ansi = ansiScreen(), plain = plainText();
  std::printf("ansiReceive, ANSI screens: %7.1f MB/s\n", megabytesPerSecond(ansiReceive, ansi, total));
  std::printf("ansiReceive, plain text:   %7.1f MB/s\n", megabytesPerSecond(ansiReceive, plain, total));
  // The toolkit's teletype output alone, which every shown character costs.
  std::printf("biosPutChar, plain text:   %7.1f MB/s\n", megabytesPerSecond(putCharOnly, plain, total));
  std::string utf8 = utf8Text();
  struct Stream {
    const char* name;
    const std::string& bytes;
  } streams[] = {{"ANSI screens", ansi}, {"plain text  ", plain}, {"UTF-8 text  ", utf8}};
  for (const Stream& stream : streams)
    std::printf("type 5, %s, runs:         %7.1f MB/s\n", stream.name, emulationRuns(stream.bytes, total));
  useTypeFiveEntry();
  for (const Stream& stream : streams)
    std::printf("type 5, %s, receive path: %7.1f MB/s\n", stream.name, receivePathRuns(stream.bytes, total));
  for (const Stream& stream : streams)
    std::printf("type 5, %s, byte by byte: %7.1f MB/s\n", stream.name, megabytesPerSecond(unixHostReceive, stream.bytes, total));
  std::printf("libvterm alone, plain, bytes:      %7.1f MB/s\n", libvtermAlone(plain, total, 1));
  std::printf("libvterm alone, plain, 512 bytes:  %7.1f MB/s\n", libvtermAlone(plain, total, kLoopRun));
  std::printf("libvterm alone, plain, 4 KB:       %7.1f MB/s\n", libvtermAlone(plain, total, 4096));
  std::printf("libvterm alone, ANSI, bytes:       %7.1f MB/s\n", libvtermAlone(ansi, total, 1));
  std::printf("libvterm alone, ANSI, 512 bytes:   %7.1f MB/s\n", libvtermAlone(ansi, total, kLoopRun));
  std::printf("libvterm alone, UTF-8, 512 bytes:  %7.1f MB/s\n", libvtermAlone(utf8, total, kLoopRun));
  return 0;
}
