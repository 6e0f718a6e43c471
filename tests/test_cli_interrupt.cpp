// A batch stopped by a signal: the tool as a real child process, signalled while it writes games.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <regex>
#include <set>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "base/Files.h"
#include "support/SyntheticRom.h"

using namespace tessa;
namespace fs = std::filesystem;

namespace {

struct Stopped {
    int status; // exit status, or -1 when the tool did not exit by itself
    std::string report;
};

// Starts a batch of many seeds writing games, lets it run for a moment, sends `signal`.
Stopped interruptBatch(int signal) {
    const pid_t child = fork();
    if (child == 0) {
        const int out = ::open("report.txt", O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ::dup2(out, 1);
        const int err = ::open("err.txt", O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ::dup2(err, 2);
        execl(TESSA_CLI_PATH, TESSA_CLI_PATH, "--rom", "rom.nes", "--seed", "1", "--count", "100000",
              "--jobs", "2", "--out", "out/<SEED>.nes", static_cast<char*>(nullptr));
        _exit(127);
    }
    // Until a few games are on disk, so that the signal lands in the middle of the work.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (std::chrono::steady_clock::now() < deadline &&
           std::distance(fs::directory_iterator("out"), fs::directory_iterator()) < 40)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    kill(child, signal);
    int status = 0;
    waitpid(child, &status, 0);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, tessa::testing::readText("report.txt")};
}

} // namespace

TEST(BatchInterrupt, EveryGameOnDiskHasItsMapLogLineAndReportLine) {
    for (const auto& [signal, exitStatus] : {std::pair{SIGINT, 130}, std::pair{SIGTERM, 143}}) {
        tessa::testing::TempWorkDir dir;
        writeFileAtomically("rom.nes", tessa::testing::makeSyntheticRom(true));
        fs::create_directory("out");
        const Stopped stopped = interruptBatch(signal);
        ASSERT_EQ(stopped.status, exitStatus) << tessa::testing::readText("err.txt");

        std::set<std::string> games, maps;
        for (const auto& entry : fs::directory_iterator("out")) {
            const fs::path name = entry.path().filename();
            if (entry.is_directory()) continue; // the map's pictures
            EXPECT_FALSE(name.string().starts_with(".")) << "a temporary file was left: " << name;
            (name.extension() == ".nes" ? games : maps).insert(name.stem().string());
        }
        EXPECT_FALSE(games.empty());
        EXPECT_EQ(games, maps) << "every game has its map and nothing else is there";

        // The report: one whole line per seed in order, "OK" exactly for the games on disk.
        std::set<std::string> reportedOk;
        std::size_t seeds = 0;
        std::istringstream lines(stopped.report);
        std::string line, last;
        const std::regex seedLine("(\\d+)\t(OK\tout/\\1\\.nes|FAIL\t.+)");
        while (std::getline(lines, line)) {
            last = line;
            std::smatch m;
            if (!std::regex_match(line, m, seedLine)) continue;
            EXPECT_EQ(m[1], std::to_string(1 + seeds)) << "seeds in order, none missing";
            ++seeds;
            if (m[2].str().starts_with("OK")) reportedOk.insert(m[1]);
        }
        EXPECT_EQ(reportedOk, games);
        EXPECT_LT(seeds, 100000u);
        EXPECT_EQ(last, "Interrupted: the batch stopped after " + std::to_string(seeds) + " of 100000 seeds");
        EXPECT_EQ(stopped.report.back(), '\n') << "the report ends with a whole line";

        // One log line per game, each whole.
        const std::string log = tessa::testing::readText("Log.txt");
        EXPECT_EQ(static_cast<std::size_t>(std::count(log.begin(), log.end(), '\n')), games.size());
        EXPECT_EQ(log.back(), '\n');
    }
}
