// The page's entry points into the core (embind). Each call gets the digests it needs handed in
// just before (tessa.js does that), and every failure comes back as a message for the user, never
// as an exception into JavaScript.
#include <emscripten/bind.h>
#include <emscripten/val.h>
#include <map>

#include "HandedDigests.h"
#include "base/Errors.h"
#include "engine/BadSeed.h"
#include "run/FinishedRun.h"
#include "run/Pipeline.h"
#include "run/Run.h"
#include "run/RunChecks.h"
#include "run/SeedFinder.h"
#include "run/SharedPatch.h"
#include "settings/Seed.h"
#include "spoiler/MapSpoiler.h"
#include "spoiler/Tracker.h"
#include "spoiler/WorldMap.h"

namespace tessa::web {

namespace {

using emscripten::val;

std::map<std::string, Bytes, std::less<>> patchFiles;

Bytes bytesOf(const val& array) {
    return emscripten::convertJSArrayToNumberVector<std::uint8_t>(array);
}

val arrayOf(const Bytes& bytes) {
    // A copy the page owns: a view into the module's memory would change under it.
    return val(emscripten::typed_memory_view(bytes.size(), bytes.data())).call<val>("slice");
}

Settings settingsFor(const std::string& seed, const std::string& flags) {
    Settings settings;
    settings.setConfig(key::randomSeed, seed);
    settings.setFlagString(flags);
    return settings;
}

// The patch files the page handed in, found as a run asks for them.
std::optional<Bytes> handedPatchFile(const std::string& name) {
    const auto found = patchFiles.find(name);
    if (found == patchFiles.end()) return std::nullopt;
    return found->second;
}

// A run in memory, as the tool runs one: the same settings, the same patch files, the same steps,
// writing nothing. `messages` gets the run's warnings.
RunPlan pagePlan(std::vector<std::string>* messages, bool checkInput) {
    RunPlan plan;
    plan.writeFiles = false;
    plan.checkInput = checkInput;
    plan.patches = handedPatchFile;
    if (messages) plan.warn = [messages](const std::string& message) { messages->push_back(message); };
    return plan;
}

val failure(const std::string& message, bool badSeed = false) {
    val result = val::object();
    result.set("ok", false);
    result.set("error", message);
    result.set("badSeed", badSeed);
    return result;
}

template <class Body> val guarded(Body body) {
    try {
        return body();
    } catch (const MissingDigest& missing) {
        // Not a failure: the page computes this digest and calls again.
        val result = failure(missing.what());
        result.set("needDigest", missing.algorithm);
        result.set("needInput", arrayOf(missing.input));
        return result;
    } catch (const std::exception& e) {
        return failure(e.what(), dynamic_cast<const BadSeed*>(&e) != nullptr);
    }
}

void handDigestFromPage(const std::string& algorithm, const val& input, const val& digest) {
    handDigest(algorithm, bytesOf(input), bytesOf(digest));
}

void setPatchFile(const std::string& name, const val& bytes) {
    patchFiles[name] = bytesOf(bytes);
}

int imageBodyOffset(const val& image) {
    return static_cast<int>(bodyOffset(bytesOf(image)));
}

// Whether the file can be the game image at all, and the warning when it is not the clean dump.
val inspectImage(const val& image) {
    return guarded([&] {
        // A run checks the image; its random source needs only the empty seed's digest, always at hand.
        Settings settings;
        settings.setConfig(key::randomSeed, "");
        Bytes bytes = bytesOf(image);
        const std::optional<std::string> warning = imageWarning(bytes);
        // The whole run once with the default options, so that a file whose values are not the
        // game's is refused here rather than remembered; a bad seed says nothing of the image.
        try {
            (void)makeRun(settings, std::move(bytes), pagePlan(nullptr, false));
        } catch (const BadSeed&) {
        }
        val result = val::object();
        result.set("ok", true);
        if (warning) result.set("warning", *warning);
        return result;
    });
}

val listOf(const std::vector<std::string>& texts) {
    val list = val::array();
    for (const std::string& text : texts)
        list.call<void>("push", text);
    return list;
}

// A finished run as the page downloads it: the game, its name, its check code and the other files
// under the names the page knows them by (null when the settings ask for none).
val finishedResult(const FinishedRun& run, std::vector<std::string> messages) {
    messages.push_back(successMessage(run.destination()));
    val result = val::object();
    result.set("ok", true);
    result.set("image", arrayOf(run.image()));
    result.set("fileName", run.destination());
    result.set("checkCode", run.checkCode());
    for (const SideOutput& output : sideOutputs) {
        const std::optional<std::string> text = output.make(run);
        result.set(std::string(output.name), text ? val(*text) : val::null());
    }
    // The world as data, for the live map while the game is played on the page.
    result.set("worldMap", worldMapJson(run.worldMap()));
    result.set("messages", listOf(messages));
    return result;
}

val run(const val& image, const std::string& seed, const std::string& flags) {
    return guarded([&] {
        std::vector<std::string> messages;
        const Settings settings = settingsFor(seed, flags);
        const FinishedRun run = makeRun(settings, bytesOf(image), pagePlan(&messages, true));
        return finishedResult(run, std::move(messages));
    });
}

// One try of a race game with the secret seed the page drew (the tool's --race draws its own): the
// game with its race title, its patch from this image and the spoiler. The secret comes back
// nowhere: names and messages carry "RACE-" and the check code.
val race(const val& image, const std::string& secret, const std::string& flags) {
    return guarded([&] {
        std::vector<std::string> messages;
        const Settings settings = settingsFor(secret, flags);
        const FinishedRun run = makeRaceRun(settings, bytesOf(image), pagePlan(&messages, true));
        val result = finishedResult(run, std::move(messages));
        result.set("patch", arrayOf(*run.racePatch()));
        return result;
    });
}

// A shared race patch on the player's own image, as the tool's --apply: the game in the player's
// dump kind and its check code, or the refusal.
val applyPatch(const val& patch, const std::string& patchName, const val& image) {
    return guarded([&] {
        const SharedGame game = applySharedPatch(bytesOf(patch), patchName, bytesOf(image));
        val result = val::object();
        result.set("ok", true);
        result.set("image", arrayOf(game.image));
        result.set("checkCode", game.checkCode);
        return result;
    });
}

// The tool's warnings for a seed that white space makes look like another, as it prints them.
val seedWarningsOf(const std::string& seed) {
    std::vector<std::string> warnings;
    for (const std::string& warning : seedWarnings(seed))
        warnings.push_back("Warning: " + warning);
    return listOf(warnings);
}

int raceTries() {
    return SeedFinder::maxTries;
}

// The live map: the world (JSON of `run`, or empty for a game made elsewhere) under the fog that
// the protocol lines seen so far lift (one a line, as play-tracker.js writes them). A line that is
// no state is skipped; an unreadable world draws the map without one.
std::string liveMap(const std::string& worldJson, const std::string& lines, bool whole) {
    std::optional<WorldMap> world;
    if (!worldJson.empty()) {
        try {
            world = worldMapFromJson(worldJson);
        } catch (const std::invalid_argument&) {
        }
    }
    std::vector<TrackerState> states;
    std::string error;
    for (std::size_t from = 0, end; from < lines.size(); from = end + 1) {
        end = lines.find('\n', from);
        if (end == std::string::npos) end = lines.size();
        if (auto state = parseTrackerLine(std::string_view(lines).substr(from, end - from), error))
            states.push_back(std::move(*state));
    }
    const MapView view = trackMap(world ? &*world : nullptr, states, whole);
    return drawMap(world ? &*world : nullptr, {whole ? "Everything" : "Powerup Placeholders", &view});
}

// The whole run in memory, to tell whether a seed gives a game with these flags: SeedFinder's
// check, with the patch files the page handed in. The page walks the seeds (SeedFinder's search
// order, with the core's own whole-number rules) because each needs its digest handed in first.
val seedWorks(const val& image, const std::string& seed, const std::string& flags) {
    return guarded([&] {
        const Settings settings = settingsFor(seed, flags);
        (void)makeRun(settings, bytesOf(image), pagePlan(nullptr, false));
        val result = val::object();
        result.set("ok", true);
        return result;
    });
}

// Why the tool would refuse this seed text (a control character), or nothing: the page stores and
// runs only what the tool would.
std::string seedProblem(const std::string& seed) {
    try {
        checkSeedText(seed);
    } catch (const GenerationError& e) {
        return e.what();
    }
    return {};
}

// The ten options in flag order: name, choices (none for an on/off option), default, caption and
// explanation, all from the option table.
std::string optionTable() {
    Settings::Json table = Settings::Json::array();
    for (const ConfigBit* row : configBitsInFlagOrder()) {
        const std::string name(row->option);
        Settings::Json choices = Settings::Json::array();
        for (std::string_view choice : row->choices)
            choices.push_back(choice);
        table.push_back({{"name", name},
                         {"choices", choices},
                         {"default", Settings::getDefaultConfig(name)},
                         {"label", row->label},
                         {"explanation", row->explanation}});
    }
    return table.dump();
}

// The options a flag string stands for, from the defaults, as the tool reads "--flags".
std::string optionsOfFlags(const std::string& flags) {
    Settings settings;
    settings.setFlagString(flags);
    Settings::Json options = Settings::Json::object();
    for (const ConfigBit& row : configBits)
        options[std::string(row.option)] = settings.getConfig(std::string(row.option));
    return options.dump();
}

// The warning for a flag string the program would not write, read over the page's current options
// as the tool reads "--flags" over its settings file; empty for a string it writes itself.
std::string flagStringWarning(const std::string& flags, const std::string& optionsJson) {
    Settings settings;
    const Settings::Json options = Settings::Json::parse(optionsJson);
    for (const ConfigBit& row : configBits) {
        const std::string name(row.option);
        if (options.contains(name)) settings.setConfig(name, options[name]);
    }
    return settings.setFlagStringChecked(flags).value_or("");
}

std::string flagsOfOptions(const std::string& optionsJson) {
    Settings settings;
    const Settings::Json options = Settings::Json::parse(optionsJson);
    for (const ConfigBit& row : configBits) {
        const std::string name(row.option);
        if (options.contains(name)) settings.setConfig(name, options[name]);
    }
    return settings.getFlagString();
}

} // namespace

EMSCRIPTEN_BINDINGS(tessaquorbine) {
    emscripten::function("version", &Settings::getVersion);
    emscripten::function("handDigest", &handDigestFromPage);
    emscripten::function("forgetDigests", &forgetDigests);
    emscripten::function("setPatchFile", &setPatchFile);
    emscripten::function("imageBodyOffset", &imageBodyOffset);
    emscripten::function("inspectImage", &inspectImage);
    emscripten::function("run", &run);
    emscripten::function("seedWorks", &seedWorks);
    emscripten::function("isWholeNumberSeed", &isWholeNumberSeed);
    emscripten::function("seedProblem", &seedProblem);
    emscripten::function("nextWholeNumber", &nextWholeNumber);
    emscripten::function("optionTable", &optionTable);
    emscripten::function("optionsOfFlags", &optionsOfFlags);
    emscripten::function("flagsOfOptions", &flagsOfOptions);
    emscripten::function("flagStringWarning", &flagStringWarning);
    emscripten::function("liveMap", &liveMap);
    emscripten::function("race", &race);
    emscripten::function("applyPatch", &applyPatch);
    emscripten::function("seedWarnings", &seedWarningsOf);
    emscripten::function("raceTries", &raceTries);
}

} // namespace tessa::web
