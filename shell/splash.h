// The start-up screen: logo, version, and a wait for a key or 60 seconds.
#pragma once

void showSplash();
