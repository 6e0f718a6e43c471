/*
 * Builds the window from a table of element definitions and handles its start and shutdown. The
 * constructor picks the function that performs a run, routes console output to the window, then
 * walks widgetDefs recursively: buildWidget creates each control, applies inherited rules and its
 * own keys, loads its value from the settings and registers it by name. Code that looks elements
 * up by name therefore has to come after that walk. Qt parents own the controls, while masterList_
 * owns the Widget records that point to them. Closing calls updateConfigFromWidgets and stops the
 * timer even if that call throws.
 */
#include "frontend/MainWindow.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFileInfo>
#include <QFontDatabase>
#include <QIcon>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTextOption>
#include <iostream>
#include <limits>

#include "base/DataFiles.h"
#include "frontend/Console.h"
#include "frontend/ImageChoice.h"
#include "frontend/Placement.h"
#include "frontend/PresetChooser.h"
#include "frontend/SeedStatus.h"
#include "run/Pipeline.h"

namespace tessa {

namespace {

QString qstr(const std::string& text) {
    return QString::fromStdString(text);
}

int charWidth(const QWidget* control) {
    return control->fontMetrics().horizontalAdvance(QLatin1Char('0'));
}

// The caller names the palette role its control paints its background with: Base for text views,
// Window for the rest. With neither colour configured the control keeps its inherited palette.
void setColors(QWidget* control, const ControlConfig& config, QPalette::ColorRole backgroundRole) {
    if (!config.foreground && !config.background) return;
    QPalette palette = control->palette();
    if (config.background) {
        palette.setColor(backgroundRole, QColor(qstr(*config.background)));
        palette.setColor(QPalette::Window, QColor(qstr(*config.background)));
    }
    if (config.foreground) {
        palette.setColor(QPalette::Text, QColor(qstr(*config.foreground)));
        palette.setColor(QPalette::WindowText, QColor(qstr(*config.foreground)));
    }
    control->setPalette(palette);
    // Without auto fill, a plain widget or label would not paint the palette's background.
    control->setAutoFillBackground(true);
}

// A text box holds what its setting holds: Qt would cut it at 32767 characters.
void holdAnyLength(QLineEdit* entry) {
    entry->setMaxLength(std::numeric_limits<int>::max());
}

// The caption of a label, button or box, and its tool tip; a label's text sits centred.
void showText(QWidget* control, const ControlConfig& config) {
    if (config.text) {
        const QString text = qstr(*config.text);
        if (auto* label = qobject_cast<QLabel*>(control)) {
            label->setText(text);
            label->setAlignment(Qt::AlignCenter);
        } else if (auto* button = qobject_cast<QPushButton*>(control)) {
            button->setText(text);
        } else if (auto* box = qobject_cast<QCheckBox*>(control)) {
            box->setText(text);
        }
    }
    if (config.toolTip) control->setToolTip(qstr(*config.toolTip));
    if (auto* label = qobject_cast<QLabel*>(control); label && !config.text)
        label->setAlignment(Qt::AlignCenter);
}

// A text view is sized by characters and lines and never scrolls sideways.
void styleTextView(QPlainTextEdit* view, const ControlConfig& config) {
    // The font has to be set before the metrics below are taken, since the view's size is counted
    // in its characters and lines.
    if (config.fixedFont) view->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    if (config.flat) view->setFrameShape(QFrame::NoFrame);
    if (config.readOnly) view->setReadOnly(*config.readOnly);
    view->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    view->setWordWrapMode(config.wordWrap.value_or(false) ? QTextOption::WordWrap
                                                          : QTextOption::WrapAnywhere);
    view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setColors(view, config, QPalette::Base);
    const double margin = view->document()->documentMargin();
    const QFontMetrics metrics(view->font());
    const int frame = 2 * view->frameWidth();
    // With digits 8 pixels wide, lines of 16, a document margin of 4 and a frame of 1, the default
    // 80 by 8 view becomes 640 + 8 + 2 + 2 = 652 wide and 128 + 8 + 2 = 138 high.
    view->setFixedSize(config.width.value_or(80) * metrics.horizontalAdvance(QLatin1Char('0')) +
                           int(2 * margin) + frame + 2,
                       config.height.value_or(8) * metrics.lineSpacing() + int(2 * margin) + frame);
}

// Handles entries, labels and push buttons; other controls pass through unchanged. For an entry of
// width 20 with digits of 7 pixels, "x" of 6 and a size hint of 112, the extra is 112 - 102 = 10
// and the fixed width 140 + 10 = 150.
void setWidthInChars(QWidget* control, int width) {
    const int chars = width * charWidth(control);
    if (auto* entry = qobject_cast<QLineEdit*>(control)) {
        // Qt sizes an entry for 17 "x"; keep its frame and margins, change the text room.
        const int extra =
            entry->sizeHint().width() - 17 * entry->fontMetrics().horizontalAdvance(QLatin1Char('x'));
        entry->setFixedWidth(chars + extra);
    } else if (auto* label = qobject_cast<QLabel*>(control)) {
        // A label with a width keeps it whatever text it shows, so the window never resizes.
        label->setFixedWidth(chars);
    } else if (auto* button = qobject_cast<QPushButton*>(control)) {
        // Room for that many characters plus the button's own margins and frame, as the
        // style would add them; a longer caption still shows whole.
        const QStyle* style = button->style();
        // Measures the caption, so the button's text must already be set; applyRules calls
        // showText first for that reason.
        const int room = std::max(chars, button->fontMetrics().horizontalAdvance(button->text()));
        button->setFixedWidth(room + 2 * style->pixelMetric(QStyle::PM_ButtonMargin, nullptr, button) +
                              2 * style->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, button));
    }
}

} // namespace

