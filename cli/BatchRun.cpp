#include "cli/BatchRun.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <optional>
#include <ostream>
#include <set>
#include <thread>
#include <vector>

#include "base/Errors.h"
#include "engine/BadSeed.h"
#include "image/Image.h"
#include "run/PatchFiles.h"
#include "run/Pipeline.h"
#include "run/RunChecks.h"
#include "run/RunFiles.h"

namespace tessa {

namespace {

// Warnings that every seed of a batch would give alike, shown once.
class WarnOnce {
  public:
    explicit WarnOnce(std::ostream& err) : err_(err) {}
    void operator()(const std::string& message) {
        std::lock_guard lock(mutex_);
        if (shown_.insert(message).second) err_ << message << '\n' << std::flush;
    }

  private:
    std::ostream& err_;
    std::mutex mutex_;
    std::set<std::string> shown_;
};

BatchOutcome runOne(const Settings& base, const Bytes& image, const std::string& seed, bool check,
                    bool copyMapPictures, PatchCache& patches, WarnOnce& warn) {
    BatchOutcome outcome;
    try {
        Settings settings = base; // every run has its own settings and its own random source
        settings.setConfig(key::randomSeed, seed);
        RunPlan plan;
        plan.writeFiles = !check;
        plan.copyMapPictures = copyMapPictures;
        plan.mapPlace = RunPlan::MapPlace::BesideImage;
        plan.appendLog = false;  // the report appends the lines in seed order
        plan.checkInput = false; // checked once for the whole batch
        plan.patches = [&patches](const std::string& name) { return patches(name); };
        plan.warn = [&warn](const std::string& message) { warn(message); };
        RunResult result = performRun(settings, image, plan);
        outcome.ok = true;
        outcome.text = result.destination;
        outcome.logLine = std::move(result.logLine);
    } catch (const std::exception& e) {
        outcome.text = e.what();
        outcome.badSeed = dynamic_cast<const BadSeed*>(&e) != nullptr;
        outcome.refused = dynamic_cast<const GenerationError*>(&e) != nullptr;
    }
    return outcome;
}

} // namespace

int runBatch(const Settings& settings, const BatchOptions& options, std::ostream& out, std::ostream& err) {
    Bytes image;
    try {
        // Refused before the first run: a report line holds the seed, and each run of a bad
        // multiplier or a shared file name would fail or overwrite alike.
        if (options.count == 1) checkSeedText(options.singleSeed);
        checkMultipliers(settings);
        if (!options.check && options.count > 1 &&
            settings.getConfigText(key::destination).find("<SEED>") == std::string::npos)
            throw GenerationError(
                "--count writes every game to " + settings.getConfigText(key::destination) +
                ", each over the last: put <SEED> in --out (such as --out \"game_<SEED>.nes\"), "
                "or add --check to write nothing");
        image = readOriginalRom(settings);
        // What every seed would refuse alike, refused once: an image that is not the game, and
        // a destination that names one of our own files or a file that may not be replaced.
        (void)Image(image);
        if (!options.check) {
            Settings first = settings;
            first.setConfig(key::randomSeed,
                            options.count == 1 ? options.singleSeed : std::to_string(options.firstSeed));
            RunPlan plan;
            plan.mapPlace = RunPlan::MapPlace::BesideImage;
            const std::string destination = first.getFullDestination();
            checkDestination(first.getConfigText(key::originalRom), destination);
            checkOwnFiles(destination, filesNotToReplace(first, destination, plan),
                          runFilesBeside(destination, plan));
        }
    } catch (const GenerationError& e) {
        err << e.what() << '\n';
        return 1;
    }
    if (auto warning = imageWarning(image)) err << *warning << '\n';
    if (!options.check)
        for (const std::string& warning : destinationTagWarnings(settings.getConfigText(key::destination)))
            err << warning << '\n';

    PatchCache patches;
    WarnOnce warn(err);
    return reportBatch(
        options,
        [&](const std::string& seed) {
            return runOne(settings, image, seed, options.check, options.copyMapPictures, patches, warn);
        },
        out, err);
}

namespace {

// The outcomes between the workers and the report. Outcome i waits in slot i % window until the
// report reaches it; a worker takes index i only while i < reported + window, so the slot's
// previous outcome has been reported by then.
class OutcomeQueue {
  public:
    OutcomeQueue(const BatchOptions& options)
        : count_(options.count), window_(std::max(1u, options.window)), interrupt_(options.interrupt),
          slots_(window_) {}

    unsigned window() const { return window_; }
    bool interrupted() const { return interrupt_ && interrupt_->load() != 0; }

    // The next seed's index for a worker; none once every seed is handed out or the batch stops.
    std::optional<unsigned> take() {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [&] { return next_ >= count_ || stopping_ || next_ - reported_ < window_; });
        if (next_ >= count_ || stopping_ || interrupted()) return std::nullopt;
        return next_++;
    }

    void put(unsigned i, BatchOutcome outcome) {
        {
            std::lock_guard lock(mutex_);
            slots_[i % window_] = std::move(outcome);
        }
        changed_.notify_all();
    }

    // Outcome i, once its run has finished; none when the batch stopped before anyone took it.
    std::optional<BatchOutcome> waitFor(unsigned i) {
        std::optional<BatchOutcome> outcome;
        {
            std::unique_lock lock(mutex_);
            // A signal handler cannot wake this wait, hence the poll.
            while (!slots_[i % window_].has_value()) {
                if (interrupted() && !stopping_) {
                    stopping_ = true;
                    changed_.notify_all();
                }
                if (stopping_ && i >= next_) return std::nullopt;
                changed_.wait_for(lock, std::chrono::milliseconds(50));
            }
            outcome = std::move(slots_[i % window_]);
            slots_[i % window_].reset();
            ++reported_;
        }
        changed_.notify_all();
        return outcome;
    }

