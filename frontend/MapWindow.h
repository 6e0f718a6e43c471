#pragma once
#include <QLabel>
#include <QTimer>
#include <QWidget>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "base/MessageSink.h"
#include "spoiler/Tracker.h"
#include "spoiler/TrackerFeed.h"
#include "spoiler/WorldMap.h"

class QCheckBox;
class QSvgWidget;

namespace tessa {

// The live map beside the game: the spoiler map's drawing under fog, filled in from the feed that
// the emulator's connector writes (see spoiler/Tracker.h), polled every 100 ms.
class MapWindow : public QWidget {
    Q_OBJECT

  public:
    // `warn` gets one warning for each line of the feed that is not a state.
    explicit MapWindow(MessageSink warn, QWidget* parent = nullptr);

    // Follows `file` from its start: a new game, a new map. Without a world (a game made elsewhere)
    // the map shows the cells entered.
    void follow(const std::filesystem::path& file, std::optional<WorldMap> world);
    // Nothing to follow: the window says why, and keeps the last map.
    void stop(const QString& reason);
    // Reads what the feed has added and redraws when anything changed.
    void poll();

    bool following() const { return feed_.has_value(); }
    const MapView& view() const { return view_; }
    const std::string& svg() const { return svg_; }
    QCheckBox* wholeSwitch() const { return whole_; }
    QString statusText() const { return status_->text(); }
    QString mapDescription() const;

  private:
    void redraw();

    MessageSink warn_;
    QLabel* status_;
    QCheckBox* whole_;
    QSvgWidget* picture_;
    QTimer timer_;
    std::optional<TrackerFeed> feed_;
    std::optional<WorldMap> world_;
    std::vector<TrackerState> states_;
    MapView view_;
    std::string svg_;
    std::string pictureFolder_;
};

} // namespace tessa
