#include "run/RunFiles.h"

#include <ctime>
#include <system_error>

#include "base/DataFiles.h"

namespace tessa {

namespace fs = std::filesystem;

namespace {

fs::path sideFile(const SideOutput& output, const RunPlan& plan, const std::string& destination) {
    if (plan.sideFolder) return *plan.sideFolder / std::string(output.fileName);
    if (plan.mapPlace == RunPlan::MapPlace::WorkingFolder) return std::string(output.fileName);
    return fs::path(destination).replace_extension(std::string(output.extension));
}

} // namespace

std::vector<OwnFile> runFilesBeside(const std::string& destination, const RunPlan& plan) {
    std::vector<OwnFile> files;
    for (const SideOutput& output : sideOutputs)
        files.push_back({sideFile(output, plan, destination), "the " + std::string(output.title)});
    // A batch appends the lines itself, but to the same file.
    files.push_back({"Log.txt", "the log"});
    return files;
}

std::vector<OwnFile> filesNotToReplace(const Settings& settings, const std::string& destination,
                                       const RunPlan& plan) {
    std::vector<OwnFile> files;
    if (settings.settingsFile()) files.push_back({*settings.settingsFile(), "the settings file in use"});
    for (OwnFile& file : runFilesBeside(destination, plan))
        files.push_back(std::move(file));
    return files;
}

std::string writeRunFiles(const FinishedRun& run, const RunPlan& plan) {
    const std::string& destination = run.destination();
    writeFileAtomically(destination, run.image());
    // From here on the game is on disk: a failure says so, so that nobody runs the seed again.
    auto savedBut = [&](const std::string& what, const std::system_error& error) {
        return std::runtime_error("The game was saved as " + destination + ", but " + what + ": " +
                                  error.code().message());
    };
    // What the organizer hands out, beside the game under its name.
    if (const std::optional<Bytes> patch = run.racePatch()) {
        const fs::path file = fs::path(destination).replace_extension(".ips");
        try {
            writeFileAtomically(file, *patch);
        } catch (const std::system_error& error) {
            throw savedBut("its patch could not be written to " + file.string(), error);
        }
        if (plan.print) plan.print("Generated Race Patch in " + file.string());
    }
    for (const SideOutput& output : sideOutputs) {
        const std::optional<std::string> text = output.make(run);
        if (!text) continue;
        const fs::path file = sideFile(output, plan, destination);
        try {
            writeFileAtomically(file, *text);
        } catch (const std::system_error& error) {
            throw savedBut(std::string(output.failure) + " could not be written to " + file.string(), error);
        }
        if (plan.print) plan.print("Generated " + std::string(output.title) + " in " + file.string());
        if (output.pictures.empty()) continue;
        // The file names its pictures by paths relative to its own folder. Copies of the program's
        // own are put there only when asked, since that folder is often just where the program was
        // started; otherwise the user is told where they are. The file itself is already written.
        if (plan.copyMapPictures) {
            if (auto failure = provideDataBeside(file.parent_path(), std::string(output.pictures));
                failure && plan.print)
                plan.print(std::string(output.picturesMissing) + *failure);
        } else if (plan.warn) {
            if (auto own = programDataBeside(file.parent_path(), std::string(output.pictures)))
                plan.warn(std::string(output.picturesElsewhere) + quoted(*own));
        }
    }
    std::string logLine = run.logLine(std::time(nullptr));
    if (plan.appendLog) {
        try {
            appendLogLines("Log.txt", logLine);
        } catch (const std::system_error& error) {
            throw savedBut("its line could not be added to Log.txt (left as it was)", error);
        }
    }
    return logLine;
}

void appendLogLines(const fs::path& file, const std::string& lines) {
    appendWhole(file, lines);
}

} // namespace tessa
