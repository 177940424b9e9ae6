// Reading the keyboard the DOS way: an extended key arrives as 0 followed by its scan code.
#pragma once

// Scan codes of the extended keys the toolkit acts on.
enum : int {
  kKeyHome = 71, kKeyUp = 72, kKeyPgUp = 73, kKeyLeft = 75, kKeyRight = 77, kKeyEnd = 79,
  kKeyDown = 80, kKeyPgDn = 81, kKeyIns = 82, kKeyDel = 83,
};

bool keyPressed();               // a key (or the scan-code half of one) is waiting
int getKey();                    // waits; one byte: the character, or 0 then the scan code

void waitKey();                  // waits until a key is available, without reading it
int readExtendedKey(int& key);   // key 0: reads the scan code into key, returns 1; else 0
void flushKeyboard();            // reads and discards every waiting key
bool escPressed(bool alreadyCancelled);
