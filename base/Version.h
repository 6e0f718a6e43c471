#pragma once
#include <string_view>

namespace tessa {

// The program's version as the settings file, the log and the title screen show it.
inline constexpr std::string_view programVersion = "v07b";

} // namespace tessa
