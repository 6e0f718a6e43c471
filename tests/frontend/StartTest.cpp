// How the window's program starts: with no display, and from the desktop menu.
#include <QProcess>
#include <QProcessEnvironment>
#include <QTest>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

#include "support/SyntheticRom.h"

namespace tessa::testing {
namespace {

namespace fs = std::filesystem;

// Environment, program and arguments have to be set before start(), which reads them. It returns
// without waiting for the child, so each test does its own waiting; the process object stays the
// caller's.
QProcess* startWindow(QProcess& process, const QProcessEnvironment& env, const QStringList& arguments) {
    process.setProcessEnvironment(env);
    process.setProgram(TESSA_WINDOW_PATH);
    process.setArguments(arguments);
    process.start();
    return &process;
}

TEST(Start, WithoutDisplaySaysSoAndHowToRun) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // QT_QPA_PLATFORM goes too: this test program's own main() sets it to "offscreen" when it is
    // empty, and the child would inherit it and start without needing a display.
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        env.remove(name);
    QProcess process;
    startWindow(process, env, {});
    ASSERT_TRUE(process.waitForFinished(10000));
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(process.exitCode(), 1);
    const std::string err = process.readAllStandardError().toStdString();
    EXPECT_NE(err.find("no display"), std::string::npos) << err;
    EXPECT_NE(err.find("xvfb-run -a "), std::string::npos) << err;
    EXPECT_NE(err.find("tessaquorbine-cli --help"), std::string::npos) << err;
}

// The desktop menu starts the window in the home folder with --user-folder: it makes its own folder
// and reads its settings there, not the home folder's.
TEST(Start, FromTheMenuUsesThePerUserFolder) {
    TempWorkDir dir(false);
    const fs::path home = dir.path() / "home";
    fs::create_directories(home);
    // The temporary stream closes at the end of this statement, so the settings are on disk before
    // the window starts.
    std::ofstream(home / "Config.json") << R"({"Destination":"from the home folder.nes"})";

    std::string exec;
    std::ifstream desktop(fs::path(TESSA_SOURCE_DIR) / "packaging/org.tessaquorbine.Tessaquorbine.desktop");
    // A missing desktop file leaves exec empty, which the assertion below reports.
    for (std::string line; std::getline(desktop, line);)
        if (line.rfind("Exec=", 0) == 0) exec = line;
    ASSERT_EQ(exec, "Exec=tessaquorbine --user-folder");

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // An inherited XDG_DATA_HOME would take precedence over HOME/.local/share, and the folder
    // expected below would not be the one made.
    env.remove("XDG_DATA_HOME");
    env.insert("HOME", QString::fromStdString(home.string()));
    env.insert("QT_QPA_PLATFORM", "offscreen");
    QProcess process;
    process.setWorkingDirectory(QString::fromStdString(home.string()));
    startWindow(process, env, {"--user-folder"});
    const fs::path folder = home / ".local/share/Tessaquorbine";
    std::string out;
    // Output arrives in pieces, so each poll appends to what came before; a message split over two
    // reads is still found.
    const bool started = QTest::qWaitFor(
        [&] {
            out += process.readAllStandardOutput().toStdString();
            return out.find("No configuration file detected") != std::string::npos;
        },
        10000);
    // The window is still running at this point. It is killed and waited for so that it has ended
    // before dir removes the folder it works in.
    process.kill();
    process.waitForFinished(5000);
    EXPECT_TRUE(started) << "the home folder's settings were read: " << out;
    EXPECT_TRUE(fs::is_directory(folder));
}

} // namespace
} // namespace tessa::testing
