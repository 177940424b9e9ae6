// Reading back what a run wrote: a whole file, its lines, and the cells of a screen
// dump's row.
#pragma once
#include <string>
#include <vector>

namespace textfiles {

std::string readFile(const std::string& path);            // byte for byte; empty when missing
// What a text-mode write stores for bytes: every LF as CR LF.
std::string asTextModeStores(const std::string& bytes);
std::vector<std::string> lines(const std::string& text);  // without their line breaks
// One glyph per cell: each UTF-8 lead byte with its continuation bytes.
std::vector<std::string> glyphs(const std::string& row);
// The attribute of each cell of an attributes-file row (two hex digits per cell).
std::vector<int> attributes(const std::string& row);

}  // namespace textfiles
