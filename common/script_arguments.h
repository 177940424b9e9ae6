// The argument forms of script statements, as both the interpreter and the checker
// read them.
#pragma once

// Text in double quotes (it starts with a quote) or a string variable S0..S9.
bool isScriptStringForm(const char* argument);
// I0..I9 (either case; only the first digit counts): the flag number, else -1.
int scriptFlagIndex(const char* argument);
// S0..S9 (either case; only the first digit counts): the variable number, else -1.
int scriptVariableIndex(const char* argument);
// The protocol a word names by its first letter (A ASCII, S SEAlink derived,
// X Xmodem, K 1K-Xmodem, Y Ymodem batch, G Ymodem-G batch, Z Zmodem, R Kermit;
// either case): the protocol number 0..7, else -1.
int scriptProtocolNumber(const char* argument);
// A protocol that receives into the name the script gives (ASCII, 1K-Xmodem, Xmodem).
bool scriptProtocolNeedsFileName(int protocolNumber);
