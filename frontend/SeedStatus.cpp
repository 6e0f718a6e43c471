#include "frontend/SeedStatus.h"

#include <QLabel>
#include <QPushButton>
#include <filesystem>

#include "frontend/ImageChoice.h"

namespace tessa {

namespace {

// The image file as it stands: a file replaced under the same name is another image.
std::string fileStamp(const std::string& path) {
    namespace fs = std::filesystem;
    std::error_code error;
    const auto size = fs::file_size(path, error);
    if (error) return "unreadable";
    const auto written = fs::last_write_time(path, error);
    if (error) return "unreadable";
    return std::to_string(size) + "@" + std::to_string(written.time_since_epoch().count());
}

// Everything a check depends on.
std::string inputOf(const Settings& settings) {
    const std::string rom = settings.getConfigText(key::originalRom);
    std::string input = settings.getConfigText(key::randomSeed) + '\n' + rom + '\n' + fileStamp(rom);
    for (const ConfigBit& bit : configBits)
        input += '\n' + settings.getConfig(std::string(bit.option)).dump();
    return input;
}

} // namespace

SeedStatus::SeedStatus(QLabel* label, QPushButton* useButton, Check check, QObject* parent)
    : QObject(parent), label_(label), useButton_(useButton), check_(std::move(check)) {
    if (!check_)
        check_ = [](const Settings& settings) -> std::optional<SeedFailure> {
            if (auto missing = missingImage(settings)) return SeedFailure{*missing, false, *missing};
            SeedFinder finder(settings);
            return finder.check(settings.getConfigText(key::randomSeed));
        };
    suggest_ = [](const Settings& settings) -> std::optional<std::string> {
        if (missingImage(settings)) return std::nullopt;
        SeedFinder finder(settings);
        return finder.suggestFor(settings.getConfigText(key::randomSeed)).seed;
    };
    // Two threads: a slow check never holds back the one for the next input.
    pool_.setMaxThreadCount(2);
    label_->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // As tall as the button beside it, so the window keeps its height when the button comes and goes.
    label_->setMinimumHeight(useButton_->sizeHint().height());
    useButton_->hide();
}

SeedStatus::~SeedStatus() {
    // A finished check posts its result to this object; none may be left running once it is gone.
    pool_.waitForDone();
}

void SeedStatus::refresh(const Settings& settings) {
    std::string input = inputOf(settings);
    if (input == lastInput_) return;
    // An offer holds for the seed, image and options of the run that failed, and no others.
    if (offeredFor_ && input != *offeredFor_) hideSuggestion();
    lastInput_ = std::move(input);
    const std::vector<std::string> warnings = seedWarnings(settings.getConfigText(key::randomSeed));
    seedWarning_ = warnings.empty() ? QString() : QString::fromStdString(warnings.front());

    const std::uint64_t number = ++inputNumber_;
    show(QStringLiteral("… checking"), checkingColor, number);
    // The worker has its own copy of the settings: the window goes on changing its own.
    pool_.start([this, check = check_, suggest = suggest_, copy = settings, number] {
        std::optional<SeedFailure> failure;
        try {
            failure = check(copy);
        } catch (const std::exception& error) {
            failure = SeedFailure::of(error);
        } catch (...) {
            failure = SeedFailure{"The seed could not be checked", false, "The seed could not be checked"};
        }
        // A bad seed comes with one that works at once, not only after a failed Randomize.
        std::optional<std::string> suggestion;
        if (failure && failure->badSeed && suggest) {
            try {
                suggestion = suggest(copy);
            } catch (...) {
                // No offer then; the verdict still shows.
            }
        }
        QMetaObject::invokeMethod(
            this, [this, number, failure, suggestion] { finished(number, failure, suggestion); },
            Qt::QueuedConnection);
    });
}

void SeedStatus::finished(std::uint64_t inputNumber, const std::optional<SeedFailure>& failure,
                          const std::optional<std::string>& suggestion) {
    // A result for an older input: the check for the newest one is still on its way.
    if (inputNumber != inputNumber_) return;
    shownNumber_ = inputNumber;
    if (suggestion) {
        offeredFor_ = lastInput_;
        suggestion_ = *suggestion;
        useButton_->setText(QString::fromStdString("Use Seed " + *suggestion));
        useButton_->show();
    }
    if (!failure)
        show(QStringLiteral("✓ works"), worksColor, inputNumber);
    else
        show(QStringLiteral("✗ ") + QString::fromStdString(failure->reason), failsColor, inputNumber);
}

void SeedStatus::show(const QString& text, const char* color, std::uint64_t inputNumber) {
    text_ = text;
    QPalette palette = label_->palette();
    palette.setColor(QPalette::WindowText, QColor(color));
    label_->setPalette(palette);
    // The label keeps its width and wraps a long message onto more lines rather than cut it.
    label_->setWordWrap(true);
    label_->setText(seedWarning_.isEmpty() ? text : text + QStringLiteral("\n⚠ ") + seedWarning_);
    label_->setToolTip(QString());
    emit shown(text, inputNumber);
}

void SeedStatus::offerSuggestion(const Settings& failedRun, const std::string& suggestion) {
    offeredFor_ = inputOf(failedRun);
    suggestion_ = suggestion;
    useButton_->setText(QString::fromStdString("Use Seed " + suggestion));
    useButton_->show();
}

std::optional<std::string> SeedStatus::takeSuggestion() {
    std::optional<std::string> taken = suggestion_;
    hideSuggestion();
    return taken;
}

void SeedStatus::hideSuggestion() {
    offeredFor_.reset();
    suggestion_.reset();
    useButton_->hide();
}

} // namespace tessa
