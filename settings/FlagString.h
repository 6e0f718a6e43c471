#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace tessa {

// The flag string: the flag value of the ten options in base 27, most significant digit first,
// "-" for 0 and "A" to "Z" for 1 to 26 ("CGIWI" for the defaults). Reading it strips white space
// and takes any character as its code point minus 64, without complaint; only bits 0 to 21 are used.
// The settings' own side (getFlagValue, setFlagString, resetFlags) is implemented in FlagString.cpp.
std::string encodeFlagString(std::uint64_t value);
std::uint64_t decodeFlagString(std::string_view text);

} // namespace tessa
