// What session capture and the scrollback cost on the receive path: a 10 MB stream of the
// kind a bulletin board sends (coloured text, cursor addressing, line ends) at full speed
// through receiveByte, with the capture closed and with it recording to a file; and the
// scrollback's own share, measured by feeding it alone the characters the emulation
// passes on (it is always on in the program, so "both off" is the closed-capture run
// less that share).
// Usage: bench_capture_cost [megabytes, default 10] [rounds, default 7]
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "bench/bench_support.h"
#include "capture/scrollback.h"
#include "capture/session_capture.h"
#include "common/config_record.h"
#include "dialer/phone_directory.h"
#include "pc/video.h"
#include "script/script_state.h"
#include "shell/terminal_loop.h"
#include "terminal/emulation.h"
#include "terminal/remote_output.h"
#include "ui/window.h"

namespace {

// Builds a synthetic ANSI stream, times several ways of consuming it and prints figures drawn from
// all the rounds. main first sets up the screen, configuration, phone entry and script state,
// because receiveByte runs here without the rest of the program around it. Within a round the same
// slices go through receiveByte with the capture closed and then open, after which the capture and
// the scrollback are each fed alone. The closing percentages are worked out from those CPU times.
void discardByte(uint8_t) {}
void discardText(const char*) {}

// Whole screens are appended until the target is reached and the excess is cut off, so the result
// has exactly the requested length and may end inside an escape sequence. The fixed seed gives the
// same stream on each run. Shifts bind tighter than &, so both colour digits stay within 0 to 7.
std::string bbsStream(size_t bytes) {
  std::string s;
  char line[200];
  unsigned seed = 7;
  while (s.size() < bytes) {
    s += "\x1b[2J\x1b[H";
    for (int row = 1; row <= 24; ++row) {
      seed = seed * 1103515245 + 12345;
      std::snprintf(line, sizeof line,
                    "\x1b[%d;1H\x1b[1;3%u;4%um[%d] \x1b[0;36mMessage areas, file areas and doors"
                    "\x1b[K\x1b[33m ..... \x1b[1;37m%u\xB3\r\n",
                    row, seed >> 16 & 7, seed >> 20 & 7, row, seed % 1000);
      s += line;
    }
  }
  s.resize(bytes);
  return s;
}

struct Figure {
  double cpu;      // seconds
  double wall;     // seconds
};

// The braces evaluate left to right, so the CPU time is read before the wall clock at the end, as
// it is at the start. The CPU figure covers the whole process, not just the calling thread.
template <class Body>
Figure measure(Body body) {
  double cpu0 = bench::cpuSeconds();
  auto t0 = std::chrono::steady_clock::now();
  body();
  return {bench::cpuSeconds() - cpu0, std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count()};
}

constexpr size_t kSlice = 1000000;

void receiveAll(std::string_view bytes) {
  for (char c : bytes) receiveByte(static_cast<uint8_t>(c));
}

// Gives -1 when the file cannot be opened, which keeps that case apart from an empty file.
long long fileLength(const std::string& path) {
  FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return -1;
  std::fseek(f, 0, SEEK_END);
  long long length = std::ftell(f);
  std::fclose(f);
  return length;
}

// Needs a non-empty vector, as median does; main ensures it by refusing fewer than one round.
double least(const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); }

