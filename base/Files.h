#pragma once
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <system_error>
#include <variant>
#include <vector>

namespace tessa {

using Bytes = std::vector<std::uint8_t>;

// Refusals of the file functions below that the system has no error number for; they reach the
// caller as std::system_error with codes of this category.
enum class FileFault {
    NotRegularFile = 1, // a folder, device, FIFO or socket: it may never end or never open
    TooLarge,           // longer than the reader's limit, refused before reading
    WriteProtected,     // the target has no owner write bit: replacing it would defeat that
    NulInPath,          // the system would cut the path at the NUL
};
const std::error_category& fileFaultCategory();
std::error_code make_error_code(FileFault fault);

// Whole-file reading: nothing when no file exists; other failures throw std::system_error with the
// system's text. The file is opened without blocking and must be a regular file of at most
// `limit` bytes, checked before anything is read.
inline constexpr std::uintmax_t defaultReadLimit = 64u << 20;
std::optional<Bytes> loadBin(const std::filesystem::path& path, std::uintmax_t limit = defaultReadLimit);

// Every save goes through here: the data is written to a temporary file in the same folder that
// is then renamed over the target, so a failure never leaves a half-written file nor destroys the
// previous one. A symbolic link is written through: the file it leads to is replaced, from a
// temporary file in that file's folder, and the link stays. A target without its owner write bit is
// refused (FileFault::WriteProtected), whoever runs the program. Throws std::system_error naming
// the target.
void writeFileAtomically(const std::filesystem::path& path, std::span<const std::uint8_t> data);
void writeFileAtomically(const std::filesystem::path& path, std::string_view text);

// Appends the text whole or not at all: on a failure (a full disk) the file is cut back to its old
// length, and removed when the append made it, before std::system_error is thrown. The file is
// locked meanwhile, so that another process appending at the same moment keeps its lines whole.
// Anything but a regular file (a FIFO that nobody reads) is refused without blocking.
void appendWhole(const std::filesystem::path& path, std::string_view text);

// Moves `file` to the first of "<file>.bak", "<file>.1.bak", "<file>.2.bak", ... that is free and
// gives that path, or says why the file stays where it is. A backup already there is never replaced.
std::variant<std::filesystem::path, std::string> moveToBackup(const std::filesystem::path& file);

// The file a path leads to through symbolic links (relative links against their own folder); the
// path itself when it is no link. A dangling link gives the missing file it names.
std::filesystem::path linkTarget(const std::filesystem::path& path);

// Whether a file stands at `path` (through links) that writeFileAtomically would refuse to
// replace, and why; nothing when it may be written.
std::optional<std::error_code> replaceRefusal(const std::filesystem::path& path);

} // namespace tessa

template <> struct std::is_error_code_enum<tessa::FileFault> : std::true_type {};
