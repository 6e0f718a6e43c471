#pragma once
#include <atomic>
#include <functional>
#include <iosfwd>
#include <string>

#include "settings/Settings.h"

namespace tessa {

struct BatchOptions {
    unsigned long long firstSeed = 0;
    std::string singleSeed; // used when count is 1
    unsigned count = 1;
    unsigned jobs = 1;
    bool check = false;           // in memory only: nothing is written
    bool timing = false;          // each seed's line gets its run time in microseconds as a fourth column
    bool copyMapPictures = false; // each map gets the program's pictures beside it
    // Outcomes finished ahead of the report's next line that are held at most; a worker that gets
    // this far ahead waits. Log lines are appended in chunks of as many lines. Memory stays the
    // same for any count.
    unsigned window = 1024;
    // Set (to the signal's number) from a signal handler: no further seed is handed out, the runs
    // under way finish, their report and log lines are written, and the batch ends with a line
    // saying it was interrupted and the status 128 + the signal.
    const std::atomic<int>* interrupt = nullptr;
};

// What one seed's run gives the report.
struct BatchOutcome {
    bool ok = false;
    bool badSeed = false; // failed with a "Bad seed!" message
    bool refused = false; // failed on its input (a bad seed included) rather than on a write
    std::string text;     // destination or failure message
    std::string logLine;  // for "Log.txt", line end included; empty in a check
    long long micros = 0; // filled in by the batch
};

// Runs `count` seeds on `jobs` threads, each exactly as a single run of that seed would go, and
// reports one line per seed in seed order as the runs finish, then a summary. Returns the process
// exit code: a batch of many seeds that ran to its end is done (0) whatever its report says, and
// only its log's failure (2) counts; a batch of one seed ends as a single run would (1 for a seed
// or an input refused, 2 for a failure after work started). A report line that cannot be written
// (a full disk under standard output) stops the batch the same way as an interrupt, with a message
// on `err` and the status 2.
int runBatch(const Settings& settings, const BatchOptions& options, std::ostream& out, std::ostream& err);

// The report and the log of a batch around any run of one seed; `runSeed` is called on several
// threads at once.
int reportBatch(const BatchOptions& options,
                const std::function<BatchOutcome(const std::string& seed)>& runSeed, std::ostream& out,
                std::ostream& err);

} // namespace tessa
