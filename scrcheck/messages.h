// The checker's finding texts.
#pragma once

// Names the finding texts once, as compile-time constants that reportFinding prints at the end of
// its line. "Error:" is padded with three spaces to the 9 characters of "Warning: ", so the
// descriptions line up. Errors and warnings are counted alike.
inline constexpr const char* kLineTooLong = "Warning: Line too long";
inline constexpr const char* kTooFewArguments = "Error:   Too few arguments";
inline constexpr const char* kValueTruncated = "Warning: Value will be truncated";
inline constexpr const char* kBadString = "Error:   Bad string argument";
inline constexpr const char* kMissingParenthesis = "Error:   Missing parenthesis";
inline constexpr const char* kInvalidName = "Error:   Invalid function name";
inline constexpr const char* kFlagRange = "Error:   Flag out of range - should be 0 through 9";
inline constexpr const char* kInvalidOperator = "Error:   Invalid operator";
inline constexpr const char* kInvalidProtocol = "Error:   Invalid protocol name";
inline constexpr const char* kNeedsFileName = "Error:   Protocol requires filename";
inline constexpr const char* kIntegerRange = "Error:   Integer argument out of valid range";
