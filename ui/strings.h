// Text and number helpers. Helpers returning text return their own static buffer, valid
// until that helper is called again; "in place" helpers change the text they are given.
#pragma once
#include <cstdint>

constexpr int kTextBufferSize = 256;
constexpr uint32_t kInvalidNumber = 0xFFFFFFFFu;

char* trimLeft(const char* text);
char* trimRight(const char* text);
char* trimBoth(const char* text);
char* padRight(const char* text, int width);
char* padLeft(const char* text, int width);
bool isBlank(const char* text);
char* appendChar(const char* text, char ch);
char* concat(const char* a, const char* b);
void insertChar(char ch, char* text, int pos);     // in place
void deleteChars(char* text, int pos, int n);      // in place
void upperCase(char* text);                        // in place
char* formatIntRight(int value, int width);
char* formatLongRight(int32_t value, int width);
char* formatHex8(int32_t value);
char hexDigitChar(int n);
int hexDigitValue(char ch);
uint32_t parseHex(const char* text);
int octalDigitValue(char ch);
uint32_t parseOctal(const char* text);
const char* yesNoText(int flag);
// One "*" for each character of the first `width` before the trailing blanks, padded
// with blanks to width: how a password is shown.
char* maskedText(const char* text, int width);