    // No further seed is handed out; the runs under way finish whole, so every game on disk gets
    // its map, its report line and its log line.
    void stop() {
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        changed_.notify_all();
    }

  private:
    const unsigned count_, window_;
    const std::atomic<int>* interrupt_;
    std::vector<std::optional<BatchOutcome>> slots_;
    std::mutex mutex_;
    std::condition_variable changed_;
    unsigned next_ = 0, reported_ = 0;
    bool stopping_ = false;
};

// One seed's run, timed; a failure of the run itself is a failed outcome like any other.
BatchOutcome timedRun(const std::function<BatchOutcome(const std::string& seed)>& runSeed,
                      const std::string& seed) {
    const auto start = std::chrono::steady_clock::now();
    BatchOutcome outcome;
    try {
        outcome = runSeed(seed);
    } catch (const std::exception& e) {
        outcome = BatchOutcome();
        outcome.text = e.what();
    }
    const auto elapsed = std::chrono::steady_clock::now() - start;
    outcome.micros = std::chrono::duration_cast<std::chrono::microseconds>(elapsed).count();
    return outcome;
}

// Log lines go out in seed order, a chunk at a time; after a failure no later chunk is tried,
// so the log never has a gap in the middle.
class BatchLog {
  public:
    explicit BatchLog(unsigned chunk) : chunk_(chunk) {}

    void add(const std::string& seed, const std::string& line) {
        if (!firstSeed_) firstSeed_ = seed;
        lines_ += line;
        if (++logged_ % chunk_ == 0) flush();
    }

    void flush() {
        if (lines_.empty() || failure_) return;
        try {
            appendLogLines("Log.txt", lines_);
        } catch (const std::system_error& e) {
            failure_ = "The games were saved, but the log lines from seed " + *firstSeed_ +
                       " on could not be added to Log.txt (left as it was): " + e.code().message();
        }
        lines_.clear();
        firstSeed_.reset();
    }

    const std::optional<std::string>& failure() const { return failure_; }

  private:
    const unsigned chunk_;
    std::string lines_;
    std::optional<std::string> failure_;
    std::optional<std::string> firstSeed_;
    unsigned logged_ = 0;
};

// What the summary counts.
struct BatchTally {
    unsigned succeeded = 0;
    int singleExit = 0; // the exit code when the batch is one seed
    std::map<std::string, unsigned> failures;

    void count(const BatchOutcome& o) {
        if (o.ok) {
            ++succeeded;
            return;
        }
        ++failures[o.text];
        singleExit = o.refused || o.badSeed ? 1 : 2;
    }
    unsigned ran() const {
        unsigned n = succeeded;
        for (const auto& entry : failures)
            n += entry.second;
        return n;
    }
};

// False when the line could not be written.
bool writeReportLine(std::ostream& out, const std::string& seed, const BatchOutcome& o, bool timing) {
    out << seed << '\t' << (o.ok ? "OK" : "FAIL") << '\t' << o.text;
    if (timing) out << '\t' << o.micros;
    out << '\n';
    return bool(out);
}

// False when the summary could not be written.
bool writeSummary(std::ostream& out, const BatchTally& tally, unsigned count, bool interrupted) {
    const unsigned ran = tally.ran();
    out << ran << " runs: " << tally.succeeded << " succeeded, " << ran - tally.succeeded << " failed\n";
    for (const auto& [message, n] : tally.failures)
        out << n << '\t' << message << '\n';
    if (interrupted) out << "Interrupted: the batch stopped after " << ran << " of " << count << " seeds\n";
    out << std::flush;
    return bool(out);
}

} // namespace

int reportBatch(const BatchOptions& options,
                const std::function<BatchOutcome(const std::string& seed)>& runSeed, std::ostream& out,
                std::ostream& err) {
    const auto seedOf = [&](unsigned i) {
        return options.count == 1 ? options.singleSeed : std::to_string(options.firstSeed + i);
    };

    OutcomeQueue queue(options);
    auto worker = [&] {
        while (auto i = queue.take())
            queue.put(*i, timedRun(runSeed, seedOf(*i)));
    };
    std::vector<std::thread> threads;
    const unsigned jobs = std::max(1u, std::min(options.jobs, options.count));
    for (unsigned j = 0; j < jobs; ++j)
        threads.emplace_back(worker);

    BatchLog log(queue.window());
    BatchTally tally;
    bool outputFailed = false;
    for (unsigned i = 0; i < options.count; ++i) {
        std::optional<BatchOutcome> o = queue.waitFor(i);
        if (!o) break;
        const std::string seed = seedOf(i);
        tally.count(*o);
        if (o->ok && !options.check && !o->logLine.empty()) log.add(seed, o->logLine);
        if (outputFailed) continue; // the runs under way still get their log lines
        if (!writeReportLine(out, seed, *o, options.timing)) {
            outputFailed = true;
            queue.stop();
        }
        if (queue.interrupted() && !outputFailed) queue.stop();
    }
    for (auto& t : threads)
        t.join();
    log.flush();

    if (!outputFailed) outputFailed = !writeSummary(out, tally, options.count, queue.interrupted());
    if (outputFailed)
        err << "The report could not be written to standard output; the batch stopped after " << tally.ran()
            << " seeds\n";
    if (log.failure()) err << *log.failure() << '\n';
    if (outputFailed || log.failure()) return 2;
    if (queue.interrupted()) return 128 + options.interrupt->load();
    return options.count == 1 ? tally.singleExit : 0;
}

} // namespace tessa
