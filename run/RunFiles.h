#pragma once
#include <string>

#include "run/FinishedRun.h"
#include "run/Pipeline.h"
#include "run/RunChecks.h"

namespace tessa {

// The writer of the tool and the window: the image at the destination, then each side output, then
// the log line (unless the plan appends it itself), every file atomically. Returns the log line.
// A failure after the image is written throws a message that says the game was saved.
std::string writeRunFiles(const FinishedRun& run, const RunPlan& plan);

// The files a run writes besides the image (each side output's place, then the log) and the
// files it must never write over (the settings file in use, then all of those), for checkOwnFiles.
std::vector<OwnFile> runFilesBeside(const std::string& destination, const RunPlan& plan);
std::vector<OwnFile> filesNotToReplace(const Settings& settings, const std::string& destination,
                                       const RunPlan& plan);

// All or nothing: on a failure the file is cut back to its old length before the error is thrown.
void appendLogLines(const std::filesystem::path& file, const std::string& lines);

} // namespace tessa
