#pragma once
// Where the program finds its data files (patches, spoiler map pictures, icon) and where the
// window keeps its files when started from the desktop menu.
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace tessa {

// The folders a data file is looked for in, in order: the working folder's "data" first, so that
// users can drop in their own files, then the program's own data folder when there is one.
std::vector<std::filesystem::path> dataFolders();

// The program's own data folder, found from where the executable lies: "data" beside it (the
// build tree) or "../share/tessaquorbine/data" from it (an installed copy); the first that exists.
std::optional<std::filesystem::path> programDataFolder();
std::optional<std::filesystem::path> programDataFolder(const std::filesystem::path& executable);

struct DataFileSearch {
    std::optional<std::filesystem::path> found; // the first place that holds the file
    std::vector<std::filesystem::path> tried;   // every place looked at, in order
};

// Looks for `relative` (for example "patches/No Powerup Delay.ips") in each folder in turn.
DataFileSearch findDataFile(const std::filesystem::path& relative,
                            const std::vector<std::filesystem::path>& folders = dataFolders());

// A path in double quotes, and the places of a search as one line, for messages.
std::string quoted(const std::filesystem::path& path);
std::string listTried(const std::vector<std::filesystem::path>& tried);

// Copies each file of "<own>/<relative>" (the program's own data) that `folder` lacks under
// "data/<relative>", so that a file there which refers to "data/..." by relative path (the spoiler
// map) finds it. Files already there are left alone. Returns the failure's text, if any.
std::optional<std::string>
provideDataBeside(const std::filesystem::path& folder, const std::filesystem::path& relative,
                  const std::optional<std::filesystem::path>& own = programDataFolder());

// The program's own "<own>/<relative>" when `folder` lacks "data/<relative>" (so a file there that
// refers to it finds nothing); nothing when it is there, or the program has no own copy.
std::optional<std::filesystem::path>
programDataBeside(const std::filesystem::path& folder, const std::filesystem::path& relative,
                  const std::optional<std::filesystem::path>& own = programDataFolder());

// The per-user folder of the window: $XDG_DATA_HOME/Tessaquorbine, or
// $HOME/.local/share/Tessaquorbine when XDG_DATA_HOME is unset, empty or not absolute.
std::filesystem::path perUserFolder();
// Makes the per-user folder when missing and makes it the working folder; returns it. Throws
// std::runtime_error with the user's message when it cannot.
std::filesystem::path enterPerUserFolder();
// Whether the working folder is the per-user folder (false when it cannot be told).
bool inPerUserFolder();

} // namespace tessa
