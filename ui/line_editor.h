// The one-line text editor, the numeric editor and their labelled field variants.
#pragma once
#include <cstdint>

// text must hold width + 1 bytes; on accept it holds width characters, blank-padded.
int editLine(char* text, int width, bool noEcho);
int editNumber(int32_t& value, int32_t min, int32_t max, int width);

int editTextField(int labelCol, int fieldCol, int row, int width, const char* label, char* text);
int editPasswordField(int labelCol, int fieldCol, int row, int width, const char* label, char* text);
int editNumberField(int labelCol, int fieldCol, int row, const char* label, int16_t& value,
                    int32_t min, int32_t max, int width);
int editNumberField(int labelCol, int fieldCol, int row, const char* label, uint16_t& value,
                    int32_t min, int32_t max, int width);
