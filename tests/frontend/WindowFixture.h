#pragma once
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <fstream>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

#include "WindowSeam.h"
#include "frontend/Console.h"
#include "frontend/MainWindow.h"
#include "settings/Settings.h"
#include "support/SyntheticRom.h"

// Readable QString values in failure messages.
inline void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toStdString() << '"';
}

namespace tessa::testing {

inline Bytes readBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void writeFile(const std::filesystem::path& path, const Bytes& data) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(data.data()), static_cast<std::streamsize>(data.size()));
}

// A built, shown and active window over its own settings, in a fresh working folder, with
// standard output going into its console.
class WindowTest : public ::testing::Test {
  protected:
    void TearDown() override { window.reset(); }

    void open(MainWindow::Randomizer randomizer = {}) {
        window = std::make_unique<MainWindow>(settings, &redirect, std::move(randomizer));
        window->show();
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    }

    MainWindowSeam seam() const { return MainWindowSeam(*window); }

    QWidget* control(const std::string& name) const {
        Widget* widget = seam().getWidget(name);
        EXPECT_NE(widget, nullptr) << name;
        return widget ? widget->control : nullptr;
    }
    QLineEdit* entry(const std::string& name) const { return qobject_cast<QLineEdit*>(control(name)); }
    QCheckBox* box(const std::string& name) const { return qobject_cast<QCheckBox*>(control(name)); }
    QComboBox* list(const std::string& name) const { return qobject_cast<QComboBox*>(control(name)); }
    QPlainTextEdit* console() const { return qobject_cast<QPlainTextEdit*>(control("Console")); }

    void click(const std::string& name) const {
        QTest::mouseClick(qobject_cast<QPushButton*>(control(name)), Qt::LeftButton);
    }

    void focus(QWidget* widget) const {
        widget->setFocus(Qt::OtherFocusReason);
        ASSERT_TRUE(QTest::qWaitFor([&] { return widget->hasFocus(); }, 1000));
    }

    // Replaces the text of a focused entry (or editable list) by typing, as a user would.
    void typeInto(QWidget* widget, const QString& text) const {
        focus(widget);
        QTest::keyClick(widget, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(widget, Qt::Key_Delete);
        QTest::keyClicks(widget, text);
    }

    // Long enough for the 50 ms sync timer to have run at least once.
    static void waitTicks(int ticks = 3) { QTest::qWait(60 * ticks); }

    std::vector<QCheckBox*> allBoxes() const { return controlsOf<QCheckBox>(Widget::ConfigType::Flag); }
    std::vector<QComboBox*> allLists() const { return controlsOf<QComboBox>(Widget::ConfigType::Choice); }

    // The console's lines with the colour each shows (the view's own when the text has none).
    struct Line {
        std::string text;
        std::string color;
    };
    std::vector<Line> consoleLines() const {
        std::vector<Line> lines;
        const QColor own = console()->palette().color(QPalette::Text);
        for (QTextBlock block = console()->document()->begin(); block.isValid(); block = block.next()) {
            if (block.text().isEmpty() && !block.next().isValid()) break; // after the last line break
            std::string color;
            for (auto fragment = block.begin(); !fragment.atEnd(); ++fragment) {
                const QTextCharFormat format = fragment.fragment().charFormat();
                const QColor shown =
                    format.hasProperty(QTextFormat::ForegroundBrush) ? format.foreground().color() : own;
                const std::string name = shown.name().toUpper().toStdString();
                // One line, one colour: a mixed line shows as such.
                color = color.empty() || color == name ? name : "mixed";
            }
            lines.push_back({block.text().toStdString(), color});
        }
        return lines;
    }
    Line lastLine() const {
        auto lines = consoleLines();
        return lines.empty() ? Line{} : lines.back();
    }

    TempWorkDir dir;
    ConsoleRedirect redirect;
    Settings settings;
    std::unique_ptr<MainWindow> window;

  private:
    template <class Control> std::vector<Control*> controlsOf(Widget::ConfigType type) const {
        std::vector<Control*> found;
        for (const auto& widget : seam().getWidgetList())
            if (widget->configType == type) found.push_back(qobject_cast<Control*>(widget->control));
        return found;
    }
};

} // namespace tessa::testing
