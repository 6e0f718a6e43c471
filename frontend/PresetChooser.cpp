/*
 * Fills a drop-down with the presets, row i holding preset i, and links it to the settings both
 * ways. A user's pick goes out through the callback as a flag string, and follow() turns settings
 * back into a row.
 */
#include "frontend/PresetChooser.h"

#include <QAbstractItemView>
#include <QComboBox>

#include "settings/Presets.h"

namespace tessa {

PresetChooser::PresetChooser(QComboBox* box, Choose choose, QObject* parent)
    : QObject(parent), box_(box), choose_(std::move(choose)) {
    // A preset is chosen, never typed.
    box_->setEditable(false);
    box_->setPlaceholderText(QStringLiteral("Custom"));
    box_->clear();
    for (std::size_t i = 0; i < presets.size(); ++i) {
        const Preset& preset = presets[i];
        box_->addItem(QString::fromUtf8(preset.name.data(), static_cast<qsizetype>(preset.name.size())));
        box_->setItemData(static_cast<int>(i),
                          QString::fromStdString(std::string(preset.explanation) + " Flags: " + flagsOf(i)),
                          Qt::ToolTipRole);
    }
    // Index -1 selects no row, which lets the placeholder show.
    box_->setCurrentIndex(-1);
    // Only what the user picks: showing the matching preset must not apply it again.
    connect(box_, &QComboBox::activated, this, [this](int index) {
        // The sign is tested before the cast, since -1 would become a huge unsigned number.
        if (index >= 0 && static_cast<std::size_t>(index) < presets.size())
            choose_(flagsOf(static_cast<std::size_t>(index)));
    });
}

void PresetChooser::follow(const Settings& settings) {
    // Moving the current row while the list is open would disturb the user's choice.
    if (box_->view()->isVisible()) return;
    const Preset* match = matchingPreset(settings);
    // The match points into the presets array itself, so subtracting its start gives the row: the
    // third preset gives 2.
    const int index = match ? static_cast<int>(match - presets.data()) : -1;
    if (box_->currentIndex() != index) box_->setCurrentIndex(index);
}

std::string PresetChooser::flagsOf(std::size_t preset) {
    // Starts from fresh settings, so the string does not depend on the window's current ones.
    Settings settings;
    applyPreset(settings, presets.at(preset));
    return settings.getFlagString();
}

} // namespace tessa
