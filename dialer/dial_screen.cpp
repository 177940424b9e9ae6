#include "dialer/dial_screen.h"

void showDialScreen(ConfigRecord&, uint8_t&) {}
