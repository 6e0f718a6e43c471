#pragma once
#include <optional>
#include <string>

#include "settings/Settings.h"

namespace tessa {

// What the window says when no image is chosen yet, in the window's terms: the run's own message
// sends the user to the tool's --rom, which the window has no use for. None once one is chosen.
std::optional<std::string> missingImage(const Settings& settings);

// Throws the window's message as a GenerationError when no image is chosen.
void requireImage(const Settings& settings);

} // namespace tessa
