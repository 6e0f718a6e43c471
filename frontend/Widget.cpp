/*
 * Carries values between a control and the setting named by configKey, with configType deciding
 * how. saveToConfig writes the control into the settings; updateFlag and updateChoice go the other
 * way and do nothing for other bindings. The static casts rely on configType matching the
 * control's real class, whereas the entry methods check it themselves.
 */
#include "frontend/Widget.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>

namespace tessa {

void Widget::saveToConfig() {
    switch (configType) {
    case ConfigType::Entry:
        settings_.setConfig(configKey, getEntry());
        break;
    case ConfigType::Flag:
        settings_.setConfig(configKey, static_cast<QCheckBox*>(control)->isChecked());
        break;
    case ConfigType::Choice:
        // Typed text goes in exactly as typed, even when it is none of the choices.
        settings_.setConfig(configKey, static_cast<QComboBox*>(control)->currentText().toStdString());
        break;
    case ConfigType::None:
        break;
    }
}

void Widget::updateFlag() {
    if (configType != ConfigType::Flag) return;
    static_cast<QCheckBox*>(control)->setChecked(settings_.isConfigSet(configKey));
}

void Widget::updateChoice() {
    if (configType != ConfigType::Choice) return;
    auto* box = static_cast<QComboBox*>(control);
    const QString value = QString::fromStdString(settings_.getConfigText(configKey));
    const int index = box->findText(value, Qt::MatchExactly);
    if (index >= 0 && box->currentIndex() != index) box->setCurrentIndex(index);
    // Still differs when the setting is none of the listed choices, or when typed text covers the
    // selected one.
    if (box->currentText() != value) box->setEditText(value);
}

void Widget::setEntry(const std::string& text) {
    if (auto* entry = qobject_cast<QLineEdit*>(control)) entry->setText(QString::fromStdString(text));
}

std::string Widget::getEntry() const {
    if (auto* entry = qobject_cast<QLineEdit*>(control)) return entry->text().toStdString();
    return {};
}

} // namespace tessa
