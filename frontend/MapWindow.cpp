/*
 * Follows a running game by polling its feed on a timer, folding each new state into a fog view
 * and drawing that view as SVG held in memory. follow() replaces the feed, world, states and view
 * together, poll() then advances them, and stop() drops the feed but leaves the rest. redraw()
 * works from the view and the optional world alone, so it can also run before a game is followed
 * and after one has ended.
 */
#include "frontend/MapWindow.h"

#include <QCheckBox>
#include <QSvgWidget>
#include <QVBoxLayout>

#include "base/DataFiles.h"
#include "spoiler/MapSpoiler.h"

namespace tessa {

namespace {

constexpr int mapPixels = 640;

QString describe(const TrackerState& state) {
    // Only a count of exactly one drops the plural: 0 tanks and 1 missile read "0 Energy Tanks, 1
    // Missile".
    QString text = QString("Samus: %1 (%2, %3), %4 Energy Tank%5, %6 Missile%7")
                       .arg(QString::fromUtf8(areaName(state.area).data(),
                                              static_cast<int>(areaName(state.area).size())))
                       .arg(state.x)
                       .arg(state.y)
                       .arg(state.tanks)
                       .arg(state.tanks == 1 ? "" : "s")
                       .arg(state.missiles)
                       .arg(state.missiles == 1 ? "" : "s");
    QStringList gear;
    for (Powerup p : state.gear)
        gear << QString::fromUtf8(powerupName(p).data(), static_cast<int>(powerupName(p).size()));
    if (!gear.isEmpty()) text += ", " + gear.join(", ");
    return text;
}

} // namespace

MapWindow::MapWindow(MessageSink warn, QWidget* parent)
    : QWidget(parent, Qt::Window), warn_(std::move(warn)) {
    setWindowTitle("Map");
    auto* layout = new QVBoxLayout(this);
    status_ = new QLabel("Nothing to follow yet: press Play to start a game in fceux.", this);
    status_->setWordWrap(true);
    whole_ = new QCheckBox("Show whole map (spoiler)", this);
    picture_ = new QSvgWidget(this);
    picture_->setFixedSize(mapPixels, mapPixels);
    layout->addWidget(status_);
    layout->addWidget(whole_);
    layout->addWidget(picture_);
    // Absolute paths to the pictures: the drawing is rendered from memory, not from a file's folder.
    if (auto folder = findDataFile("spoilermap").found)
        pictureFolder_ = std::filesystem::absolute(*folder).string() + "/";
    // The switch changes a flag in the view and not the states seen so far, so turning it off
    // brings back the fog as it stood.
    connect(whole_, &QCheckBox::toggled, this, [this](bool on) {
        view_.whole = on;
        redraw();
    });
    timer_.setInterval(100);
    connect(&timer_, &QTimer::timeout, this, &MapWindow::poll);
    redraw();
}

void MapWindow::follow(const std::filesystem::path& file, std::optional<WorldMap> world) {
    feed_.emplace(file);
    world_ = std::move(world);
    states_.clear();
    // Built after the world is in place and the states are cleared, so the view starts with
    // nothing seen. The switch's setting is passed in again, because the new view would otherwise
    // lose it.
    view_ = trackMap(world_ ? &*world_ : nullptr, states_, whole_->isChecked());
    status_->setText(world_ ? "Waiting for the game..."
                            : "Waiting for the game... This game was not made in this window since it "
                              "started, so its world is unknown: the map shows the screens you enter.");
    timer_.start();
    redraw();
}

void MapWindow::stop(const QString& reason) {
    // The view and world are kept, so the switch still redraws the last map.
    timer_.stop();
    feed_.reset();
    status_->setText(reason);
}

void MapWindow::poll() {
    // Callers other than the timer can get here with no feed, before follow() or after stop().
    if (!feed_) return;
    std::vector<TrackerState> fresh = feed_->poll(warn_);
    if (fresh.empty()) return;
    for (TrackerState& state : fresh) {
        // The view must take the state before the next line moves it away.
        seeState(view_, world_ ? &*world_ : nullptr, state);
        states_.push_back(std::move(state));
    }
    // One poll can bring several states; the label and the picture are updated once, from the
    // newest.
    status_->setText(describe(states_.back()));
    redraw();
}

QString MapWindow::mapDescription() const {
    return view_.last ? describe(*view_.last) : QString("Samus has not been seen yet");
}

void MapWindow::redraw() {
    // Under fog a powerup shows as a placeholder until taken; the whole map shows every picture.
    MapDrawing drawing{view_.whole ? "Everything" : "Powerup Placeholders", &view_};
    if (!pictureFolder_.empty()) drawing.pictureFolder = pictureFolder_;
    drawing.xlinkHref = true;
    svg_ = drawMap(world_ ? &*world_ : nullptr, drawing);
    picture_->load(QByteArray::fromStdString(svg_));
    picture_->setAccessibleName("Map");
    picture_->setAccessibleDescription(mapDescription());
    picture_->setToolTip(mapDescription());
}

} // namespace tessa
