#pragma once
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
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

// Appends the text whole or not at all: on a failure (a full disk) the file is cut back to its old
// length, and removed when the append made it, before std::system_error is thrown. The file is
// locked meanwhile, so that another process appending at the same moment keeps its lines whole.
void appendWhole(const std::filesystem::path& path, std::string_view text);

// Moves `file` to the first of "<file>.bak", "<file>.1.bak", "<file>.2.bak", ... that is free and
// gives that path, or says why the file stays where it is. A backup already there is never replaced.
std::variant<std::filesystem::path, std::string> moveToBackup(const std::filesystem::path& file);

} // namespace tessa
