#include "engine/Game.h"

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <system_error>

#include "engine/RunChecks.h"

namespace tessa {

namespace fs = std::filesystem;

Bytes readOriginalRom(const Settings& settings) {
    const std::string path = settings.getConfigText("Original ROM");
    std::optional<Bytes> data = path.empty() ? std::nullopt : loadBin(path);
    if (!data || data->empty()) throw GenerationError("Original Metroid ROM could not be read!");
    return std::move(*data);
}

Game::Game(const Settings& settings_, MessageSink print) : Game(settings_, readOriginalRom(settings_), std::move(print)) {}

Game::Game(const Settings& settings_, Bytes image, MessageSink print)
    : settings(settings_), romData(std::move(image)), print_(std::move(print)) {
    if (romData.empty()) throw GenerationError("Original Metroid ROM could not be read!");
    headeredRom = hasHeader(romData);
    // Every named place must lie inside the image before anything is edited.
    if (romData.size() < minimumRomSize + (headeredRom ? headerSize : 0))
        throw GenerationError("Original Metroid ROM is too short: " + std::to_string(romData.size()) + " bytes");
    prepare();
}

void Game::prepare() {
    powerupPool = {Powerup::Bombs,     Powerup::MorphBall,  Powerup::HighJumpBoots, Powerup::LongBeam,
                   Powerup::IceBeam,   Powerup::WaveBeam,   Powerup::VariaSuit,     Powerup::ScrewAttack,
                   Powerup::EnergyTank, Powerup::Missiles,  Powerup::Missiles};
    powerupsInLogic.clear();
    powerupsInLogicSet = 0;
    blocksInLogic = 0;
    extraPowerupPool.assign(1, Powerup::IceBeam);
    extraPowerupPool.insert(extraPowerupPool.end(), 19, Powerup::Missiles);
    extraPowerupPool.insert(extraPowerupPool.end(), 6, Powerup::EnergyTank);
    mapCom = settings.getConfigNum("Map Complexity");
    random.seedText(settings.getConfigText("Random Seed"));
    random.shuffle(powerupPool);
    random.shuffle(extraPowerupPool);
}

AddressMarker Game::openAddress(std::string_view name, long long offset) {
    return AddressMarker(romData, headeredRom, name, offset);
}

void Game::setScreen(int x, int y, int screen) {
    if (x < 0 || x > 31 || y < 0 || y > 31)
        throw GenerationError("Bad seed! A room reaches outside the world map");
    openAddress("World Map", y * 32 + x).write(screen);
}

int Game::getScreen(int x, int y) const {
    if (x < 0 || x > 31 || y < 0 || y > 31) return 0xFF;
    const std::size_t index = static_cast<std::size_t>(getRomAddress("World Map") + (headeredRom ? 16 : 0) + y * 32 + x);
    return romData[index];
}

void Game::updateOccupied(int cell) {
    const std::uint32_t bit = 1u << (cell % 32);
    if (roomCover[static_cast<std::size_t>(cell)] || spotCover[static_cast<std::size_t>(cell)])
        occupiedRows[static_cast<std::size_t>(cell / 32)] |= bit;
    else
        occupiedRows[static_cast<std::size_t>(cell / 32)] &= ~bit;
}

void Game::coverRect(int x, int y, int w, int h, int delta) {
    for (int cy = std::max(y, 0); cy < std::min(y + h, 32); ++cy)
        for (int cx = std::max(x, 0); cx < std::min(x + w, 32); ++cx) {
            const int cell = cy * 32 + cx;
            auto& count = roomCover[static_cast<std::size_t>(cell)];
            count = static_cast<std::uint16_t>(count + delta);
            updateOccupied(cell);
        }
}

bool Game::checkIfEmpty(int x, int y, int w, int h) const {
    if (x < 0 || x + w > 32 || y < 0 || y + h > 32) return false;
    if (w <= 0 || h <= 0) return true;
    // Columns x to x + w - 1 as a bit mask, tested against each row at once.
    const std::uint32_t columns = (w >= 32 ? ~0u : ((1u << w) - 1u)) << x;
    for (int cy = y; cy < y + h; ++cy)
        if (occupiedRows[static_cast<std::size_t>(cy)] & columns) return false;
    return true;
}

Room* Game::getRoom(int x, int y, int w, int h, const std::vector<Room*>* list) const {
    auto overlaps = [&](const Room& r) {
        return !(r.x >= x + w || r.x + r.width <= x || r.y >= y + h || r.y + r.height <= y);
    };
    if (list) {
        for (Room* r : *list)
            if (overlaps(*r)) return r;
        return nullptr;
    }
    for (const auto& r : rooms)
        if (overlaps(*r)) return r.get();
    return nullptr;
}

Spot* Game::getSpot(int x, int y) const {
    if (x >= 0 && x < 32 && y >= 0 && y < 32) return firstSpotAt[static_cast<std::size_t>(y * 32 + x)];
    for (const auto& s : spots)
        if (s->x == x && s->y == y) return s.get();
    return nullptr;
}

Area& Game::area(std::string_view name) const {
    for (const auto& a : areas)
        if (a->name == name) return *a;
    throw GenerationError("No area named " + std::string(name));
}

void Game::generateAndPatch() {
    generateMap();
    if (settings.isConfigSet("Randomize Palettes")) randomizePalettes(); // the last draws of the run
    patchTitle();
    if (settings.isConfigSet("Minimalist Status Bar")) patchStatusBar();
    if (settings.getConfigText("Recovery Multiplier") != "1x") patchRecoveryMultiplier();
    if (settings.getConfigText("Damage Multiplier") != "1x") patchDamageMultiplier();
    if (settings.getConfigText("Starting Health") != "30") patchStartingHealth();
    if (settings.isConfigSet("No Powerup Delay")) applyPatch("No Powerup Delay.ips");
    if (settings.isConfigSet("Ice Overrides Wave")) applyPatch("Ice Overrides Wave.ips");
    if (settings.isConfigSet("Game Boy Style Reset")) applyPatch("Game Boy Style Reset.ips");
}

std::string Game::randomize() {
    const std::string destination = settings.getFullDestination();
    checkDestinationIsNotOriginal(settings.getConfigText("Original ROM"), destination);
    generateAndPatch();
    saveBin(destination, romData);
    if (settings.getConfigText("Spoiler Map") != "None") generateMapSpoiler("Map.svg");
    appendLogLines("Log.txt", makeLogLine(settings, std::time(nullptr)));
    return destination;
}

std::string makeLogLine(const Settings& settings, std::time_t now) {
    return Settings::getVersion() + " seed " + settings.getConfigText("Random Seed") + " flags " +
           settings.getFlagString() + " on " + logTimestamp(now) + "\n";
}

void appendLogLines(const std::filesystem::path& file, const std::string& lines) {
    std::ofstream log(file, std::ios::app | std::ios::binary);
    log << lines;
    log.flush();
    if (!log) throw std::system_error(errno ? errno : EIO, std::generic_category(), file.string());
}

std::string randomize(const Settings& settings, const MessageSink& print, const MessageSink& warn) {
    Game game(settings, print);
    if (auto warning = imageWarning(game.romData); warning && warn) warn(*warning);
    for (const std::string& warning : settings.flagStringWarnings())
        if (warn) warn(warning);
    std::string destination = game.randomize();
    if (print) {
        print("Randomization successful! Saving as " + destination);
        print("Check code: " + checkCode(game.romData));
    }
    return destination;
}

} // namespace tessa
