// The scrollback buffer: the most recent printable text the remote displayed, kept in a
// 6144-byte ring with lines ended by CR and broken at 80 characters, viewed with Alt-K and
// written to a file from there.
#pragma once
#include <cstdint>
#include <string>

constexpr int kScrollbackSize = 6144;

// One character the emulation passed on: 32..126 and CR are kept, everything else ignored.
void scrollbackAdd(uint8_t ch);
// Alt-K: the viewer, until Esc.
void scrollbackView();

// The stored bytes from the oldest to the newest.
std::string scrollbackText();
// Tests: the empty ring of program start.
void resetScrollback();
