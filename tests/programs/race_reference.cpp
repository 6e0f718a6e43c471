// The native side of the page's race tests: a race game from a secret the caller gives (the tool
// draws its own, so it cannot be asked for one), and a shared patch applied to the synthetic image
// as though it were the clean dump. Writes files for web/tests/same-bytes.test.js to compare.
//   race_reference race IMAGE SECRET FLAGS FOLDER   -> FOLDER/<game>, <game>.ips, Spoiler.json, Map.svg
//   race_reference apply PATCH IMAGE OUT            -> OUT, and the check code on standard output
#include <exception>
#include <filesystem>
#include <iostream>
#include <string>

#include "run/FinishedRun.h"
#include "run/Pipeline.h"
#include "run/SharedPatch.h"

namespace {

using namespace tessa;

std::string cleanDigest(const Bytes&) {
    return "fdbfc7871962f72a1ef57e5a7e456164fb93430b";
}

Bytes read(const std::string& path) {
    const std::optional<Bytes> bytes = loadBin(path);
    if (!bytes) throw std::runtime_error(path + " does not exist");
    return *bytes;
}

int race(const std::string& image, const std::string& secret, const std::string& flags,
         const std::filesystem::path& folder) {
    Settings settings;
    settings.setConfig(key::randomSeed, secret);
    settings.setFlagString(flags);
    RunPlan plan;
    plan.writeFiles = false;
    const FinishedRun run = makeRaceRun(settings, read(image), plan);
    writeFileAtomically(folder / run.destination(), run.image());
    writeFileAtomically((folder / run.destination()).replace_extension(".ips"), *run.racePatch());
    for (const SideOutput& output : sideOutputs)
        if (const std::optional<std::string> text = output.make(run))
            writeFileAtomically(folder / std::string(output.fileName), *text);
    std::cout << run.destination() << '\n' << run.checkCode() << '\n';
    return 0;
}

int apply(const std::string& patch, const std::string& image, const std::string& out) {
    const SharedGame game = applySharedPatch(read(patch), patch, read(image), cleanDigest);
    writeFileAtomically(out, game.image);
    std::cout << game.checkCode << '\n';
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    const std::string mode = argc > 1 ? argv[1] : "";
    try {
        if (mode == "race" && argc == 6) return race(argv[2], argv[3], argv[4], argv[5]);
        if (mode == "apply" && argc == 5) return apply(argv[2], argv[3], argv[4]);
    } catch (const std::exception& error) {
        std::cerr << error.what() << '\n';
        return 1;
    }
    std::cerr << "usage: " << argv[0] << " race IMAGE SECRET FLAGS FOLDER | apply PATCH IMAGE OUT\n";
    return 2;
}
