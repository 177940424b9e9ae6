// The modem's dial table: telephone-style numbers (digits only) mapped to TCP
// destinations. See docs/dial_table.md for the file format.
#pragma once
#include <string>

namespace host {

// The number with its dialling punctuation removed (blanks, "-", "(", ")", "/",
// ",", "W", "@", "!"); empty when it holds anything else, so it is not a table number.
std::string dialDigits(const std::string& number);

// Looks the digits-only number up in the table file at path; true with the target
// ("host[:port]" or "raw:host[:port]") when an entry matches. The whole number is
// tried first, then the part after its last comma (an outside-line prefix such as
// "9," is then ignored).
bool lookUpDialTable(const std::string& path, const std::string& number,
                     std::string& target);

}  // namespace host
