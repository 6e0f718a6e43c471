#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "frontend/MainWindow.h"

namespace tessa {

class SeedStatus;

// The window's parts that tests look at or drive without a click: what a user sees but a test
// cannot read off a control, and the steps behind the buttons that would open a dialog.
class MainWindowSeam {
  public:
    explicit MainWindowSeam(MainWindow& window) : window_(window) {}

    Widget* getWidget(const std::string& name) const { return window_.getWidget(name); }
    const std::vector<std::unique_ptr<Widget>>& getWidgetList() const { return window_.masterList_; }
    SeedStatus& seedStatus() const { return *window_.seedStatus_; }
    MapWindow& mapWindow() const { return window_.mapWindow(); }

    bool updateFlagsRequested() const { return window_.updateFlags_; }
    void updateConfigFromWidgets() const { window_.updateConfigFromWidgets(); }
    std::optional<std::string> shownFlagsWarning() const { return window_.shownFlagsWarning(); }
    std::optional<std::string> shownCheckCode() const { return window_.shownCheckCode(); }

    int consoleLineCount() const { return window_.consoleLineCount_; }
    void printWarning(const std::string& text) const { window_.printWarning(text); }

    // In place of the dialogs the buttons open.
    void makeRaceGame(const std::string& spoilerFolder) const { window_.makeRaceGame(spoilerFolder); }
    void applyRacePatch(const std::string& patch, const std::string& game) const {
        window_.applyRacePatch(patch, game);
    }
    std::function<bool()>& confirmSpoiler() const { return window_.confirmSpoiler_; }
    QStringList& emulatorFolders() const { return window_.emulatorFolders_; }

  private:
    MainWindow& window_;
};

} // namespace tessa
