/*
 * Refuses unusable input by throwing a GenerationError, and returns lesser findings as warning
 * text for the caller to show. checkDestination judges the chosen name by itself and against the
 * original image, while checkOwnFiles compares it with the run's other files and asks whether each
 * can be written. For the check code, checkCode picks the bytes and hashes them, and checkCodeOf
 * formats the digest. No state is kept between calls.
 */
#include "run/RunChecks.h"

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <filesystem>

#include "base/Digest.h"
#include "base/Errors.h"
#include "base/Text.h"
#include "image/Image.h"
#include "image/OptionEdits.h"

namespace tessa {

namespace fs = std::filesystem;

// The loop has no step of its own: nextCodePoint moves pos past what it read, so a character of
// several bytes is judged whole.
void checkSeedText(const std::string& seed) {
    for (std::size_t pos = 0; pos < seed.size();) {
        // A byte that is not valid UTF-8 is no control character; the title refuses it later.
        const std::optional<char32_t> c = nextCodePoint(seed, pos);
        if (!c || !(*c < 0x20 || (*c >= 0x7F && *c <= 0x9F))) continue;
        // The largest code that gets here is 0x9F, so the text is "U+" and four digits: six
        // characters and the terminator fit in eight bytes. A tab gives "U+0009".
        char code[8];
        std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(*c));
        throw GenerationError(std::string("The seed cannot contain the control character ") + code);
    }
}

void checkMultipliers(const Settings& settings) {
    for (const ConfigBit* row : configBitsInFlagOrder()) {
        const std::string option(row->option);
        // The value is thrown away because the call is made for its exception alone; text equal to
        // the row's gameValue is skipped and not parsed.
        if (row->isMultiplier() && settings.getConfigText(option) != row->gameValue)
            (void)settings.getConfigMultiplier(option);
    }
}

namespace {

// Whether two paths name one file: the same inode when both exist (hard links too), or else the
// same path once links and ".." are resolved.
bool sameFile(const fs::path& a, const fs::path& b) {
    std::error_code ec;
    if (fs::equivalent(a, b, ec)) return true;
    // Each path has its own error code, so that success on the second cannot hide a failure on the
    // first. Paths that could not be resolved count as different.
    std::error_code ec1, ec2;
    const fs::path ca = fs::weakly_canonical(linkTarget(a), ec1),
                   cb = fs::weakly_canonical(linkTarget(b), ec2);
    return !ec1 && !ec2 && ca == cb;
}

} // namespace

void checkOwnFiles(const std::string& destination, const std::vector<OwnFile>& others,
                   const std::vector<OwnFile>& written) {
    for (const OwnFile& other : others)
        if (sameFile(destination, other.path))
            throw GenerationError("Destination " + destination + " is " + other.role + " (" +
                                  other.path.string() + "); choose another name for the game");
    // The destination goes first, so it is the file named when several would be refused. Its role
    // text also selects the wording of the message below.
    std::vector<OwnFile> all{{destination, "the destination"}};
    all.insert(all.end(), written.begin(), written.end());
    for (const OwnFile& file : all) {
        const std::optional<std::error_code> refusal = replaceRefusal(file.path);
        if (!refusal) continue;
        std::string what = file.role == "the destination" ? "Destination " + file.path.string()
                                                          : file.path.string() + " (" + file.role + ")";
        throw GenerationError(what + " cannot be written: " + refusal->message());
    }
}

std::vector<std::string> destinationTagWarnings(const std::string& destination) {
    const auto lowered = [](std::string text) {
        for (char& c : text)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        return text;
    };
    // Lowering replaces byte for byte and keeps the length, so a position found in this copy is
    // the same position in destination.
    const std::string lower = lowered(destination);
    std::vector<std::string> warnings;
    for (const std::string tag : {"<SEED>", "<FLAGS>"}) {
        const std::string lowerTag = lowered(tag);
        for (std::size_t at = lower.find(lowerTag); at != std::string::npos;
             at = lower.find(lowerTag, at + 1)) {
            const std::string typed = destination.substr(at, tag.size());
            if (typed == tag) continue;
            warnings.push_back("Warning: the destination holds " + typed +
                               ", which is written as it stands; the tag is " + tag + " in capitals");
            // One warning per tag is enough: "<seed>-<Seed>" gives one. A correct "<SEED>" is
            // passed over above and the search goes on behind it.
            break;
        }
    }
    return warnings;
}

void checkDestination(const std::string& original, const std::string& destination) {
    // Comes before the file system calls, because the system takes a path as ending at its first
    // NUL and would look at a shorter name.
    if (destination.find('\0') != std::string::npos)
        throw GenerationError("\"Destination\" holds a NUL character, which no file name can; choose "
                              "another name for the game");
    if (destination.empty())
        throw GenerationError(
            "No destination is set: choose a file name to save the game as (--out, or Browse "
            "beside \"Save as:\")");
    const fs::path path(destination);
    std::error_code ec;
    if (!path.has_filename() || path.filename() == "." || path.filename() == ".." ||
        fs::is_directory(path, ec))
        throw GenerationError("Destination " + destination + " is a folder; choose a file name");
    if (original.empty()) return;
    bool same = fs::equivalent(original, destination, ec);
    // An error, as when neither file exists, means equivalent gave no answer, so the resolved
    // paths are compared instead.
    if (ec) same = fs::weakly_canonical(original, ec) == fs::weakly_canonical(destination, ec);
    if (same) throw GenerationError("Destination is the original ROM; choose another name");
}

std::optional<std::string> imageWarning(const Bytes& image, std::string (*bodySha1Hex)(const Bytes&)) {
    if (isCleanDump(image, bodySha1Hex)) return std::nullopt;
    return "Warning: the original ROM is not the known clean dump of Metroid (USA); the randomized game "
           "may not work. Whether it can be finished was checked by doors only, not room by room.";
}

// The result is a view into image, valid only while that buffer lives and keeps its storage.
std::span<const std::uint8_t> checkCodeBytes(const Bytes& image) {
    return std::span(image).subspan(bodyOffset(image));
}

std::string checkCode(const Bytes& image, GameTitle title) {
    if (title == GameTitle::Seed) return checkCodeOf(sha256(checkCodeBytes(image)));
    // Works on a copy, since filling the field with 0xFF must not touch the caller's game.
    Image blank(image);
    const TitleCodeField field = titleCodeField(blank);
    std::fill_n(blank.bytes.begin() + static_cast<long>(field.first), field.size, std::uint8_t{0xFF});
    return checkCodeOf(sha256(checkCodeBytes(blank.bytes)));
}

std::string checkCodeOf(const Sha256& digest) {
    std::string hex = toHex(std::span(digest).first(4));
    for (char& c : hex)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return hex.substr(0, 4) + "-" + hex.substr(4, 4);
}

std::string logTimestamp(std::time_t now) {
    static constexpr const char* months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                             "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    std::tm tm{};
    localtime_r(&now, &tm);
    // Hours 0 and 12 both show as 12, told apart by AM and PM; 15 becomes 03 PM.
    int hour12 = tm.tm_hour % 12 == 0 ? 12 : tm.tm_hour % 12;
    char buf[64];
    std::snprintf(buf, sizeof buf, "%s %02d %04d %02d:%02d:%02d %s", months[tm.tm_mon], tm.tm_mday,
                  tm.tm_year + 1900, hour12, tm.tm_min, tm.tm_sec, tm.tm_hour < 12 ? "AM" : "PM");
    return buf;
}

} // namespace tessa
