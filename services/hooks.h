// The keyboard and break hooks that keep Ctrl-C, Ctrl-Break, Ctrl-S, Ctrl-Q and Ctrl-P
// away from the system so they reach the program as characters.
#pragma once
#include <cstdint>

int setKeyboardHooks(bool on);   // previous nesting count
int keyboardHookCount();
bool altKeyDown();
bool ctrlKeyDown();

// The key as the program sees it while the hooks are installed: the Ctrl combinations the
// hook takes become their control characters. Keys pass unchanged without the hooks.
uint16_t hookedKey(uint16_t key);
