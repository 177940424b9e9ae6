// Program-wide state of the session: one instance each, living for the whole run, read
// and set through these calls by the shell and the subsystems above the directory.
#pragma once
#include <cstdint>

#include "dialer/phone_directory.h"

inline constexpr const char* kVersionLine = "Vortel Version 2.30";

// Directory part of the program's own path, ending in "\" or ":"; empty when started
// from the current directory.
const char* programDir();
void setProgramDir(const char* directory);
// Typed characters are also shown locally.
uint8_t localEchoOn();
void setLocalEchoOn(uint8_t on);
// Ends the terminal loop.
uint8_t quitRequested();
void setQuitRequested(uint8_t quit);
// A -T event is pending, or fired and unacknowledged.
uint16_t timedEventWaiting();
void setTimedEventWaiting(uint16_t waiting);
// The screen's text attribute at start, restored at exit.
uint8_t startAttribute();
void setStartAttribute(uint8_t attribute);

// The characters the emulation passed on, newest last (18 after the first entry);
// 20 blanks at the start of the terminal loop and after every Zmodem transfer.
const char* receivedTail();
void addToReceivedTail(char ch);
inline constexpr int kReceivedTailKept = 18;  // the characters a tail keeps once added to
void resetReceivedTail();
// The last 12 typed keys with codes 33..126, for the transfer prompts' name guess
// (13 characters; a prompt may store the name it was given).
const char* guessedFileName();
void addToGuessedFileName(char ch);
void setGuessedFileName(const char* name);
void resetGuessedFileName();

// The directory's activeEntry under the shell's name for it: the entry of the current or
// last call, whose terminal settings drive the terminal.
inline DirectoryEntry& activeEntry() { return phoneDirectory().activeEntry; }

// Back to the state of a program that has not started (tests), the tail and the guessed
// name blank.
void resetSessionState();
