// Seeds in the window: Generate offers working seeds, the line under the seed says whether the seed
// works, and a failed run names a seed that works and takes it in one click.
#include <QClipboard>
#include <QGuiApplication>
#include <QTimer>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>

#include "WindowFixture.h"
#include "engine/BadSeed.h"
#include "frontend/SeedStatus.h"
#include "run/RunChecks.h"
#include "run/SeedFinder.h"

namespace tessa::testing {
namespace {

class SeedStatusTest : public WindowTest {
  protected:
    void SetUp() override { writeFileAtomically("rom.nes", makeSyntheticRom(true)); }

    void openWith(const std::string& seed) {
        settings.setConfig("Original ROM", "rom.nes");
        settings.setConfig("Random Seed", seed);
        open();
    }

    QLabel* statusLabel() const { return qobject_cast<QLabel*>(control("Seed Status")); }
    QPushButton* useButton() const { return qobject_cast<QPushButton*>(control("Use Suggested Seed")); }

    // Waits for the status to settle on `text` (the check runs on another thread).
    void expectStatus(const QString& text, const char* color) const {
        const bool reached = QTest::qWaitFor(
            [&] { return !seam().seedStatus().checking() && seam().seedStatus().text() == text; }, 5000);
        EXPECT_TRUE(reached) << "status is \"" << seam().seedStatus().text().toStdString() << "\", not \""
                             << text.toStdString() << '"';
        // Shown whole, however long: the label wraps it.
        const QString shown = statusLabel()->text();
        EXPECT_EQ(shown.left(shown.indexOf('\n')), text);
        EXPECT_EQ(statusLabel()->palette().color(QPalette::WindowText), QColor(color));
    }
    void expectWorks() const { expectStatus(QStringLiteral("✓ works"), SeedStatus::worksColor); }
    void expectFails(const std::string& message) const {
        expectStatus(QStringLiteral("✗ ") + QString::fromStdString(message), SeedStatus::failsColor);
    }

    // Settings as the window has them, for judging its seeds in memory.
    Settings current() const {
        seam().updateConfigFromWidgets();
        return settings;
    }

    // The first whole-number seed from `seed` on for which `keep` holds under `s`.
    static std::string firstFrom(const Settings& s, std::string seed, bool works) {
        SeedFinder finder(s);
        while (finder.works(seed) != works)
            seed = nextWholeNumber(seed);
        return seed;
    }
};

TEST_F(SeedStatusTest, GenerateGivesOnlyWorkingSeedsAtEveryComplexity) {
    openWith("0");
    const char* complexities[] = {"Very Low", "Low", "Normal", "High", "Very High"};
    for (const char* complexity : complexities) {
        list("Complexity Options")->setCurrentText(complexity);
        SeedFinder judge(current());
        ASSERT_EQ(judge.settings().getConfigText("Map Complexity"), complexity);
        for (int press = 0; press < 40; ++press) {
            click("Generate Seed");
            const std::string seed = entry("Seed Entry")->text().toStdString();
            ASSERT_TRUE(isWholeNumberSeed(seed)) << seed;
            EXPECT_LE(std::stoull(seed), 4294967295u);
            const auto failure = judge.check(seed);
            EXPECT_FALSE(failure) << complexity << ": Generate gave " << seed
                                  << ", which fails: " << failure->message;
        }
    }
    EXPECT_EQ(consoleLines().size(), 1u) << "nothing but READY";
}

TEST_F(SeedStatusTest, GenerateWithoutAnImageStillGivesASeedAndSaysItIsUnchecked) {
    openWith("5");
    entry("ROM Entry")->setText("missing.nes");
    click("Generate Seed");
    EXPECT_NE(entry("Seed Entry")->text(), "5");
    EXPECT_EQ(lastLine().text, "> The new seed could not be tried: Original Metroid ROM could not be read! "
                               "missing.nes: No such file or directory");
    EXPECT_EQ(lastLine().color, "#FFD35C");
}

TEST_F(SeedStatusTest, StatusFollowsSeedImageAndOptions) {
    Settings normal;
    normal.setConfig("Original ROM", "rom.nes");
    Settings veryHigh = normal;
    veryHigh.setConfig("Map Complexity", "Very High");
    // A seed that works at "Normal" and fails at "Very High", and one that fails at "Normal".
    std::string both = "2000";
    while (!SeedFinder(normal).works(both) || SeedFinder(veryHigh).works(both))
        both = nextWholeNumber(both);
    const std::string failing = firstFrom(normal, "3000", false);
    const std::string failingMessage = SeedFinder(normal).check(failing)->reason;
    const std::string veryHighMessage = SeedFinder(veryHigh).check(both)->reason;

    openWith(both);
    expectWorks();
    typeInto(entry("Seed Entry"), QString::fromStdString(failing));
    expectFails(failingMessage);
    typeInto(entry("Seed Entry"), QString::fromStdString(both));
    expectWorks();

    list("Complexity Options")->setCurrentText("Very High");
    expectFails(veryHighMessage);
    // Through the flag string as well: "Default" puts "Normal" back.
    click("Clear Flags");
    expectWorks();

    entry("ROM Entry")->setText("missing.nes");
    expectFails("Original Metroid ROM could not be read! missing.nes: No such file or directory");
    entry("ROM Entry")->setText("rom.nes");
    expectWorks();
    // The same name, another file.
    writeFileAtomically("rom.nes", Bytes(1000, 0));
    expectFails("Original Metroid ROM is too short: 1000 bytes. It does not look like the game; choose a "
                "clean dump of Metroid.");
    writeFileAtomically("rom.nes", makeSyntheticRom(false));
    expectWorks();

    // Checking wrote nothing.
    std::vector<std::string> files;
    for (const auto& file : std::filesystem::directory_iterator("."))
        files.push_back(file.path().filename());
    std::sort(files.begin(), files.end());
    EXPECT_EQ(files, (std::vector<std::string>{"data", "rom.nes"}));
}

// Holds the check of one seed until released.
struct Gate {
    std::mutex mutex;
    std::condition_variable changed;
    bool open = false;
    std::atomic<bool> entered{false}, left{false};

