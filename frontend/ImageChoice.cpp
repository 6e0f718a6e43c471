#include "frontend/ImageChoice.h"

#include "base/Errors.h"
#include "settings/Keys.h"

namespace tessa {

std::optional<std::string> missingImage(const Settings& settings) {
    // The same test as the run's, so the two never disagree on whether an image is chosen.
    const Settings::Json value = settings.getConfig(key::originalRom);
    if (value.is_string() && !value.get_ref<const std::string&>().empty()) return std::nullopt;
    return "Original Metroid ROM could not be read! No image is chosen: choose it with the Browse button "
           "beside \"Original ROM:\".";
}

void requireImage(const Settings& settings) {
    if (auto message = missingImage(settings)) throw GenerationError(*message);
}

} // namespace tessa
