/*
 * Resolves data files against an ordered list of folders, and supplies the program's own data to
 * files that lie elsewhere. The folder found from the executable's location feeds both the search
 * list and the two functions that compare another folder with the program's copy; those two share
 * one pairing of source and target. Failed file system queries mostly count as "not there", while
 * a failed copy comes back as text and an unusable per-user folder throws. Entering that folder
 * changes the working folder of the whole process, so a search list that should include its "data"
 * has to be built afterwards.
 */
#include "base/DataFiles.h"

#include <cstdlib>
#include <stdexcept>
#include <system_error>

#ifndef TESSA_DATA_FROM_BIN
#define TESSA_DATA_FROM_BIN "../share/tessaquorbine/data"
#endif

namespace tessa {

namespace fs = std::filesystem;

namespace {

bool isFolder(const fs::path& path) {
    std::error_code ec;
    return fs::is_directory(path, ec);
}

// Absolute without touching the disk, for paths shown in messages.
fs::path absoluteForMessage(const fs::path& path) {
    std::error_code ec;
    fs::path absolute = fs::absolute(path, ec);
    return ec ? path : absolute.lexically_normal();
}

} // namespace

std::optional<fs::path> programDataFolder(const fs::path& executable) {
    const fs::path bin = executable.parent_path();
    // For /usr/bin/x the second candidate is /usr/bin/../share/tessaquorbine/data, which is
    // returned normalised as /usr/share/tessaquorbine/data.
    for (const fs::path& candidate : {bin / "data", bin / TESSA_DATA_FROM_BIN})
        if (isFolder(candidate)) return candidate.lexically_normal();
    return std::nullopt;
}

std::optional<fs::path> programDataFolder() {
    // Found once: the executable does not move while it runs.
    static const std::optional<fs::path> folder = []() -> std::optional<fs::path> {
        std::error_code ec;
        const fs::path executable = fs::read_symlink("/proc/self/exe", ec);
        // A failed lookup is kept in the static as well, so later calls return nothing without
        // trying again.
        if (ec || executable.empty()) return std::nullopt;
        return programDataFolder(executable);
    }();
    return folder;
}

bool inPerUserFolder() {
    std::error_code ec;
    try {
        return fs::equivalent(fs::current_path(), perUserFolder(), ec);
    } catch (const std::exception&) {
        return false; // no home folder: certainly not in it
    }
}

std::vector<fs::path> dataFolders() {
    // Made absolute at the time of the call: a list built earlier keeps naming the old folder
    // after the working folder changes.
    std::vector<fs::path> folders{absoluteForMessage("data")};
    std::error_code ec;
    // Started from the source folder, the working folder's data may be the program's own.
    if (auto own = programDataFolder(); own && !fs::equivalent(*own, folders.front(), ec))
        folders.push_back(*own);
    return folders;
}

DataFileSearch findDataFile(const fs::path& relative, const std::vector<fs::path>& folders) {
    DataFileSearch search;
    for (const fs::path& folder : folders) {
        fs::path candidate = folder / relative;
        // Recorded before the check, so on success the last entry of tried is the found path
        // itself.
        search.tried.push_back(candidate);
        std::error_code ec;
        // Anything that is there counts, even a folder or an unreadable file: the reader then says
        // what is wrong with it, rather than silently taking another copy.
        if (fs::exists(candidate, ec)) {
            search.found = candidate;
            break;
        }
    }
    return search;
}

std::string quoted(const fs::path& path) {
    std::string text(1, '"');
    text += path.string();
    text += '"';
    return text;
}

std::string listTried(const std::vector<fs::path>& tried) {
    std::string text;
    for (const fs::path& path : tried) {
        if (!text.empty()) text += ", ";
        text += quoted(path);
    }
    return text;
}

namespace {

// The program's own "<own>/<relative>" and where a file in `folder` looks for it.
struct DataBeside {
    fs::path source, target;
};

std::optional<DataBeside> dataBeside(const fs::path& folder, const fs::path& relative,
                                     const std::optional<fs::path>& own) {
    // Without a source folder there is no pair, and both callers then return nothing.
    if (!own || !isFolder(*own / relative)) return std::nullopt;
    return DataBeside{*own / relative, (folder.empty() ? fs::path(".") : folder) / "data" / relative};
}

} // namespace

std::optional<std::string> provideDataBeside(const fs::path& folder, const fs::path& relative,
                                             const std::optional<fs::path>& own) {
    const auto place = dataBeside(folder, relative, own);
    std::error_code same;
    // When both paths are the same folder there is nothing to copy. A target that does not exist
    // yet compares as different, so copying goes ahead.
    if (!place || fs::equivalent(place->source, place->target, same)) return std::nullopt;
    const auto& [source, target] = *place;
    std::error_code ec;
    fs::directory_iterator entries(source, ec);
    if (ec) return "Could not list " + quoted(source) + ": " + ec.message();
    // A link that leads nowhere would only give "File exists" when the folder is made.
    for (const fs::path& link : {target.parent_path(), target}) {
        std::error_code ignored;
        // symlink_status looks at the link itself while exists follows it; the two together pick
        // out a link whose target is missing.
        if (fs::is_symlink(fs::symlink_status(link, ignored)) && !fs::exists(link, ignored))
            return quoted(link) + " is a link to " + quoted(fs::read_symlink(link, ignored)) +
                   ", which does not exist; remove the link or make it lead to a folder";
    }
    for (const fs::directory_entry& entry : entries) {
        const fs::path to = target / entry.path().filename();
        std::error_code ignored;
        // Subfolders are skipped, not descended into. Checking file by file means a partly filled
        // target receives just what it lacks.
        if (!entry.is_regular_file(ignored) || fs::exists(to, ignored)) continue;
        // Made inside the loop so that no folder appears when nothing needs copying; for a folder
        // already there this succeeds without change.
        fs::create_directories(target, ec);
        // skip_existing keeps a file that turned up after the check above. The first failure ends
        // the loop, and files copied before it stay.
        if (!ec) fs::copy_file(entry.path(), to, fs::copy_options::skip_existing, ec);
        if (ec) return "Could not copy " + quoted(entry.path()) + " to " + quoted(to) + ": " + ec.message();
    }
    return std::nullopt;
}

std::optional<fs::path> programDataBeside(const fs::path& folder, const fs::path& relative,
                                          const std::optional<fs::path>& own) {
    const auto place = dataBeside(folder, relative, own);
    std::error_code ec;
    // Anything at the target counts as present, even an empty folder; its contents are not
    // compared, unlike in provideDataBeside.
    if (!place || fs::exists(place->target, ec)) return std::nullopt;
    return place->source;
}

fs::path perUserFolder() {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    // The XDG rules say a relative value is to be ignored.
    if (xdg && *xdg && fs::path(xdg).is_absolute()) return fs::path(xdg) / "Tessaquorbine";
    const char* home = std::getenv("HOME");
    if (!home || !*home)
        throw std::runtime_error(
            "Cannot find your home folder: HOME is not set. Set HOME or XDG_DATA_HOME, or "
            "start Tessaquorbine from a terminal in the folder it should use.");
    return fs::path(home) / ".local" / "share" / "Tessaquorbine";
}

fs::path enterPerUserFolder() {
    const fs::path folder = perUserFolder();
    std::error_code ec;
    fs::create_directories(folder, ec);
    // Changes folder only once the creation has succeeded, so ec still holds the first error for
    // the message.
    if (!ec) fs::current_path(folder, ec);
    if (ec)
        throw std::runtime_error("Cannot use the folder " + quoted(folder) +
                                 " for settings, games and maps: " + ec.message() +
                                 ". Make it writable, or start Tessaquorbine from a terminal in "
                                 "the folder it should use.");
    return folder;
}

} // namespace tessa