    void wait() {
        entered = true;
        std::unique_lock lock(mutex);
        // Bounded, so that a check run on the window's thread fails the test instead of hanging it.
        changed.wait_for(lock, std::chrono::seconds(5), [&] { return open; });
    }
    void release() {
        {
            std::lock_guard lock(mutex);
            open = true;
        }
        changed.notify_all();
    }
};

TEST_F(SeedStatusTest, SlowCheckNeitherBlocksTheWindowNorOverwritesANewerResult) {
    auto gate = std::make_shared<Gate>();
    // Closing the window waits for its checks: never leave this one held.
    const std::unique_ptr<Gate, void (*)(Gate*)> releaseAtEnd(gate.get(), [](Gate* g) { g->release(); });
    openWith("quick");
    seam().seedStatus().setCheck([gate](const Settings& s) -> std::optional<SeedFailure> {
        if (s.getConfigText("Random Seed") != "slow") return std::nullopt;
        gate->wait();
        gate->left = true;
        return SeedFailure{"Bad seed! stale result", true, "stale result"};
    });
    std::vector<QString> shown;
    QObject::connect(&seam().seedStatus(), &SeedStatus::shown,
                     [&](const QString& text, std::uint64_t) { shown.push_back(text); });

    typeInto(entry("Seed Entry"), "slow");
    ASSERT_TRUE(QTest::qWaitFor([&] { return gate->entered.load(); }, 5000));
    EXPECT_EQ(seam().seedStatus().text(), "… checking");

    // The event loop runs on while the check is held: a timer fires and typing goes on.
    bool fired = false;
    QTimer::singleShot(10, [&] { fired = true; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return fired; }, 1000));
    EXPECT_FALSE(gate->left);
    typeInto(entry("Seed Entry"), "fast");
    expectWorks();

    // The slow check ends after the fast one: its result is dropped.
    gate->release();
    ASSERT_TRUE(QTest::qWaitFor([&] { return gate->left.load(); }, 5000));
    waitTicks(); // room for its result to arrive
    EXPECT_EQ(seam().seedStatus().text(), "✓ works");
    EXPECT_EQ(std::count(shown.begin(), shown.end(), QStringLiteral("✗ stale result")), 0);
}

TEST_F(SeedStatusTest, ASeedThatWhiteSpaceMakesLookLikeAnotherIsWarnedOfUnderIt) {
    openWith("7 ");
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            return statusLabel()->text().endsWith(
                "\n⚠ the seed ends with a space; a friend who types it may get another game");
        },
        5000))
        << statusLabel()->text().toStdString();
    typeInto(entry("Seed Entry"), "race night");
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return statusLabel()->text().endsWith(
                "⚠ a seed with spaces cannot be passed on with Copy All; share the seed text or a link");
        },
        5000));
    typeInto(entry("Seed Entry"), "7");
    ASSERT_TRUE(QTest::qWaitFor([&] { return !statusLabel()->text().contains("⚠"); }, 5000));
}

