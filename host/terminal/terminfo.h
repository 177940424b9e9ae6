// The user's terminal as its terminfo description ($TERM) tells it.
#pragma once
#include "host/terminal/screen_renderer.h"

namespace host {

// Fills caps from the description of $TERM (strings it lacks keep the ANSI ones) and
// registers its key sequences with the key decoder. False when $TERM has none.
bool loadTerminfoCaps(TerminalCaps& caps);

}  // namespace host