// Sorts its own copy, so the caller's vector stays in round order. With 7 values it returns index
// 3, the true middle; with 4 it returns index 2, the upper of the two middle ones.
double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  size_t megabytes = argc > 1 ? std::strtoul(argv[1], nullptr, 10) : 10;
  int rounds = argc > 2 ? std::atoi(argv[2]) : 7;
  // strtoul and atoi give 0 for text that is not a number, so such arguments end here too.
  if (megabytes == 0 || rounds < 1) {
    std::fprintf(stderr, "usage: bench_capture_cost [megabytes] [rounds]\n");
    return 2;
  }
  pc::setVideoMode(3);
  resetTextState();
  setDirectVideo(true);
  setRemoteSinks(discardByte, discardText);
  g_config = new ConfigRecord;
  setConfigDefaults(*g_config, "");
  phoneDirectory().activeEntry = unmarkedEntry(g_config->defaultPhoneEntry);  // ANSI
  initScriptState();
  resetReceivedTail();

  const std::string stream = bbsStream(megabytes * 1000000);
  // The characters the emulation passes on, for the scrollback-alone run.
  resetEmulations();
  // A zero from emulationReceive is dropped, so this holds only the nonzero results.
  std::string passed;
  for (char c : stream)
    if (uint8_t d = emulationReceive(phoneDirectory().activeEntry.terminalType, static_cast<uint8_t>(c))) passed += static_cast<char>(d);

  // mkdtemp writes the generated name over the X's, so this has to be a writable array.
  char dir[] = "/tmp/vortel-capture-bench-XXXXXX";
  if (!mkdtemp(dir)) return 1;
  const std::string file = std::string(dir) + "/CAPTURE.SES";

  std::vector<double> offCpu, onCpu, offWall, onWall, scrollCpu, aloneCpu, ratios;
  long long fileBytes = 0;
  for (int r = 0; r < rounds; ++r) {
    // The two ways alternate every megabyte, so that both meet the same load on a busy
    // machine.
    Figure off{0, 0}, on{0, 0};
    for (size_t at = 0; at < stream.size(); at += kSlice) {
      std::string_view slice(stream.data() + at, std::min(kSlice, stream.size() - at));
      Figure closed = measure([&] { receiveAll(slice); });
      if (!captureOpen(file.c_str())) {
        std::fprintf(stderr, "bench_capture_cost: cannot open %s\n", file.c_str());
        return 1;
      }
      // The open stays outside the timed body and the flush inside it, so the recording figure
      // includes the flush.
      Figure recording = measure([&] {
        receiveAll(slice);
        captureFlush();
      });
      resetSessionCapture();
      off.cpu += closed.cpu, off.wall += closed.wall;
      on.cpu += recording.cpu, on.wall += recording.wall;
    }
    fileBytes = fileLength(file);
    unlink(file.c_str());
    captureOpen(file.c_str());
    // The capture gets the raw stream, escape sequences included, whereas the scrollback run below
    // gets only the bytes in passed.
    Figure alone = measure([&] {
      for (char c : stream) captureWrite(static_cast<uint8_t>(c));
      captureFlush();
    });
    resetSessionCapture();
    unlink(file.c_str());
    Figure scroll = measure([&] {
      for (char c : passed) scrollbackAdd(static_cast<uint8_t>(c));
    });
    // Both times come from the same round, so load that slows the whole round largely cancels out
    // of the ratio.
    ratios.push_back(on.cpu / off.cpu);
    offCpu.push_back(off.cpu);
    offWall.push_back(off.wall);
    onCpu.push_back(on.cpu);
    onWall.push_back(on.wall);
    scrollCpu.push_back(scroll.cpu);
    aloneCpu.push_back(alone.cpu);
  }
  // rmdir removes only an empty directory, hence the unlink calls in the loop.
  rmdir(dir);

  double mb = static_cast<double>(stream.size()) / 1e6;
  double off = median(offCpu), on = median(onCpu), scroll = median(scrollCpu);
  double bothOff = off - scroll;
  std::printf("stream: %.1f MB (%zu characters passed on), %d rounds, medians\n", mb, passed.size(), rounds);
  std::printf("capture closed:    CPU %.3f s  %6.1f MB/s\n", off, mb / median(offWall));
  std::printf("capture recording: CPU %.3f s  %6.1f MB/s  (file of %lld bytes)\n", on,
              mb / median(onWall), fileBytes);
  std::printf("scrollback alone:  CPU %.3f s\n", scroll);
  std::printf("capture alone:     CPU %.3f s\n", median(aloneCpu));
  double ratio = median(ratios);
  std::printf("capture costs %+.1f%% CPU (median of the rounds' ratios; medians of the times: %+.1f%%)\n",
              (ratio - 1) * 100.0, (on - off) / off * 100.0);
  std::printf("least CPU of the rounds: closed %.3f s, recording %.3f s, capture alone %.3f s, scrollback alone %.3f s"
              " -> capture %+.1f%%\n",
              least(offCpu), least(onCpu), least(aloneCpu), least(scrollCpu),
              (least(onCpu) - least(offCpu)) / least(offCpu) * 100.0);
  // With off at 1.00 s, scroll at 0.04 s and a ratio of 1.05, bothOff is 0.96 s and the result is
  // (1.05 - 0.96) / 0.96, about +9.4%.
  std::printf("capture and scrollback together cost %+.1f%% CPU against both off (goal <= 10%%)\n",
              ((ratio * off) - bothOff) / bothOff * 100.0);
  return 0;
}
