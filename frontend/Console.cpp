/*
 * Collects what the program writes to std::cout and appends it to the window's text view.
 * Characters gather in pending_ until the stream is flushed; unitbuf makes that happen after each
 * insertion, and sync then passes the text on as one piece. The window's writer is consolePrint,
 * which colours each piece by the colour name in force at that moment, so callers set the name
 * before printing and clear it afterwards.
 */
#include "frontend/Console.h"

#include <QPlainTextEdit>
#include <QTextCharFormat>
#include <QTextCursor>
#include <iostream>

#include "frontend/MainWindow.h"

namespace tessa {

std::optional<std::string_view> getConsoleColorValue(std::string_view name) {
    for (const ConsoleColor& color : consoleColors)
        if (color.name == name) return color.value;
    return std::nullopt;
}

ConsoleRedirect::ConsoleRedirect()
    : original_(std::cout.rdbuf()), originalUnitbuf_((std::cout.flags() & std::ios::unitbuf) != 0) {
    // Text already buffered must leave through the old buffer before the swap.
    std::cout.flush();
    std::cout.rdbuf(this);
    std::cout.setf(std::ios::unitbuf);
}

ConsoleRedirect::~ConsoleRedirect() {
    // Flushes while this object is still installed, so pending text reaches its writer; std::cout
    // outlives the object and must get its old buffer back.
    std::cout.flush();
    std::cout.rdbuf(original_);
    if (!originalUnitbuf_) std::cout.unsetf(std::ios::unitbuf);
}

void ConsoleRedirect::setWriter(std::function<void(const std::string&)> writer) {
    writer_ = std::move(writer);
}

void ConsoleRedirect::writeOriginal(const std::string& text) {
    original_->sputn(text.data(), static_cast<std::streamsize>(text.size()));
    original_->pubsync();
}

// This class sets no put area, so single characters land here; not_eof turns an eof argument into
// a success value.
ConsoleRedirect::int_type ConsoleRedirect::overflow(int_type ch) {
    if (!traits_type::eq_int_type(ch, traits_type::eof())) pending_.push_back(traits_type::to_char_type(ch));
    return traits_type::not_eof(ch);
}

std::streamsize ConsoleRedirect::xsputn(const char* s, std::streamsize n) {
    pending_.append(s, static_cast<std::size_t>(n));
    return n;
}

int ConsoleRedirect::sync() {
    if (pending_.empty()) return 0;
    // The swap empties pending_ before the writer runs, so text the writer itself prints to
    // std::cout starts a new piece and nothing is sent twice.
    std::string text;
    text.swap(pending_);
    // A failing console must never fail the print that called it.
    try {
        if (writer_)
            writer_(text);
        else
            writeOriginal(text);
    } catch (...) {
    }
    return 0;
}

void MainWindow::consolePrint(const std::string& text) {
    Widget* console = getWidget("Console");
    if (!console) {
        // The window is not built yet: straight to the real standard output.
        if (redirect_)
            redirect_->writeOriginal(text);
        else
            std::cout << text << std::flush;
        return;
    }
    auto* view = static_cast<QPlainTextEdit*>(console->control);
    // A print of "READY" arrives as "READY" and then "\n": the view gets "> READY" followed by a
    // bare line break.
    QString shown = QString::fromStdString(text);
    if (text != "\n" && text != " ") shown.prepend("> ");
    // Every write gets a format of its own, so that it never takes on the colour of the text
    // before it and later writes never recolour it. No colour: the view's own text colour.
    QTextCharFormat format;
    if (consoleColor_)
        if (auto value = getConsoleColorValue(*consoleColor_))
            format.setForeground(QColor(QString::fromUtf8(value->data(), static_cast<int>(value->size()))));
    QTextCursor cursor(view->document());
    cursor.movePosition(QTextCursor::End);
    cursor.insertText(shown, format);
    view->moveCursor(QTextCursor::End);
    view->ensureCursorVisible();
    ++consoleLineCount_;
}

void MainWindow::print(const std::string& text) {
    consolePrint(text);
    consolePrint("\n");
}

void MainWindow::setConsoleColor(std::optional<std::string> name) {
    consoleColor_ = std::move(name);
}

void MainWindow::printError(const std::string& text) {
    setConsoleColor("Error");
    print(text);
    setConsoleColor(std::nullopt);
}

void MainWindow::printWarning(const std::string& text) {
    setConsoleColor("Warning");
    print(text);
    setConsoleColor(std::nullopt);
}

} // namespace tessa
