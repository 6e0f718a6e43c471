#pragma once
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace tessa {

using Bytes = std::vector<std::uint8_t>;

// Whole-file reading: nothing when no file exists; other failures throw std::system_error with the
// system's text.
std::optional<Bytes> loadBin(const std::filesystem::path& path);

// Every save goes through here: the data is written to a temporary file in the same folder that
// is then renamed over the target, so a failure never leaves a half-written file nor destroys the
// previous one. Throws std::system_error naming the target.
void writeFileAtomically(const std::filesystem::path& path, std::span<const std::uint8_t> data);
void writeFileAtomically(const std::filesystem::path& path, std::string_view text);

} // namespace tessa
