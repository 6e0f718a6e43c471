// The window's actions: settings binding, the sync timer, and what the buttons do.
#include <QAbstractItemView>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QMessageBox>
#include <QProcess>
#include <QProcessEnvironment>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <new>
#include <stdexcept>

#include "base/DataFiles.h"
#include "base/Errors.h"
#include "engine/BadSeed.h"
#include "frontend/ImageChoice.h"
#include "frontend/MainWindow.h"
#include "frontend/PresetChooser.h"
#include "frontend/SeedStatus.h"
#include "run/Pipeline.h"
#include "run/Run.h"
#include "run/RunChecks.h"
#include "run/SeedFinder.h"
#include "run/SharedPatch.h"

namespace tessa {

namespace {

QString qstr(const std::string& text) {
    return QString::fromStdString(text);
}

// Looked for on the PATH, in this order, when the "Emulator" setting is empty.
constexpr const char* knownEmulators[] = {"fceux", "nestopia", "mednafen", "mesen"};

// A failure in words a player knows: a user's error as it stands, never a C++ type name.
std::string describeFailure(const std::exception& error) {
    // The order matters little to the compiler but much to the reader: running out of memory gets
    // its own sentence, a logic_error is owned up to as the program's fault, and the rest carry
    // messages written for the user.
    if (dynamic_cast<const std::bad_alloc*>(&error)) return "The computer ran out of memory during the run";
    if (dynamic_cast<const std::logic_error*>(&error))
        return std::string("A fault in the program stopped the run: ") + error.what();
    return error.what();
}

// Everything we know of a failure: its message, and those of what it wrapped.
void writeTrace(std::ostream& out, const std::exception& error, int depth = 0) {
    out << std::string(2 * static_cast<std::size_t>(depth), ' ') << describeFailure(error) << '\n';
    try {
        // Throws again what the error wrapped, if anything, so the catch below can print it two
        // spaces deeper. With nothing nested it simply returns and the trace ends. A nested
        // exception of a non-standard type is dropped, as it has no message to show.
        std::rethrow_if_nested(error);
    } catch (const std::exception& inner) {
        writeTrace(out, inner, depth + 1);
    } catch (...) {
    }
}

// Why the system would not start `program`, in a player's words rather than execv's.
std::string whyNotStarted(const std::string& program, const QString& systemText) {
    namespace fs = std::filesystem;
    // Passing an error code keeps these file tests from throwing, so a failed lookup cannot
    // replace the message being built.
    std::error_code ec;
    // A bare name such as "fceux" is looked up on the PATH, and testing it as a file would look in
    // the current folder instead. Only names with a slash get the file tests, which run from the
    // plainest cause to the least plain; the system's own text is the last resort.
    const bool path = program.find('/') != std::string::npos;
    if (path && !fs::exists(program, ec)) return "there is no such file";
    if (path && fs::is_directory(program, ec)) return "it is a folder, not a program";
    if (path && !QFileInfo(qstr(program)).isExecutable())
        return "it may not be run: it is not marked as a program (chmod +x), or its folder forbids running "
               "programs";
    if (systemText.contains("Exec format error"))
        return "it is not a program this computer can run (built for another system, or not a program at "
               "all)";
    return systemText.toStdString();
}

} // namespace

// Brings the settings up to what the widgets show. Actions call this before they use the settings,
// because the sync timer may not have run since the last change.
void MainWindow::updateConfigFromWidgets() {
    for (const auto& widget : masterList_)
        if (widget->configType != Widget::ConfigType::None) widget->saveToConfig();
}

// Called after the settings have taken in the flags, with the text they came from. flagsWarned_
// holds the text that caused the warning and flagsReadAs_ the flag string it was understood as;
// while the entry holds either of them, a call without a warning leaves the label alone.
void MainWindow::showFlagsWarning(const std::optional<std::string>& warning, const std::string& typed) {
    auto* label = static_cast<QLabel*>(requireWidget("Flags Warning").control);
    if (warning) {
        // Read again at every tick while typed: the first reading's list of changes stands.
        if (typed == flagsWarned_ && !label->isHidden()) return;
        flagsWarned_ = typed;
        // If text A was read as B, the entry shows B after it loses the focus. The next call then
        // passes B with no warning, matches this value, and the label stays. Another text C
        // matches neither and clears it.
        flagsReadAs_ = settings_.getFlagString();
        label->setText(qstr(*warning));
        label->show();
        return;
    }
    // The text gives way to the flag string it was read as once the entry loses the focus: the
    // warning stays until the user changes it.
    if (typed == flagsWarned_ || typed == flagsReadAs_) return;
    flagsWarned_.clear();
    flagsReadAs_.clear();
    label->clear();
    label->hide();
}

std::optional<std::string> MainWindow::shownFlagsWarning() const {
    const auto* label = static_cast<const QLabel*>(requireWidget("Flags Warning").control);
    // isHidden tells whether the label itself was hidden, not whether it is on screen now, so a
    // warning still counts as shown while its page or the window is out of view.
    if (label->isHidden()) return std::nullopt;
    return label->text().toStdString();
}

// The flag text is the source here: it goes into the settings, then from the settings to the flag
// and choice widgets. The last step saves all bound widgets back, so that settings and window
// agree. setFlagsFromWidgets goes the other way.
void MainWindow::setWidgetsFromFlags() {
    const std::string typed = requireWidget("Flags Entry").getEntry();
    showFlagsWarning(settings_.setFlagStringChecked(typed), typed);
    for (const auto& widget : masterList_) {
        if (widget->configType == Widget::ConfigType::Flag) widget->updateFlag();
        if (widget->configType == Widget::ConfigType::Choice) widget->updateChoice();
    }
    updateConfigFromWidgets();
}

// The widgets are the source here, and the entry's text is rebuilt from the settings. The first
// call must come before getFlagString, or the entry would show the flags as they were before the
// latest click.
void MainWindow::setFlagsFromWidgets() {
    updateConfigFromWidgets();
    Widget& flags = requireWidget("Flags Entry");
    const std::string flagString = settings_.getFlagString();
    // Rewriting an unchanged text would still reset its cursor and undo history.
    if (flags.getEntry() != flagString) flags.setEntry(flagString);
    showFlagsWarning(std::nullopt, flagString);
}

void MainWindow::choosePreset(const std::string& flags) {
    try {
        requireWidget("Flags Entry").setEntry(flags);
        setWidgetsFromFlags();
    } catch (const std::exception& error) {
        // The error is reported here, so a preset that cannot be applied does not let an exception
        // out to the caller.
        reportUnexpected("choosing a preset", &error);
    }
}

// Hides or shows the code, its label and the copy button together. Once dropped, the code does not
// come back when the user restores the old seed and flags; it takes another successful run.
void MainWindow::refreshCheckCode() {
    // A code stands beside the seed only while seed and flags are those of the game it belongs to.
    if (checkCode_ && (settings_.getConfigText(key::randomSeed) != checkCode_->seed ||
                       settings_.getFlagString() != checkCode_->flags))
        checkCode_.reset();
    auto* label = static_cast<QLabel*>(requireWidget("Check Code Label").control);
    QWidget* copy = requireWidget("Copy Check Code").control;
    label->setVisible(checkCode_.has_value());
    copy->setVisible(checkCode_.has_value());
    if (checkCode_) label->setText(qstr("Check code: " + checkCode_->code));
}

std::optional<std::string> MainWindow::shownCheckCode() const {
    if (!checkCode_) return std::nullopt;
    return checkCode_->code;
}

void MainWindow::resetFlagWidgets() {
    settings_.resetFlags();
    // The entry must get the default flags before the call below, which reads its text. In the
    // other order the old text would be read again and undo the reset.
    requireWidget("Flags Entry").setEntry(settings_.getFlagString());
    setWidgetsFromFlags();
}

// One tick of the sync between window and settings. The flags are settled first, so that the seed
// status, the preset list and the check code are all compared with current settings.
void MainWindow::updateWindow() {
    try {
        // While a drop-down list is open, leave it alone.
        bool popupOpen = false;
        for (const auto& widget : masterList_)
            if (widget->configType == Widget::ConfigType::Choice &&
                static_cast<QComboBox*>(widget->control)->view()->isVisible())
                popupOpen = true;
        if (!popupOpen) {
            // The entry wins while the user is typing in it or when updateFlags_ asks for one
            // reading; otherwise the widgets win. Taking the widgets' side during typing would
            // overwrite half-entered flags.
            if (requireWidget("Flags Entry").control->hasFocus() || updateFlags_) {
                setWidgetsFromFlags();
                // Cleared after the reading has succeeded, so if it throws the next tick tries
                // again.
                updateFlags_ = false;
            } else {
                setFlagsFromWidgets();
            }
        }
        seedStatus_->refresh(settings_);
        presets_->follow(settings_);
        refreshCheckCode();
    } catch (const std::exception& error) {
        reportUnexpected("updating the window", &error);
    } catch (...) {
        reportUnexpected("updating the window", nullptr);
    }
    // Both catches fall through to here, so a failed tick does not end the sync. The 50 ms count
    // from the end of the work, which keeps slow ticks from piling up.
    syncTimer_.start(50);
}

void MainWindow::browseFile(Dialog dialog, const std::string& entryName) {
    Widget& entry = requireWidget(entryName);
    const FileDialogOptions options = entry.def.fileDialogOptions.value_or(FileDialogOptions{});
    QStringList filters;
    for (const auto& [label, pattern] : options.filetypes)
        filters << qstr(label + " (" + pattern + ")");
    QFileDialog fileDialog(this, qstr(options.title), qstr(options.initialdir));
    fileDialog.setNameFilters(filters);
    // The suffix is passed on without its leading dot: ".nes" becomes "nes".
    QString suffix = qstr(options.defaultextension);
    if (suffix.startsWith('.')) suffix.remove(0, 1);
    fileDialog.setDefaultSuffix(suffix);
    fileDialog.setAcceptMode(dialog == Dialog::Save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    // Saving has to accept a name that does not exist yet, while opening accepts existing files.
    fileDialog.setFileMode(dialog == Dialog::Save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    // A cancelled dialog leaves the entry as it was.
    if (fileDialog.exec() != QDialog::Accepted) return;
    const QStringList chosen = fileDialog.selectedFiles();
    // The settings follow at the next sync tick.
    if (!chosen.isEmpty()) entry.setEntry(chosen.first().toStdString());
}

// Makes a game from the current settings and returns true when it was saved and its code taken.
// Failures go to the console in short form and to standard error with their nested causes; they do
// not leave this method as exceptions.
bool MainWindow::engageRandomizer() {
    // The last game and its code are forgotten before the run starts. If it then fails, Play has
    // nothing to start and no stale code stays beside the seed.
    lastGame_.reset();
    checkCode_.reset();
    try {
        updateConfigFromWidgets();
        setConsoleColor("Success");
        const std::string destination = randomizer_(
            settings_, [this](const std::string& message) { print(message); },
            [this](const std::string& message) {
                printWarning(message);
                // The rest of the run stays green.
                setConsoleColor("Success");
            });
        // Set after the randomizer has returned, since runEmulator takes a value here as proof
        // that a game was made.
        lastGame_ = destination;
        // The code of the game as saved, by the same rule as the console's line.
        if (std::optional<Bytes> saved = loadBin(destination))
            checkCode_ = CheckCode{checkCode(*saved), settings_.getConfigText(key::randomSeed),
                                   settings_.getFlagString()};
        // Shows the new code now rather than at the next tick.
        refreshCheckCode();
        return true;
    } catch (const std::exception& error) {
        printError(describeFailure(error));
        std::cerr << "Randomization failed:\n";
        writeTrace(std::cerr, error);
        std::cerr.flush();
        // A BadSeed is the one failure that another seed can cure, so no search is made after the
        // others.
        if (dynamic_cast<const BadSeed*>(&error)) suggestWorkingSeed();
    } catch (...) {
        printError("Randomization failed for an unknown reason");
        std::cerr << "Randomization failed: a non-standard exception" << std::endl;
    }
    return false;
}

// Runs while engageRandomizer is still handling the failed run, so it catches its own errors: a
// search that breaks must not hide or replace the first failure. When no seed is found it says
// nothing more.
void MainWindow::suggestWorkingSeed() {
    try {
        const std::string failed = settings_.getConfigText(key::randomSeed);
        SeedFinder finder(settings_);
        const SeedSearch search = finder.suggestFor(failed);
        if (!search.seed) return;
        print(workingSeedLine(*search.seed, settings_));
        // Leaves the seed with the status display, where the UseSuggestedSeed action fetches it.
        seedStatus_->offerSuggestion(settings_, *search.seed);
    } catch (const std::exception& error) {
        reportUnexpected("looking for a seed that works", &error);
    }
}

// Puts a seed that has been tried into the entry if one can be found. When nothing can be tried,
// the entry still gets a fresh seed with a warning. When the tries all end as bad seeds, the entry
// keeps its old one.
void MainWindow::generateSeed(const std::string& entryName) {
    updateConfigFromWidgets();
    if (auto missing = missingImage(settings_)) {
        // The tessa:: is needed: inside this class the plain name finds the method, which takes an
        // entry's name, and hides the free function.
        requireWidget(entryName).setEntry(std::to_string(tessa::generateSeed()));
        printWarning("The new seed could not be tried: " + *missing);
        return;
    }
    SeedFinder finder(settings_);
    const SeedSearch search = finder.freshWorking();
    if (search.seed) {
        requireWidget(entryName).setEntry(*search.seed);
        return;
    }
    // Relies on a search without a seed carrying its last failure; the value is read without a
    // test.
    const SeedFailure& failure = *search.lastFailure;
    // With bad seeds throughout, the flags are the likely obstacle, so the message names them and
    // no untried seed is offered.
    if (failure.badSeed) {
        printError("None of " + std::to_string(search.tries) + " fresh seeds works with flags " +
                   settings_.getFlagString() + "; the last one failed with: " + failure.message);
        return;
    }
    // Nothing can be tried (no image yet, say): still a fresh seed, but say it is unchecked.
    requireWidget(entryName).setEntry(std::to_string(tessa::generateSeed()));
    printWarning("The new seed could not be tried: " + failure.message);
}

void MainWindow::prepEmulator() {
    // The delay returns control to the event loop, so the window can draw the run's messages
    // first. With this as context, the call is dropped if the window is destroyed in the meantime.
    QTimer::singleShot(100, this, [this] { tryEmulator(); });
}

// Runs from a timer, after runCommand and its handlers have returned, so it must catch everything
// itself.
void MainWindow::tryEmulator() {
    try {
        runEmulator();
    } catch (const std::exception& error) {
        printError(error.what());
    } catch (...) {
        printError("The emulator could not be started");
    }
}

void MainWindow::runEmulator() {
    // Only the game just made: a file from an older run or another seed would be the wrong game.
    if (!lastGame_)
        throw GenerationError("Randomize first: Play starts the game that Randomize makes, and no game "
                              "has been made since the last change or failure.");
    // A setting that was never given is null, and is treated like an empty one.
    const Settings::Json emulator = settings_.getConfig(key::emulator);
    std::string program = emulator.is_null() ? std::string() : settings_.getConfigText(key::emulator);
    if (program.empty()) {
        // Nothing chosen: the first known emulator on the PATH will do. The setting stays empty, so
        // an emulator installed later is found too.
        for (const char* name : knownEmulators) {
            // The PATH is searched first for each name, then the extra folders if there are any.
            // The list's order decides between emulators: fceux in an extra folder is taken before
            // nestopia on the PATH.
            QString found = QStandardPaths::findExecutable(name);
            if (found.isEmpty() && !emulatorFolders_.isEmpty())
                found = QStandardPaths::findExecutable(name, emulatorFolders_);
            if (found.isEmpty()) continue;
            program = found.toStdString();
            print("No emulator is set; starting " + std::string(name) + " (" + program +
                  "). Choose another on the Emulator page.");
            break;
        }
    }
    if (program.empty()) {
        // Joins the names as a sentence does: the first has nothing before it, the last has " or "
        // and the others a comma, giving "fceux, nestopia, mednafen or mesen".
        const std::size_t count = std::size(knownEmulators);
        std::string names;
        for (std::size_t i = 0; i < count; ++i)
            names += (i == 0 ? "" : i + 1 == count ? " or " : ", ") + std::string(knownEmulators[i]);
        throw GenerationError(
            "Emulator path not found! No emulator is set and none of " + names +
            " is on the PATH. Install one of them, or choose your emulator's program with Browse "
            "on the Emulator page.");
    }
    // No shell: the destination is one argument whatever it holds. The emulator is never waited for.
    const std::string destination = *lastGame_;
    QProcess process;
    process.setProgram(qstr(program));
    QStringList arguments;
    // fceux feeds the live map through our Lua connector; the feed is a fresh file for each game.
    std::optional<std::filesystem::path> feed;
    // Compares the file name up to its first dot and without regard to case, so "/usr/bin/fceux"
    // and "FCEUX.exe" both count as fceux.
    const bool fceux = QFileInfo(qstr(program)).baseName().compare("fceux", Qt::CaseInsensitive) == 0;
    if (fceux) {
        const DataFileSearch script = findDataFile("tracker.lua");
        if (script.found) {
            // A folder of our own (mode 0700), not a guessable name in the shared temporary folder.
            if (!feedFolder_) feedFolder_ = std::make_unique<QTemporaryDir>();
            if (!feedFolder_->isValid())
                throw GenerationError("No temporary folder for the live map's feed: " +
                                      feedFolder_->errorString().toStdString());
            feed = std::filesystem::path(feedFolder_->path().toStdString()) / "map.jsonl";
            // Creates the feed or empties it before the emulator starts, so the map cannot read
            // what an earlier game left there.
            std::ofstream(*feed, std::ios::trunc);
            arguments << "--loadlua" << qstr(script.found->string());
            // An environment set on the process replaces the whole inherited one. It therefore
            // starts as a copy of the system's, or the emulator would lose such things as its PATH
            // and display.
            QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
            environment.insert("TESSA_TRACKER_FILE", qstr(feed->string()));
            process.setProcessEnvironment(environment);
        } else {
            printWarning("The live map's connector tracker.lua is missing (looked at " +
                         listTried(script.tried) + "), so the map cannot follow this game.");
        }
    }
    // The game comes after the options, so it is the last argument with or without the Lua script.
    arguments << qstr(destination);
    process.setArguments(arguments);
    // A detached emulator goes on after this local QProcess is gone and after the window closes.
    // What can be reported here is a failure to start, not one that comes later.
    if (!process.startDetached())
        throw GenerationError("The emulator " + program +
                              " could not be started: " + whyNotStarted(program, process.errorString()) +
                              ". Choose your emulator's program with Browse on the Emulator page.");

    // Reached once the emulator has started. When fceux runs without the connector script neither
    // branch applies, as its warning has already been printed.
    if (feed) {
        std::optional<WorldMap> world;
        // The known world is passed on when it belongs to the file being played. Otherwise the map
        // follows the feed without one, rather than showing another game's rooms.
        if (lastWorld_ && lastWorldDestination_ == destination) world = lastWorld_;
        mapWindow().follow(*feed, std::move(world));
        showMap();
    } else if (!fceux) {
        const std::string missing = "The live map follows games played in fceux; " +
                                    QFileInfo(qstr(program)).fileName().toStdString() +
                                    " does not feed it. Install fceux and choose it on the Emulator page, or "
                                    "see the README for connecting another emulator.";
        print(missing);
        // The map window is told if it exists already; it is not made just to carry this message.
        if (mapWindow_) mapWindow_->stop(qstr(missing));
    }
}

// Made at first use and then kept, so closing and reopening the map reaches the same window.
MapWindow& MainWindow::mapWindow() {
    if (!mapWindow_)
        mapWindow_ =
            std::make_unique<MapWindow>([this](const std::string& warning) { printWarning(warning); }, this);
    return *mapWindow_;
}

// Opens the map or brings it to the front. While it follows a game its state is left alone;
// otherwise the chosen emulator is checked so the window can say what is missing.
void MainWindow::showMap() {
    MapWindow& map = mapWindow();
    if (!map.following()) {
        // Say now what Play would lack, rather than after it.
        updateConfigFromWidgets();
        const std::string chosen = settings_.getConfigText(key::emulator);
        if (chosen.empty() && QStandardPaths::findExecutable("fceux").isEmpty())
            map.stop(
                "The live map needs fceux, which is not on the PATH: install it (Debian's package fceux) "
                "or choose it with Browse on the Emulator page, then press Play.");
        else if (!chosen.empty() &&
                 QFileInfo(qstr(chosen)).baseName().compare("fceux", Qt::CaseInsensitive) != 0)
            map.stop(qstr("The live map follows games played in fceux; " +
                          QFileInfo(qstr(chosen)).fileName().toStdString() +
                          " does not feed it. Choose fceux on the Emulator page, or see the README for "
                          "connecting another emulator."));
    }
    // Placed only when it is being shown from hidden, so a visible map stays where the user put
    // it.
    if (!map.isVisible()) {
        // Beside the main window, where the game's window is not.
        map.move(frameGeometry().topRight() + QPoint(8, 0));
        map.show();
    }
    map.raise();
}

void MainWindow::randomizeAndPlay() {
    // After a failure the destination holds an earlier game, or nothing: not what was asked for.
    if (!engageRandomizer()) {
        print("The emulator was not started because the run failed.");
        return;
    }
    prepEmulator();
}

// Prints the playthrough for the current settings by making a run of its own; it does not read the
// saved game. The question comes before any work, and a confirmSpoiler_ that is set answers it in
// place of the message box.
void MainWindow::showPlaythrough() {
    // Asked once: whoever said yes has chosen spoilers for this session.
    if (!spoilerConfirmed_) {
        spoilerConfirmed_ =
            confirmSpoiler_
                ? confirmSpoiler_()
                : QMessageBox::question(this, qstr("Show the playthrough?"),
                                        qstr("The playthrough shows where every powerup is and the "
                                             "way to reach it: the whole game spoiled. Show it in "
                                             "the console?")) == QMessageBox::Yes;
        // A refusal is not remembered for the session: the next request asks again.
        if (!spoilerConfirmed_) return;
    }
    try {
        updateConfigFromWidgets();
        setConsoleColor("Success");
        // Comes before the original image is read, so that a missing one is reported by this
        // check.
        requireImage(settings_);
        Run run(settings_, readOriginalRom(settings_));
        const Playthrough walked = playthrough(run);
        // One message a line; a world that cannot be finished ends with its fault, shown as a failure.
        const std::string text = walked.spheres();
        // Prints the text between line breaks: "a\nb" gives "a" and then "b". A break at the very
        // end adds no empty line, because from then equals the size and the loop stops, while
        // empty lines in the middle are kept.
        for (std::size_t from = 0, end; from < text.size(); from = end + 1) {
            end = text.find('\n', from);
            if (end == std::string::npos) end = text.size();
            print(text.substr(from, end - from));
        }
        if (!walked.finishable()) printError(walked.faultLine());
    } catch (const std::exception& error) {
        printError(error.what());
    } catch (...) {
        printError("The playthrough failed for an unknown reason");
    }
}

// Runs the race with the current settings, sending its messages to this console. The chosen folder
// goes into the plan as the place for side files, apart from the game.
void MainWindow::makeRaceGame(const std::string& spoilerFolder) {
    try {
        updateConfigFromWidgets();
        setConsoleColor("Success");
        RunPlan plan;
        plan.print = [this](const std::string& message) { print(message); };
        plan.warn = [this](const std::string& message) {
            printWarning(message);
            // Sets the colour back after a warning, so the messages that follow do not look like
            // warnings too.
            setConsoleColor("Success");
        };
        plan.sideFolder = spoilerFolder;
        plan.copyMapPictures = true; // a folder chosen for the spoiler
        requireImage(settings_);
        performRace(settings_, readOriginalRom(settings_), plan);
    } catch (const std::exception& error) {
        // No seed is suggested: a race's seed is its own secret.
        printError(error.what());
    }
}

// Rebuilds a race game from a patch and the user's own original image. The file is written as the
// last step that can fail on bad input, so a patch that does not apply leaves any earlier file of
// that name untouched.
void MainWindow::applyRacePatch(const std::string& patch, const std::string& game) {
    try {
        updateConfigFromWidgets();
        setConsoleColor("Success");
        const std::string rom = settings_.getConfigText(key::originalRom);
        const std::optional<Bytes> patchBytes = loadBin(patch);
        if (!patchBytes) throw GenerationError("The patch " + patch + " does not exist");
        requireImage(settings_);
        // Checks the chosen file against the original image's path before any patching or writing.
        checkDestination(rom, game);
        const SharedGame shared = applySharedPatch(*patchBytes, patch, readOriginalRom(settings_));
        writeFileAtomically(game, shared.image);
        print("Applied " + patch + ": saved as " + game);
        // Printed so that players can compare codes and see that they have the same game.
        print("Check code: " + shared.checkCode);
    } catch (const std::exception& error) {
        printError(error.what());
    }
}

// Maps a button's command to its action; target names the entry widget it works on, where there is
// one. Errors that an action does not handle itself end here as a report.
void MainWindow::runCommand(const Command& command) {
    try {
        switch (command.action) {
        case Action::BrowseOpen:
            browseFile(Dialog::Open, command.target);
            break;
        case Action::BrowseSave:
            browseFile(Dialog::Save, command.target);
            break;
        case Action::RevertDestination:
            requireWidget(command.target)
                .setEntry(Settings::getDefaultConfig("Destination").get<std::string>());
            break;
        case Action::GenerateSeed:
            generateSeed(command.target);
            break;
        case Action::UseSuggestedSeed:
            if (auto seed = seedStatus_->takeSuggestion()) requireWidget(command.target).setEntry(*seed);
            break;
        case Action::Copy:
            requireWidget(command.target).copyEntryToClipboard();
            break;
        case Action::Paste:
            // updateFlags_ goes along because an entry filled by a button need not have the focus.
            // When it is set, the next tick reads the pasted flags instead of overwriting them
            // from the widgets.
            requireWidget(command.target).pasteEntryFromClipboard(updateFlags_);
            break;
        case Action::ClearFlags:
            resetFlagWidgets();
            break;
        case Action::CopyAll:
            copySeedAndFlags();
            break;
        case Action::PasteAll:
            pasteSeedAndFlags();
            break;
        case Action::CopyCheckCode:
            if (checkCode_) QApplication::clipboard()->setText(qstr(checkCode_->code));
            break;
        case Action::Randomize:
            // The result is not needed here: the method has reported any failure, and nothing is
            // started afterwards.
            engageRandomizer();
            break;
        case Action::RandomizeAndPlay:
            randomizeAndPlay();
            break;
        case Action::Play:
            prepEmulator();
            break;
        case Action::Playthrough:
            showPlaythrough();
            break;
        case Action::Map:
            showMap();
            break;
        case Action::RaceGame:
            // An empty folder name means the dialog was cancelled, and then no race is made.
            if (const QString folder = QFileDialog::getExistingDirectory(
                    this, "Folder for the race's spoiler (never beside the game)");
                !folder.isEmpty())
                makeRaceGame(folder.toStdString());
            break;
        case Action::ApplyPatch: {
            const QString patch =
                QFileDialog::getOpenFileName(this, "Race patch", QString(), "IPS patch (*.ips)");
            // Cancelling the first dialog skips the second, and nothing is applied until both
            // files have been chosen.
            if (patch.isEmpty()) break;
            const QString game =
                QFileDialog::getSaveFileName(this, "Save the race game as", QString(), "NES image (*.nes)");
            if (!game.isEmpty()) applyRacePatch(patch.toStdString(), game.toStdString());
            break;
        }
        }
    } catch (const std::exception& error) {
        reportUnexpected("running a button's action", &error);
    } catch (...) {
        reportUnexpected("running a button's action", nullptr);
    }
}

} // namespace tessa