TEST_F(SeedStatusTest, TheCheckCodeStandsBesideTheSeedWhileItIsTheGamesOwn) {
    Settings normal;
    normal.setConfig("Original ROM", "rom.nes");
    openWith(firstFrom(normal, "100", true));
    QWidget* label = control("Check Code Label");
    EXPECT_FALSE(label->isVisible());
    click("Randomize Button");
    const std::string code = checkCode(readBytes(settings.getFullDestination()));
    EXPECT_EQ(seam().shownCheckCode(), code);
    ASSERT_TRUE(label->isVisible());
    EXPECT_EQ(qobject_cast<QLabel*>(label)->text().toStdString(), "Check code: " + code);
    EXPECT_EQ(consoleLines().back().text, "> Check code: " + code) << "the console says the same";
    click("Copy Check Code");
    EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(), code);
    // Another seed is another game: the code goes.
    typeInto(entry("Seed Entry"), "another");
    waitTicks();
    EXPECT_FALSE(seam().shownCheckCode());
    EXPECT_FALSE(label->isVisible());
}

TEST_F(SeedStatusTest, FailedRunNamesTheNextWorkingSeedAndOneClickTakesIt) {
    Settings normal;
    normal.setConfig("Original ROM", "rom.nes");
    const std::string failing = firstFrom(normal, "1230", false);
    const SeedSearch next = SeedFinder(normal).nextWorking(nextWholeNumber(failing));
    ASSERT_TRUE(next.seed);

    openWith(failing);
    // Offered as soon as the status finds the seed bad, before any Randomize.
    expectFails(SeedFinder(normal).check(failing)->reason);
    ASSERT_TRUE(QTest::qWaitFor([&] { return useButton()->isVisible(); }, 5000));
    EXPECT_EQ(useButton()->text().toStdString(), "Use Seed " + *next.seed);
    click("Randomize Button");
    const auto lines = consoleLines();
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(lines[lines.size() - 2].text, "> " + SeedFinder(normal).check(failing)->message);
    EXPECT_EQ(lines[lines.size() - 2].color, "#F05047");
    EXPECT_EQ(lines.back().text, "> Seed " + *next.seed + " works with flags CGIWI");
    EXPECT_FALSE(std::filesystem::exists("Log.txt"));

    ASSERT_TRUE(useButton()->isVisible());
    EXPECT_EQ(useButton()->text().toStdString(), "Use Seed " + *next.seed);
    click("Use Suggested Seed");
    EXPECT_EQ(entry("Seed Entry")->text().toStdString(), *next.seed);
    EXPECT_FALSE(useButton()->isVisible());
    expectWorks();
    click("Randomize Button");
    EXPECT_EQ(lastLine().color, "#70D040");
    EXPECT_TRUE(std::filesystem::exists("Log.txt"));
}

TEST_F(SeedStatusTest, FailedTextSeedGetsAFreshWorkingSeedOfferedUntilAnInputChanges) {
    Settings normal;
    normal.setConfig("Original ROM", "rom.nes");
    std::string failing = "race";
    while (SeedFinder(normal).works(failing))
        failing += "!";

    openWith(failing);
    click("Randomize Button");
    const std::string line = lastLine().text, prefix = "> Seed ", suffix = " works with flags CGIWI";
    ASSERT_TRUE(line.starts_with(prefix) && line.ends_with(suffix)) << line;
    const std::string named = line.substr(prefix.size(), line.size() - prefix.size() - suffix.size());
    EXPECT_TRUE(isWholeNumberSeed(named)) << named;
    EXPECT_TRUE(SeedFinder(normal).works(named));
    ASSERT_TRUE(useButton()->isVisible());

    // The offer holds for the seed and options of the failed run: changing either withdraws it.
    waitTicks();
    EXPECT_TRUE(useButton()->isVisible());
    typeInto(entry("Seed Entry"), "other");
    EXPECT_TRUE(QTest::qWaitFor([&] { return !useButton()->isVisible(); }, 1000));
    typeInto(entry("Seed Entry"), QString::fromStdString(failing));
    click("Randomize Button");
    ASSERT_TRUE(useButton()->isVisible());
    list("Complexity Options")->setCurrentText("High");
    EXPECT_TRUE(QTest::qWaitFor([&] { return !useButton()->isVisible(); }, 1000));
}

} // namespace
} // namespace tessa::testing