MainWindow::MainWindow(Settings& settings, ConsoleRedirect* redirect, Randomizer randomizer)
    : settings_(settings), redirect_(redirect), randomizer_(std::move(randomizer)) {
    // A randomizer passed in by the caller is kept; this one is only the default.
    if (!randomizer_)
        randomizer_ = [this](const Settings& s, const MessageSink& print, const MessageSink& warn) {
            // Dropped before anything can throw, so a failed run never leaves the world of an
            // earlier one behind. The new world and its destination are stored only once
            // performRun has returned.
            lastWorld_.reset();
            requireImage(s);
            RunPlan plan;
            plan.print = print;
            plan.warn = warn;
            plan.keepWorldMap = true;
            // The map's pictures go beside it in the window's own folder, never into whatever
            // folder the window was started from.
            plan.copyMapPictures = inPerUserFolder();
            RunResult result = performRun(s, readOriginalRom(s), plan);
            lastWorld_ = std::move(result.worldMap);
            lastWorldDestination_ = result.destination;
            return result.destination;
        };
    // The writer captures this window, so the destructor has to detach it; the redirect is held by
    // plain pointer and may live longer.
    if (redirect_) redirect_->setWriter([this](const std::string& text) { consolePrint(text); });

    setWindowTitle(qstr("Tessaquorbine " + Settings::getVersion()));
    // Missing or unreadable: the window simply goes without an icon.
    if (auto iconFile = findDataFile("icon.ico").found;
        iconFile && QFileInfo(qstr(iconFile->string())).isFile()) {
        QIcon icon(qstr(iconFile->string()));
        if (!icon.isNull()) setWindowIcon(icon);
    }

    parseWidgetDefs(widgetDefs, nullptr, std::nullopt);
    // These lookups throw std::logic_error if the definitions lack the name, and the casts rely on
    // each named element having the matching type in the table.
    seedStatus_ =
        std::make_unique<SeedStatus>(static_cast<QLabel*>(requireWidget("Seed Status").control),
                                     static_cast<QPushButton*>(requireWidget("Use Suggested Seed").control));
    presets_ =
        std::make_unique<PresetChooser>(static_cast<QComboBox*>(requireWidget("Preset Options").control),
                                        [this](const std::string& flags) { choosePreset(flags); });
    auto* flagsWarning = static_cast<QLabel*>(requireWidget("Flags Warning").control);
    // Replaces the centring that showText gives each label, since a wrapped warning reads better
    // from the left.
    flagsWarning->setWordWrap(true);
    flagsWarning->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    flagsWarning->hide();
    requireWidget("Check Code Label").control->hide();
    requireWidget("Copy Check Code").control->hide();
    // The size follows from the content, and the user cannot change it.
    if (layout()) layout()->setSizeConstraint(QLayout::SetFixedSize);

    print("READY");

    // Each start gives a single timeout, so a further tick needs another start. The first one can
    // arrive only once the event loop runs, after construction.
    syncTimer_.setSingleShot(true);
    connect(&syncTimer_, &QTimer::timeout, this, &MainWindow::updateWindow);
    syncTimer_.start(50);
}

