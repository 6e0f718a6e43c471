#pragma once
#include <QObject>
#include <QString>
#include <QThreadPool>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "run/SeedFinder.h"
#include "settings/Settings.h"

class QLabel;
class QPushButton;

namespace tessa {

// The line under the seed that says whether the seed in the window works with the image and
// options in the window, and the button that takes a seed named after a failed run.
//
// Each check runs on a thread of its own pool over a copy of the settings, so the window never
// waits for one; every input gets a number, and only the result for the newest input is shown.
class SeedStatus : public QObject {
    Q_OBJECT

  public:
    // Whether a seed works under the settings, run off the window's thread; the real one unless a
    // test hands in its own.
    using Check = std::function<std::optional<SeedFailure>(const Settings&)>;
    // A seed that works in place of the settings' bad one, looked for on the same thread.
    using Suggest = std::function<std::optional<std::string>(const Settings&)>;

    static constexpr const char* worksColor = "#1B8A2E";
    static constexpr const char* failsColor = "#C8281E";
    static constexpr const char* checkingColor = "#808080";

    SeedStatus(QLabel* label, QPushButton* useButton, Check check = {}, QObject* parent = nullptr);
    ~SeedStatus() override; // waits for the checks still running
    void setCheck(Check check) { check_ = std::move(check); }
    void setSuggest(Suggest suggest) { suggest_ = std::move(suggest); }

    // Starts a check when the seed, the image (its path or the file itself) or an option differs
    // from the last input; cheap when nothing changed, so it can run on every tick.
    void refresh(const Settings& settings);

    // After a failed run: offer `suggestion` until the seed, the image or an option changes.
    void offerSuggestion(const Settings& failedRun, const std::string& suggestion);
    std::optional<std::string> takeSuggestion();

    // The seed's warning shown after the verdict ("the seed ends with a space; …"), if any.
    const QString& seedWarning() const { return seedWarning_; }
    // The verdict shown, and the input number it belongs to.
    QString text() const { return text_; }
    std::uint64_t inputNumber() const { return inputNumber_; }
    bool checking() const { return shownNumber_ != inputNumber_; }

  signals:
    // Each time the label gets a new text ("… checking" or a result), with its input's number.
    void shown(const QString& text, std::uint64_t inputNumber);

  private:
    void show(const QString& text, const char* color, std::uint64_t inputNumber);
    void finished(std::uint64_t inputNumber, const std::optional<SeedFailure>& failure,
                  const std::optional<std::string>& suggestion);
    void hideSuggestion();

    QLabel* label_;
    QPushButton* useButton_;
    Check check_;
    Suggest suggest_;
    QString seedWarning_;
    QThreadPool pool_;
    std::string lastInput_;
    std::uint64_t inputNumber_ = 0;
    std::uint64_t shownNumber_ = 0;
    QString text_;
    std::optional<std::string> offeredFor_;
    std::optional<std::string> suggestion_;
};

} // namespace tessa
