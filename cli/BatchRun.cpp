#include "cli/BatchRun.h"

#include <atomic>
#include <chrono>
#include <map>
#include <mutex>
#include <ostream>
#include <thread>
#include <vector>

#include "engine/Game.h"
#include "engine/RunChecks.h"

namespace tessa {

namespace {

struct Outcome {
    bool ok = false;
    bool badSeed = false;
    std::string text; // destination or failure message
    std::string logLine;
    long long micros = 0;
};

std::string svgBeside(const std::string& destination) {
    std::filesystem::path p(destination);
    return p.replace_extension(".svg").string();
}

// The patch files, read once for the whole batch (a run reads only those its options ask for); a
// file that cannot be loaded fails every run that needs it with the same message.
class PatchCache {
public:
    std::optional<Bytes> operator()(const std::string& name) {
        std::lock_guard lock(mutex_);
        auto it = files_.find(name);
        if (it == files_.end()) {
            Loaded loaded;
            try {
                loaded.file = loadPatchFile(name);
            } catch (const GenerationError& error) {
                loaded.failure = error.what();
            }
            it = files_.emplace(name, std::move(loaded)).first;
        }
        if (!it->second.failure.empty()) throw GenerationError(it->second.failure);
        return it->second.file;
    }

private:
    struct Loaded {
        Bytes file;
        std::string failure;
    };
    std::mutex mutex_;
    std::map<std::string, Loaded> files_;
};

Outcome runOne(const Settings& base, const Bytes& image, const std::string& seed, bool check, PatchCache& patches) {
    Outcome outcome;
    try {
        Settings settings = base; // every run has its own settings and its own random source
        settings.setConfig("Random Seed", seed);
        Game game(settings, image);
        game.patchLoader = [&patches](const std::string& name) { return patches(name); };
        const std::string destination = settings.getFullDestination();
        if (!check) checkDestinationIsNotOriginal(settings.getConfigText("Original ROM"), destination);
        game.generateAndPatch();
        const bool drawMap = settings.getConfigText("Spoiler Map") != "None";
        if (!check) {
            std::string svg = drawMap ? game.generateMapSpoilerText() : std::string();
            saveBin(destination, game.romData);
            if (drawMap) {
                saveText(svgBeside(destination), svg);
                game.provideMapPictures(svgBeside(destination));
            }
            outcome.logLine = makeLogLine(settings, std::time(nullptr));
        }
        outcome.ok = true;
        outcome.text = destination;
    } catch (const GenerationError& e) {
        outcome.text = e.what();
        outcome.badSeed = outcome.text.rfind("Bad seed!", 0) == 0;
    } catch (const std::exception& e) {
        outcome.text = e.what();
    }
    return outcome;
}

} // namespace

int runBatch(const Settings& settings, const BatchOptions& options, std::ostream& out, std::ostream& err) {
    const std::string romPath = settings.getConfigText("Original ROM");
    std::optional<Bytes> image = romPath.empty() ? std::nullopt : loadBin(romPath);
    if (!image || image->empty()) {
        err << "Original Metroid ROM could not be read!\n";
        return 1;
    }
    if (auto warning = imageWarning(*image)) err << *warning << '\n';

    std::vector<std::string> seeds(options.count);
    for (unsigned i = 0; i < options.count; ++i)
        seeds[i] = options.count == 1 ? options.singleSeed : std::to_string(options.firstSeed + i);

    std::vector<Outcome> outcomes(options.count);
    PatchCache patches;
    std::atomic<unsigned> next{0};
    auto worker = [&] {
        for (unsigned i; (i = next++) < options.count;) {
            const auto start = std::chrono::steady_clock::now();
            outcomes[i] = runOne(settings, *image, seeds[i], options.check, patches);
            const auto elapsed = std::chrono::steady_clock::now() - start;
            outcomes[i].micros = std::chrono::duration_cast<std::chrono::microseconds>(elapsed).count();
        }
    };
    std::vector<std::thread> threads;
    const unsigned jobs = std::max(1u, std::min(options.jobs, options.count));
    for (unsigned j = 1; j < jobs; ++j) threads.emplace_back(worker);
    worker();
    for (auto& t : threads) t.join();

    std::string logLines;
    unsigned succeeded = 0;
    bool otherFailure = false;
    std::map<std::string, unsigned> failures;
    for (unsigned i = 0; i < options.count; ++i) {
        const Outcome& o = outcomes[i];
        out << seeds[i] << '\t' << (o.ok ? "OK" : "FAIL") << '\t' << o.text;
        if (options.timing) out << '\t' << o.micros;
        out << '\n';
        if (o.ok) {
            ++succeeded;
            logLines += o.logLine;
        } else {
            ++failures[o.text];
            otherFailure |= !o.badSeed;
        }
    }
    out << options.count << " runs: " << succeeded << " succeeded, " << options.count - succeeded << " failed\n";
    for (const auto& [message, n] : failures) out << n << '\t' << message << '\n';
    if (!options.check && !logLines.empty()) appendLogLines("Log.txt", logLines);
    return otherFailure ? 1 : 0;
}

} // namespace tessa