MainWindow::~MainWindow() {
    // An empty writer sends later output back to the real standard output instead of into a
    // destroyed window.
    if (redirect_) redirect_->setWriter({});
}

Widget* MainWindow::getWidget(const std::string& name) const {
    auto found = byName_.find(name);
    return found == byName_.end() ? nullptr : found->second;
}

// For elements the code cannot do without; getWidget returns null instead, which consolePrint uses
// to tell that the console is not built yet.
Widget& MainWindow::requireWidget(const std::string& name) const {
    Widget* widget = getWidget(name);
    if (!widget) throw std::logic_error("No window element named " + name);
    return *widget;
}

void MainWindow::parseWidgetDefs(const WidgetDefMap& defs, Widget* parent,
                                 const std::optional<WidgetRules>& rules) {
    for (const NamedWidgetDef& named : defs)
        buildWidget(named.name, named.def, parent, rules, false);
}

// Builds one element with its children and pages, depth first. It is registered last, so a parent
// follows its children in masterList_ and cannot be found by name while they are being built. A
// page passes a null parent and isPage set, which skips placement.
Widget& MainWindow::buildWidget(const std::string& name, const WidgetDef& def, Widget* parent,
                                const std::optional<WidgetRules>& rules, bool isPage) {
    // Top-level elements and notebook pages live in the window itself.
    QWidget* parentControl = parent ? parent->control : this;
    auto widget = std::make_unique<Widget>(name, def, parent, createControl(def, parentControl), settings_);

    // Rules first, then the element's own keys, whose values win. A notebook places its pages
    // itself, so their own placement is ignored.
    applyRules(*widget, rules, !isPage);
    // An element's own rules replace the inherited set for its children as a whole; the two are
    // not merged. The element itself is still styled and placed by the inherited set.
    const std::optional<WidgetRules>& childRules = def.rules ? def.rules : rules;

    if (def.configEntry) {
        widget->configType = Widget::ConfigType::Entry;
        widget->configKey = *def.configEntry;
        widget->setEntry(settings_.getConfigText(*def.configEntry));
    }
    if (def.configFlag) {
        widget->configType = Widget::ConfigType::Flag;
        widget->configKey = *def.configFlag;
        auto* box = static_cast<QCheckBox*>(widget->control);
        // applyRules has already set any configured caption, so only a box without one shows its
        // flag string.
        if (box->text().isEmpty()) box->setText(qstr(*def.configFlag));
        box->setTristate(false);
        widget->updateFlag();
    }
    if (def.configChoice) {
        widget->configType = Widget::ConfigType::Choice;
        widget->configKey = *def.configChoice;
        auto* box = static_cast<QComboBox*>(widget->control);
        // The list is filled before updateChoice is called, so the choices are already there when
        // it runs.
        for (const std::string& choice : Settings::getConfigChoiceList(*def.configChoice))
            box->addItem(qstr(choice));
        widget->updateChoice();
    }
    // Comes after the settings value, so an element with both keys ends up with the default entry.
    if (def.defaultEntry) widget->setEntry(settings_.parseFilenameTags(*def.defaultEntry));

    for (const NamedWidgetDef& child : def.subwidgets)
        buildWidget(child.name, child.def, widget.get(), childRules, false);

    widget->updatesFlags = def.updatesFlags.value_or(false);

    if (!def.tabs.empty()) {
        auto* notebook = static_cast<QTabWidget*>(widget->control);
        for (const NamedWidgetDef& page : def.tabs) {
            // The page starts out as a child of the window, and addTab then moves it into the
            // notebook. Its title falls back to the element's name when no tabName is given.
            Widget& built = buildWidget(page.name, page.def, nullptr, childRules, true);
            notebook->addTab(built.control, qstr(page.def.tabName.value_or(page.name)));
        }
        notebook->setCurrentIndex(0);
    }

    Widget& registered = *widget;
    // The record lives on the heap, so this pointer stays valid when the unique_ptr moves into
    // masterList_. If a name occurs twice, lookups find the one registered last, while both
    // records stay in the list.
    byName_[name] = widget.get();
    masterList_.push_back(std::move(widget));
    return registered;
}

