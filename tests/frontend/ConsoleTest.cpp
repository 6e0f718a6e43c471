// Standard output shown in the console, with its prefixes and colours.
#include <algorithm>
#include <iostream>
#include <sstream>

#include "WindowFixture.h"

namespace tessa::testing {
namespace {

using ConsoleTest = WindowTest;

const std::string own = "#C0DFFF", success = "#70D040", error = "#F05047", warning = "#FFD35C";

TEST_F(ConsoleTest, FirstLineIsReadyInTheViewsOwnColour) {
    open();
    const auto lines = consoleLines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].text, "> READY");
    EXPECT_EQ(lines[0].color, own);
    EXPECT_EQ(seam().consoleLineCount(), 2); // the text, then its line break
}

TEST_F(ConsoleTest, EachStandardOutputWriteIsOneConsoleWrite) {
    open();
    const int before = seam().consoleLineCount();
    std::cout << "value"
              << " " << 42 << "\n";
    std::cout << "next" << std::endl;
    EXPECT_EQ(consoleLines().at(1).text, "> value > 42");
    EXPECT_EQ(consoleLines().at(2).text, "> next");
    EXPECT_EQ(seam().consoleLineCount() - before, 6);
    // A lone space or line break gets no prefix; anything else does.
    std::cout << " ";
    std::cout << "\n";
    std::cout << "  ";
    EXPECT_EQ(consoleLines().at(3).text, " ");
    EXPECT_EQ(consoleLines().at(4).text, ">   ");
}

TEST_F(ConsoleTest, OutputBeforeTheWindowExistsReachesTheRealStandardOutput) {
    // Start over with a standard output we can read.
    window.reset();
    std::stringstream real;
    std::streambuf* saved = std::cout.rdbuf(real.rdbuf());
    {
        ConsoleRedirect early;
        std::cout << "No configuration file detected, default options enabled"
                  << "\n";
        MainWindow built(settings, &early);
        std::cout << "after"
                  << "\n";
        const QString shown =
            qobject_cast<QPlainTextEdit*>(MainWindowSeam(built).getWidget("Console")->control)->toPlainText();
        EXPECT_EQ(shown, "> READY\n> after\n");
    }
    std::cout.rdbuf(saved);
    EXPECT_EQ(real.str(), "No configuration file detected, default options enabled\n");
}

TEST_F(ConsoleTest, FailedRunIsRedThenSuccessfulRunIsGreen) {
    settings.setConfig("Original ROM", "missing.nes");
    settings.setConfig("Random Seed", 42);
    open();
    click("Randomize Button");
    auto lines = consoleLines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[1].color, error);
    EXPECT_GT(lines[1].text.size(), 2u);
    EXPECT_EQ(lines[1].text.substr(0, 2), "> ");

    // A successful run: a synthetic image and the shipped data files, and a seed that lays out.
    writeFile(dir.path() / "rom.nes", makeSyntheticRom());
    entry("ROM Entry")->setText("rom.nes");
    entry("Seed Entry")->setText("1");
    click("Randomize Button");
    lines = consoleLines();
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(lines[1].color, error) << "earlier text must keep its colour";
    // Green throughout, but for the engine's warnings about the input (a synthetic image is not
    // the known dump), which are yellow and followed by green again.
    for (std::size_t i = 2; i < lines.size(); ++i) {
        const bool isWarning = lines[i].text.rfind("> Warning", 0) == 0;
        EXPECT_EQ(lines[i].color, isWarning ? warning : success) << lines[i].text;
    }
    const std::string saved = "> Randomization successful! Saving as Tessaquorbine_1_CGIWI.nes";
    EXPECT_TRUE(
        std::any_of(lines.begin(), lines.end(), [&](const Line& line) { return line.text == saved; }));
    EXPECT_TRUE(std::filesystem::is_regular_file(settings.getFullDestination()));
    // The colour stays after a successful run, until an error or warning clears it.
    std::cout << "still green"
              << "\n";
    EXPECT_EQ(lastLine().color, success);
    seam().printWarning("careful");
    EXPECT_EQ(lastLine().color, warning);
    std::cout << "plain"
              << "\n";
    EXPECT_EQ(lastLine().color, own);
}

TEST_F(ConsoleTest, EngineWarningsAreYellowAndTheRunStaysGreen) {
    bool sawSettingsCopied = false;
    open([&](const Settings& used, const MessageSink& print, const MessageSink& warn) {
        sawSettingsCopied = used.getConfig("Random Seed") == "typed seed";
        print("first");
        warn("odd input");
        print("second");
        return std::string("out.nes");
    });
    entry("Seed Entry")->setText("typed seed");
    click("Randomize Button");
    EXPECT_TRUE(sawSettingsCopied);
    const auto lines = consoleLines();
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[1].text, "> first");
    EXPECT_EQ(lines[1].color, success);
    EXPECT_EQ(lines[2].text, "> odd input");
    EXPECT_EQ(lines[2].color, warning);
    EXPECT_EQ(lines[3].color, success);
}

TEST_F(ConsoleTest, FailuresOfAnyKindAreShownAndTheWindowGoesOn) {
    int calls = 0;
    open([&](const Settings&, const MessageSink&, const MessageSink&) -> std::string {
        if (++calls == 1) throw GenerationError("Bad seed! nothing fits");
        throw 7; // not even an exception type
    });
    click("Randomize Button");
    EXPECT_EQ(lastLine().text, "> Bad seed! nothing fits");
    EXPECT_EQ(lastLine().color, error);
    click("Randomize Button");
    EXPECT_EQ(lastLine().color, error);
    EXPECT_EQ(calls, 2);
    EXPECT_TRUE(window->isVisible());
}

} // namespace
} // namespace tessa::testing
