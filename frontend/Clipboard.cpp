// Seed and flags exchange through the clipboard.
#include "frontend/Clipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

#include "frontend/MainWindow.h"

namespace tessa {

void copyToClipboard(const std::string& text) {
    QClipboard* clipboard = QGuiApplication::clipboard();
    clipboard->clear();
    clipboard->setText(QString::fromStdString(text));
}

std::optional<std::string> getFromClipboard() {
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    if (!data || !data->hasText()) return std::nullopt;
    return data->text().toStdString();
}

void Widget::copyEntryToClipboard() const {
    copyToClipboard(getEntry());
}

void Widget::pasteEntryFromClipboard(bool& updateFlagsRequest) {
    const std::optional<std::string> text = getFromClipboard();
    if (!text) {
        setEntry("");
        return;
    }
    setEntry(*text);
    // A pasted flag string reaches the options at the next tick even without the focus.
    updateFlagsRequest = updatesFlags;
}

void MainWindow::copySeedAndFlags() {
    copyToClipboard(Settings::getVersion() + " " + requireWidget("Seed Entry").getEntry() + " " +
                    requireWidget("Flags Entry").getEntry());
}

void MainWindow::pasteSeedAndFlags() {
    const std::optional<std::string> text = getFromClipboard();
    if (!text) {
        printError("Clipboard data not a recognizable string");
        return;
    }
    QStringList tokens = QString::fromStdString(*text).simplified().split(' ', Qt::SkipEmptyParts);
    // A line of "Log.txt": version "seed" seed "flags" flags "on" and five of date and time.
    if (tokens.size() == 11) tokens = tokens.mid(0, 5);
    // version "seed" seed "flags" flags
    if (tokens.size() == 5) tokens = QStringList{tokens[0], tokens[2], tokens[4]};
    if (tokens.size() != 3 || !(tokens[0].startsWith('v') || tokens[0].startsWith('b'))) {
        printError("Clipboard text in unrecognizable format");
        return;
    }
    if (tokens[0].toStdString() != Settings::getVersion())
        printWarning("Tessaquorbine version is different; final ROM will likely differ");
    requireWidget("Seed Entry").setEntry(tokens[1].toStdString());
    requireWidget("Flags Entry").setEntry(tokens[2].toStdString());
    updateFlags_ = true;
}

} // namespace tessa