QWidget* MainWindow::createControl(const WidgetDef& def, QWidget* parentControl) {
    switch (def.type) {
    case WidgetType::Frame:
        return new QWidget(parentControl);
    case WidgetType::Label:
        return new QLabel(parentControl);
    case WidgetType::Entry: {
        auto* entry = new QLineEdit(parentControl);
        holdAnyLength(entry);
        return entry;
    }
    case WidgetType::Button:
        return new QPushButton(parentControl);
    case WidgetType::Notebook:
        return new QTabWidget(parentControl);
    case WidgetType::CheckBox:
        return new QCheckBox(parentControl);
    case WidgetType::DropDown: {
        auto* box = new QComboBox(parentControl);
        // Must come first: a combo box has no line edit until it is editable, and the calls below
        // need one.
        box->setEditable(true);
        // What the user types stays as typed: no completion, no adding it to the list.
        box->setInsertPolicy(QComboBox::NoInsert);
        box->setCompleter(nullptr);
        holdAnyLength(box->lineEdit());
        return box;
    }
    case WidgetType::TextView:
        return new QPlainTextEdit(parentControl);
    }
    return new QWidget(parentControl);
}

void MainWindow::applyRules(Widget& widget, const std::optional<WidgetRules>& rules, bool place) {
    // Merges the inherited options with the element's own, and the result drives text, colours,
    // width and command alike.
    const ControlConfig config = mergeConfig(rules ? rules->config : std::nullopt, widget.def.config);
    showText(widget.control, config);
    if (auto* view = qobject_cast<QPlainTextEdit*>(widget.control))
        styleTextView(view, config);
    else
        setColors(widget.control, config, QPalette::Window);
    // A text view has its size from styleTextView already, and setWidthInChars leaves it alone.
    if (config.width) setWidthInChars(widget.control, *config.width);
    if (config.command) bindCommand(widget.control, *config.command);
    if (place) placeWidget(widget, rules);
}

// Acts on push buttons only; a command on another kind of control has no effect. The lambda keeps
// its own copy of the command, so it does not depend on the merged configuration that goes away
// when applyRules returns.
void MainWindow::bindCommand(QWidget* control, const Command& command) {
    if (auto* button = qobject_cast<QPushButton*>(control))
        connect(button, &QPushButton::clicked, this, [this, command] { runCommand(command); });
}

// The last geometry given wins; options of the same kind combine, own over rules.
void MainWindow::placeWidget(const Widget& widget, const std::optional<WidgetRules>& rules) {
    const WidgetDef& def = widget.def;
    QWidget* control = widget.control;
    const std::optional<PackPlacement> rulePack = rules ? rules->pack : std::nullopt;
    const std::optional<GridPlacement> ruleGrid = rules ? rules->grid : std::nullopt;
    QWidget* parentControl = widget.parent ? widget.parent->control : this;
    // The order is own grid, own pack, grid from the rules, pack from the rules. An element with
    // its own pack under rules that give a grid is packed, and the rules' grid is ignored; options
    // are merged only between placements of the same kind.
    if (def.grid)
        gridWidget(parentControl, control, mergeGrid(ruleGrid, def.grid));
    else if (def.pack)
        packWidget(parentControl, control, mergePack(rulePack, def.pack));
    else if (ruleGrid)
        gridWidget(parentControl, control, *ruleGrid);
    else if (rulePack)
        packWidget(parentControl, control, *rulePack);
    else
        control->hide(); // never placed, so never shown
}

// Failures are reported but never keep the window open: the timer stops and the event is accepted
// either way.
void MainWindow::closeEvent(QCloseEvent* event) {
    try {
        updateConfigFromWidgets();
    } catch (const std::exception& error) {
        reportUnexpected("closing the window", &error);
    } catch (...) {
        reportUnexpected("closing the window", nullptr);
    }
    syncTimer_.stop();
    event->accept();
}

// A null error stands for an exception not derived from std::exception. The message goes to
// std::cerr first, which the console redirect does not touch, so it gets out even if printing to
// the window throws too.
void MainWindow::reportUnexpected(const char* where, const std::exception* error) {
    const std::string message = error ? error->what() : "unknown failure";
    std::cerr << "Failure while " << where << ": " << message << std::endl;
    try {
        printError(message);
    } catch (...) {
    }
}

} // namespace tessa
