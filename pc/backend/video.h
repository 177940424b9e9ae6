// The host's side of BIOS video.
#pragma once
#include "pc/video.h"

namespace pc {

// Host side: called on BEL through teletype output.
void setBellHandler(void (*handler)());

}  // namespace pc
