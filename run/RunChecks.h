#pragma once
#include <ctime>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "base/Digest.h"
#include "base/Files.h"
#include "image/CleanDump.h"
#include "settings/Settings.h"

namespace tessa {

// The checks a run makes on its input before any work, each failing with a GenerationError that
// names the value and says what to do.

// A control character in the seed would end the log line or a batch report line early and let the
// rest of the seed pass for lines of its own.
void checkSeedText(const std::string& seed);
// A multiplier that is applied (not "1x") must read as one before the generation starts, rather
// than failing after it.
void checkMultipliers(const Settings& settings);
// The destination must name a file, and not the original image.
void checkDestination(const std::string& original, const std::string& destination);

// A tag of the destination typed in another case ("<seed>") is written as it stands: said once.
std::vector<std::string> destinationTagWarnings(const std::string& destination);

// A file a run would write or must leave alone, under the name a message gives it.
struct OwnFile {
    std::filesystem::path path;
    std::string role; // "the settings file", "the log", "the spoiler map"
};
// Before anything is written: the destination (tags filled in) may be none of `others`, compared
// through links and "..", and neither it nor any of `written` may be a file that writing would
// refuse (write-protected, not a regular file), so that a run never stops half-way on it.
void checkOwnFiles(const std::string& destination, const std::vector<OwnFile>& others,
                   const std::vector<OwnFile>& written);

// The warning to show when the image is not the known clean dump of the game; nothing otherwise.
// `bodySha1Hex` is the seam that computes the digest of the image without its header.
std::optional<std::string> imageWarning(const Bytes& image,
                                        std::string (*bodySha1Hex)(const Bytes&) = nullptr);

// Which title a game has, as far as its check code goes.
enum class GameTitle { Seed, Race };
// A short code of the finished game that players compare before a race: "1A2B-3C4D", the start of
// the SHA-256 of the game without its 16-byte header, so that a headered and a headerless dump of
// the same game agree. A race game shows its own code on the title, so its code is computed with
// the title's code field blank ($FF): the same before and after the code is written there. Every
// check code of the program is made here.
std::string checkCode(const Bytes& image, GameTitle title = GameTitle::Seed);
// The bytes the check code of an ordinary game covers.
std::span<const std::uint8_t> checkCodeBytes(const Bytes& image);
// The same from the image's SHA-256, for callers that compute the digest themselves.
std::string checkCodeOf(const Sha256& digest);

// The log line's date and time: English month names and a 12-hour clock, whatever the locale.
std::string logTimestamp(std::time_t now);

} // namespace tessa
