// The batch report around stand-in runs: its order, its format, and memory that does not grow with
// the number of seeds. Also built under ThreadSanitizer (tools/build-tsan.sh).
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <sstream>
#include <thread>

#include "cli/BatchRun.h"
#include "support/SyntheticRom.h"

using namespace tessa;

namespace {

// Counts the report's lines as they are written, for the runs to look at from their threads.
class LineCounter : public std::streambuf {
  public:
    std::atomic<unsigned> lines{0};
    std::string text; // read only once the batch is over

  protected:
    int overflow(int c) override {
        if (c == '\n') ++lines;
        if (c != traits_type::eof()) text += static_cast<char>(c);
        return c;
    }
};

unsigned linesIn(const std::string& file) {
    const std::string text = tessa::testing::readText(file);
    return static_cast<unsigned>(std::count(text.begin(), text.end(), '\n'));
}

} // namespace

TEST(Batch, ReportInSeedOrderWithSummaryAndFailuresByMessage) {
    tessa::testing::TempWorkDir dir;
    BatchOptions options;
    options.firstSeed = 10;
    options.count = 7;
    options.jobs = 3;
    options.window = 2;
    options.check = true;
    // Later seeds finish first: the report still follows the seeds.
    auto run = [](const std::string& seed) {
        const int n = std::stoi(seed);
        std::this_thread::sleep_for(std::chrono::milliseconds(2 * (17 - n)));
        BatchOutcome o;
        o.ok = n % 3 != 0;
        o.badSeed = n != 15;
        o.text = o.ok ? "g" + seed + ".nes" : n == 15 ? "No space" : "Bad seed! No room";
        return o;
    };
    std::ostringstream out, err;
    EXPECT_EQ(reportBatch(options, run, out, err), 0) << "a batch that ran to its end is done";
    EXPECT_EQ(out.str(), "10\tOK\tg10.nes\n"
                         "11\tOK\tg11.nes\n"
                         "12\tFAIL\tBad seed! No room\n"
                         "13\tOK\tg13.nes\n"
                         "14\tOK\tg14.nes\n"
                         "15\tFAIL\tNo space\n"
                         "16\tOK\tg16.nes\n"
                         "7 runs: 5 succeeded, 2 failed\n"
                         "1\tBad seed! No room\n"
                         "1\tNo space\n");
    EXPECT_EQ(err.str(), "");
    EXPECT_FALSE(std::filesystem::exists("Log.txt")) << "a check writes no log";
}

TEST(Batch, MemoryAndTheUnwrittenLogStayWithinTheWindow) {
    tessa::testing::TempWorkDir dir;
    BatchOptions options;
    options.firstSeed = 0;
    options.count = 600;
    options.jobs = 4;
    options.window = 16;
    LineCounter counter;
    std::ostream out(&counter);
    std::ostringstream err;
    // Each run looks at how far the report and the log are behind it when it starts.
    std::atomic<unsigned> worstAhead{0}, worstUnlogged{0};
    auto raise = [](std::atomic<unsigned>& worst, unsigned value) {
        for (unsigned seen = worst; value > seen && !worst.compare_exchange_weak(seen, value);) {
        }
    };
    auto run = [&](const std::string& seed) {
        const unsigned index = static_cast<unsigned>(std::stoul(seed));
        const unsigned reported = counter.lines, logged = linesIn("Log.txt");
        raise(worstAhead, index > reported ? index - reported : 0);
        raise(worstUnlogged, index > logged ? index - logged : 0);
        BatchOutcome o;
        o.ok = true;
        o.text.assign(1, 'x'); // not = "x": g++ 12 warns falsely (-Wrestrict) there
        o.logLine = "line " + seed + "\n";
        return o;
    };
    EXPECT_EQ(reportBatch(options, run, out, err), 0);
    EXPECT_LE(worstAhead.load(), options.window) << "runs got ahead of the report without bound";
    EXPECT_LE(worstUnlogged.load(), 3 * options.window) << "log lines held back without bound";
    // Every line once, in seed order.
    std::string expectedLog;
    for (unsigned i = 0; i < options.count; ++i)
        expectedLog += "line " + std::to_string(i) + "\n";
    EXPECT_EQ(tessa::testing::readText("Log.txt"), expectedLog);
    EXPECT_NE(counter.text.find("599\tOK\tx\n600 runs: 600 succeeded, 0 failed\n"), std::string::npos);
}
