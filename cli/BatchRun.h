#pragma once
#include <iosfwd>
#include <string>

#include "settings/Settings.h"

namespace tessa {

struct BatchOptions {
    unsigned long long firstSeed = 0;
    std::string singleSeed; // used when count is 1
    unsigned count = 1;
    unsigned jobs = 1;
    bool check = false; // in memory only: nothing is written
};

// Runs `count` seeds on `jobs` threads, each exactly as a single run of that seed would go, and
// reports one line per seed in seed order plus a summary. Returns the process exit code.
int runBatch(const Settings& settings, const BatchOptions& options, std::ostream& out, std::ostream& err);

} // namespace tessa
