/*
 * Loads patch files by name and words a failure so that the user can act on it. loadPatchFile
 * searches the data folders, reads the file and refuses an empty one. PatchCache puts a lock and a
 * map in front of it, keeping either the bytes or the failure text under each name.
 */
#include "run/PatchFiles.h"

#include <filesystem>
#include <string_view>
#include <system_error>

#include "base/DataFiles.h"
#include "base/Errors.h"
#include "settings/Options.h"

namespace tessa {

Bytes loadPatchFile(const std::string& name) {
    // The option that asks for the file, so that the message can offer turning it off.
    std::string_view option;
    // The scan does not stop at a match, so the last row that lists the file gives the option;
    // with no match the messages leave the option out.
    for (const ConfigBit& row : configBits)
        for (const std::string_view file : row.patchFiles)
            if (file == name) option = row.option;
    const std::string needs =
        option.empty() ? "" : ", which the option \"" + std::string(option) + "\" needs";
    const std::string wayOut = option.empty() ? "." : ", or turn \"" + std::string(option) + "\" off.";
    // It always throws; the Bytes return type only lets the callers below write "return
    // fail(...)".
    auto fail = [&](const std::string& why, const std::string& what) -> Bytes {
        throw GenerationError("Couldn't load patch file " + name + needs + ": " + why + ". " + what + wayOut);
    };

    const DataFileSearch search = findDataFile(std::filesystem::path("patches") / name);
    if (!search.found)
        return fail("not found (looked at " + listTried(search.tried) + ")",
                    search.tried.size() == 1 ? "Put the file there" : "Put the file in one of these places");
    const std::string shown = quoted(*search.found);
    std::optional<Bytes> file;
    try {
        file = loadBin(*search.found);
    } catch (const std::system_error& error) {
        return fail(shown + " cannot be read (" + error.code().message() + ")",
                    "Make it a readable file or remove it");
    }
    if (!file || file->empty())
        return fail(shown + " is empty", "Replace it with a valid IPS file or remove it");
    // Without the move the bytes would be copied out of the optional.
    return std::move(*file);
}

std::optional<Bytes> PatchCache::operator()(const std::string& name) {
    // Held during the load as well, so two threads that want the same new file read it once, the
    // second waiting for the first.
    std::lock_guard lock(mutex_);
    auto it = files_.find(name);
    if (it == files_.end()) {
        Loaded loaded;
        try {
            loaded.file = loadPatchFile(name);
        } catch (const GenerationError& error) {
            // The text is kept in place of the bytes, so a file put right later is not noticed by
            // this cache.
            loaded.failure = error.what();
        }
        it = files_.emplace(name, std::move(loaded)).first;
    }
    if (!it->second.failure.empty()) throw GenerationError(it->second.failure);
    return it->second.file;
}

} // namespace tessa
