#pragma once
#include <optional>
#include <string>

namespace tessa {

// Replaces whatever the clipboard held.
void copyToClipboard(const std::string& text);
// Nothing when the clipboard is empty or holds no text.
std::optional<std::string> getFromClipboard();

} // namespace tessa
