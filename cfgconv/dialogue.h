// The converter's question to the user.
#pragma once

// The title and the question "Continue Conversion? Y/N".
void showConverterIntroduction();
// Echoes the answer key (-1: no key) and ends its line; true for "Y" or "y".
bool acceptAnswer(int key);
