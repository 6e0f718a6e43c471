#pragma once
#include <QObject>
#include <functional>
#include <string>

#include "settings/Settings.h"

class QComboBox;

namespace tessa {

// The presets drop-down. Choosing a preset hands its flag string to the window, which takes it as
// if the user had pasted it into the flags entry: the options follow, and nothing else changes.
// The list shows the preset the options match, or "Custom" when they match none.
class PresetChooser : public QObject {
    Q_OBJECT

  public:
    using Choose = std::function<void(const std::string& flags)>;

    PresetChooser(QComboBox* box, Choose choose, QObject* parent = nullptr);

    // Shows the preset that `settings` hold, unless the list is open.
    void follow(const Settings& settings);

    // The flag string of a preset: its ten option values, all other settings left alone.
    static std::string flagsOf(std::size_t preset);

  private:
    QComboBox* box_;
    Choose choose_;
};

} // namespace tessa
