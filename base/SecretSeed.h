#pragma once
#include <string>

namespace tessa {

// A race game's seed: 128 bits from the system's entropy as 32 hexadecimal digits, far too many to
// search from a check code. Never printed, logged, put in a file name or on the title.
std::string secretSeed();

} // namespace tessa
