// Before an image is chosen, every action says so in the window's terms: the Browse button beside
// the image entry, never the tool's --rom.
#include <set>

#include "WindowFixture.h"
#include "frontend/SeedStatus.h"

namespace tessa::testing {
namespace {

const std::string noImage = "Original Metroid ROM could not be read! No image is chosen: choose it with the "
                            "Browse button beside \"Original ROM:\".";

class ImageChoiceTest : public WindowTest {
  protected:
    void SetUp() override {
        settings.setConfig("Original ROM", "");
        settings.setConfig("Random Seed", "1");
        open();
        seam().confirmSpoiler() = [] { return true; };
    }
};

std::set<std::filesystem::path> filesIn(const std::filesystem::path& folder) {
    std::set<std::filesystem::path> files;
    for (const auto& item : std::filesystem::recursive_directory_iterator(folder))
        files.insert(item.path());
    return files;
}

TEST_F(ImageChoiceTest, EveryActionPointsToTheBrowseButton) {
    const auto before = filesIn(dir.path());
    for (const char* button : {"Randomize Button", "Playthrough Button"}) {
        click(button);
        EXPECT_EQ(lastLine().text, "> " + noImage) << button;
    }
    const QString status = QStringLiteral("✗ ") + QString::fromStdString(noImage);
    EXPECT_TRUE(QTest::qWaitFor([&] { return seam().seedStatus().text() == status; }, 5000))
        << seam().seedStatus().text().toStdString();

    // A fresh seed still comes, with the same words for why it is untried.
    click("Generate Seed");
    EXPECT_EQ(lastLine().text, "> The new seed could not be tried: " + noImage);
    EXPECT_NE(entry("Seed Entry")->text(), "1");

    for (const Line& line : consoleLines())
        EXPECT_EQ(line.text.find("--rom"), std::string::npos) << line.text;
    EXPECT_EQ(filesIn(dir.path()), before) << "nothing written";
}

// The check is the run's own: a chosen image that cannot be read keeps the run's message.
TEST_F(ImageChoiceTest, AChosenImageGetsTheRunsMessage) {
    entry("ROM Entry")->setText("missing.nes");
    click("Randomize Button");
    EXPECT_NE(lastLine().text, "> " + noImage);
    EXPECT_NE(lastLine().text.find("missing.nes"), std::string::npos) << lastLine().text;
}

} // namespace
} // namespace tessa::testing
