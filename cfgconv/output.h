// The converter's console output: plain lines on standard output.
#pragma once

void writeConverterText(const char* text);
void writeConverterLine(const char* text);   // the text and a line end
