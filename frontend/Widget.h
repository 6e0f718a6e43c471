#pragma once
#include <string>

#include "frontend/WidgetDefs.h"
#include "settings/Settings.h"

class QWidget;

namespace tessa {

// One built element of the window: its definition, its control and its binding to a setting.
class Widget {
  public:
    enum class ConfigType { None, Entry, Flag, Choice };

    Widget(std::string name, const WidgetDef& def, Widget* parent, QWidget* control, Settings& settings)
        : name(std::move(name)), def(def), parent(parent), control(control), settings_(settings) {}

    // Binding: copy the control into its setting, or the setting into the control.
    void saveToConfig();
    void updateFlag();
    void updateChoice();

    // Entries only.
    void setEntry(const std::string& text);
    std::string getEntry() const;
    void copyEntryToClipboard() const;
    // An empty clipboard empties the entry and leaves the request alone.
    void pasteEntryFromClipboard(bool& updateFlagsRequest);

    const std::string name;
    const WidgetDef& def;
    Widget* const parent; // none for top-level elements and notebook pages
    QWidget* const control;
    ConfigType configType = ConfigType::None;
    std::string configKey;
    bool updatesFlags = false;

  private:
    Settings& settings_;
};

} // namespace tessa
