// Replays the inputs the fuzzers found something with (and a few seeds worth keeping) through the
// same target bodies, so the faults they showed stay fixed in every build.
#include <gtest/gtest.h>

#include <filesystem>

#include "fuzz/targets.h"
#include "support/SyntheticRom.h"

namespace fs = std::filesystem;

namespace tessa::fuzz {
void PrintTo(const Target& target, std::ostream* out) {
    *out << target.name;
}
} // namespace tessa::fuzz

namespace {

class FuzzRegressions : public ::testing::TestWithParam<tessa::fuzz::Target> {};

TEST_P(FuzzRegressions, SavedInputsPass) {
    const fs::path folder = fs::path(TESSA_SOURCE_DIR) / "tests/fuzz-regressions" / GetParam().name;
    tessa::testing::TempWorkDir dir;
    int replayed = 0;
    for (const auto& entry : fs::directory_iterator(folder)) {
        const tessa::Bytes input = tessa::loadBin(entry.path()).value_or(tessa::Bytes{});
        EXPECT_NO_THROW(GetParam().run(input.data(), input.size())) << entry.path().filename();
        ++replayed;
    }
    EXPECT_GT(replayed, 0) << "no saved inputs in " << folder;
}

INSTANTIATE_TEST_SUITE_P(Targets, FuzzRegressions, ::testing::ValuesIn(tessa::fuzz::targets),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
