// The destination with its tags filled in: Settings::parseFilenameTags and getFullDestination.
#include <optional>
#include <string>
#include <string_view>

#include "base/Text.h"
#include "settings/Settings.h"

namespace tessa {

namespace {

void replaceAll(std::string& text, std::string_view tag, std::string_view replacement) {
    for (std::size_t pos = text.find(tag); pos != std::string::npos;
         pos = text.find(tag, pos + replacement.size())) {
        text.replace(pos, tag.size(), replacement);
    }
}

// A seed or flag string as it fills a tag of the destination: one segment of a file name, so that
// no seed climbs out of the folder the user chose or names another one. Characters that cannot
// stand in a segment on any common system become "_"; invalid UTF-8 bytes are left as they are.
std::string fileNameSegment(std::string_view text) {
    static constexpr std::u32string_view unfit = U"/\\:*?\"<>|";
    std::string segment;
    for (std::size_t pos = 0; pos < text.size();) {
        const std::size_t start = pos;
        const std::optional<char32_t> c = nextCodePoint(text, pos);
        if (c && (*c < 0x20 || (*c >= 0x7F && *c <= 0x9F) || unfit.find(*c) != unfit.npos))
            segment += '_';
        else
            segment.append(text.substr(start, pos - start));
    }
    return segment == "." || segment == ".." ? "_" : segment;
}

} // namespace

std::string Settings::parseFilenameTags(std::string text) const {
    // Only the filled-in values are made file-name safe: folders typed into the destination stay.
    replaceAll(text, "<SEED>", fileNameSegment(getConfigText(key::randomSeed)));
    replaceAll(text, "<FLAGS>", fileNameSegment(getFlagString()));
    return text;
}

std::string Settings::getFullDestination() const {
    return parseFilenameTags(getConfigText(key::destination));
}

} // namespace tessa
