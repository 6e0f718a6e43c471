/*
 * Carries one run from the player's image to a saved game. Construction checks the image and fills
 * the pools from the seed; generation and patches then edit romData in place, so a Game serves a
 * single run. The member randomize puts checks before that work and the save, spoiler map and log
 * line after it, while the free function of the same name adds warnings and messages. Grid queries
 * rest on per-cell counts of rooms and spots, condensed to one bit per cell in occupiedRows.
 */
#include "engine/Game.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <ctime>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

#include "engine/RunChecks.h"
#include "rom/Patches.h"

namespace tessa {

namespace fs = std::filesystem;

Bytes readOriginalRom(const Settings& settings) {
    const std::string cannotRead = "Original Metroid ROM could not be read! ";
    const Settings::Json value = settings.getConfig("Original ROM");
    if (!value.is_string() || value.get_ref<const std::string&>().empty())
        throw GenerationError(cannotRead +
                              "No image is chosen: give its path with --rom, or choose it with Browse beside "
                              "\"Original ROM:\".");
    const std::string& path = value.get_ref<const std::string&>();
    std::optional<Bytes> data;
    try {
        data = loadBin(path);
    } catch (const std::system_error& error) {
        throw GenerationError(cannotRead + path + ": " + error.code().message());
    }
    // An empty optional is reported as "no such file", in the system's own words; other read
    // errors arrive as system_error above.
    if (!data) throw GenerationError(cannotRead + path + ": " + std::generic_category().message(ENOENT));
    if (data->empty()) throw GenerationError(cannotRead + path + " is empty.");
    return std::move(*data);
}

Game::Game(const Settings& settings_, MessageSink print)
    : Game(settings_, readOriginalRom(settings_), std::move(print)) {}

// The settings are held by reference and must outlive the Game.
Game::Game(const Settings& settings_, Bytes image, MessageSink print)
    : settings(settings_), romData(std::move(image)), print_(std::move(print)) {
    if (romData.empty()) throw GenerationError("Original Metroid ROM could not be read! The image is empty.");
    // Set before the length test and before any address is looked up, as both allow for the
    // header.
    headeredRom = hasHeader(romData);
    // Every named place must lie inside the image before anything is edited.
    if (romData.size() < minimumRomSize + (headeredRom ? headerSize : 0))
        throw GenerationError("Original Metroid ROM is too short: " + std::to_string(romData.size()) +
                              " bytes. It does not look like the game; choose a clean dump of Metroid.");
    prepare();
}

// The seed goes in before the first draw, and the two shuffles are the first draws. Changing their
// order, or the order or number of pool entries, gives every seed a different world. The main pool
// holds 11 powerups and the extra pool 1 + 19 + 6 = 26.
void Game::prepare() {
    powerupPool = {Powerup::Bombs,      Powerup::MorphBall, Powerup::HighJumpBoots, Powerup::LongBeam,
                   Powerup::IceBeam,    Powerup::WaveBeam,  Powerup::VariaSuit,     Powerup::ScrewAttack,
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
    // The map is stored row by row, 32 bytes each: cell (6,14) is at offset 14 * 32 + 6 = 454.
    openAddress("World Map", y * 32 + x).write(screen);
}

int Game::getScreen(int x, int y) const {
    // Cells outside the map read as 0xFF, so callers may look at neighbours without checking the
    // edges, whereas setScreen throws there.
    if (x < 0 || x > 31 || y < 0 || y > 31) return 0xFF;
    const std::size_t index =
        static_cast<std::size_t>(getRomAddress("World Map") + (headeredRom ? 16 : 0) + y * 32 + x);
    return romData[index];
}

// Recomputes one cell's bit from both counts, so it must run after either count changes. A cell
// freed by a room stays occupied while a spot is on it.
void Game::updateOccupied(int cell) {
    const std::uint32_t bit = 1u << (cell % 32);
    if (roomCover[static_cast<std::size_t>(cell)] || spotCover[static_cast<std::size_t>(cell)])
        occupiedRows[static_cast<std::size_t>(cell / 32)] |= bit;
    else
        occupiedRows[static_cast<std::size_t>(cell / 32)] &= ~bit;
}

// Adds delta to each cell of the rectangle that lies on the grid. Counts let overlapping rooms
// share a cell: taking one away leaves it covered by the other. A removal must use the same
// rectangle as the addition, or the counts drift.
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

// Right and bottom edges are exclusive: a room at x = 4 with width 2 covers 4 and 5, and a query
// starting at 6 misses it. When several rooms overlap, the first in list order is returned.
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
    // On the grid the answer comes straight from the index, so whoever adds or moves spots must
    // keep firstSpotAt current. Spots outside the grid are searched for one by one.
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
    checkMultipliedValues(*this);
    if (settings.getConfigText("Recovery Multiplier") != "1x") patchRecoveryMultiplier();
    if (settings.getConfigText("Damage Multiplier") != "1x") patchDamageMultiplier();
    if (settings.getConfigText("Starting Health") != "30") patchStartingHealth();
    if (settings.isConfigSet("No Powerup Delay")) applyPatch("No Powerup Delay.ips");
    if (settings.isConfigSet("Ice Overrides Wave")) applyPatch("Ice Overrides Wave.ips");
    if (settings.isConfigSet("Game Boy Style Reset")) applyPatch("Game Boy Style Reset.ips");
}

std::string Game::randomize() {
    const std::string destination = settings.getFullDestination();
    // These checks come before generation, so unusable settings are reported before any work is
    // done or a file written.
    checkSeedText(settings.getConfigText("Random Seed"));
    checkMultipliers(settings);
    checkDestination(settings.getConfigText("Original ROM"), destination);
    generateAndPatch();
    saveBin(destination, romData);
    // From here on the game is on disk: a failure says so, so that nobody runs the seed again.
    auto savedBut = [&](const std::string& what, const std::system_error& error) {
        return std::runtime_error("The game was saved as " + destination + ", but " + what + ": " +
                                  error.code().message());
    };
    if (settings.getConfigText("Spoiler Map") != "None") {
        try {
            generateMapSpoiler("Map.svg");
        } catch (const std::system_error& error) {
            throw savedBut("its spoiler map could not be written to Map.svg", error);
        }
    }
    try {
        appendLogLines("Log.txt", makeLogLine(settings, std::time(nullptr)));
    } catch (const std::system_error& error) {
        throw savedBut("its line could not be added to Log.txt (left as it was)", error);
    }
    return destination;
}

std::string makeLogLine(const Settings& settings, std::time_t now) {
    return Settings::getVersion() + " seed " + settings.getConfigText("Random Seed") + " flags " +
           settings.getFlagString() + " on " + logTimestamp(now) + "\n";
}

void appendLogLines(const std::filesystem::path& file, const std::string& lines) {
    // All or nothing: whatever part of the lines reached the file is cut off again on a failure,
    // so that a full disk never leaves half a line for the next run's line to join.
    std::error_code ignored;
    // Must be asked before open, because O_CREAT makes the file. The answer decides whether a
    // failed append also removes it.
    const bool existed = fs::exists(file, ignored);
    const int fd = ::open(file.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0666);
    if (fd < 0) throw std::system_error(errno, std::generic_category(), file.string());
    // Another run appending at the same moment must not have its line cut off with ours.
    ::flock(fd, LOCK_EX);
    // Read once the lock is requested, so the size includes a line another run has just finished.
    // It is the length a failure cuts back to.
    struct stat before {};
    if (::fstat(fd, &before) != 0) {
        const int statError = errno;
        ::close(fd);
        throw std::system_error(statError, std::generic_category(), file.string());
    }
    int error = 0;
    // A write may take just part of the data, so the loop goes on from done. An interrupted call
    // is retried, and a write of zero bytes becomes EIO so the loop cannot spin forever.
    for (std::size_t done = 0; !error && done < lines.size();) {
        const ssize_t n = ::write(fd, lines.data() + done, lines.size() - done);
        if (n > 0)
            done += static_cast<std::size_t>(n);
        else if (n == 0 || errno != EINTR)
            error = n == 0 ? EIO : errno;
    }
    // Its own failure goes into ignored, so the caller hears of the original error.
    const auto cutBack = [&] { fs::resize_file(file, static_cast<std::uintmax_t>(before.st_size), ignored); };
    if (error) cutBack();
    if (::close(fd) != 0 && !error) {
        error = errno; // some file systems report a failed write only here
        cutBack();
    }
    if (error && !existed) fs::remove(file, ignored);
    if (error) throw std::system_error(error, std::generic_category(), file.string());
}

std::string randomize(const Settings& settings, const MessageSink& print, const MessageSink& warn) {
    Game game(settings, print);
    game.warn = warn;
    // The image has to be judged here, before game.randomize() edits romData in place. The check
    // code below is taken afterwards, from the finished image.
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

// The lock is held during loading, so threads asking for the same file wait and it is read once. A
// GenerationError is stored and thrown again on each later call; any other exception stores
// nothing, and the next call tries anew. Callers get their own copy of the bytes.
std::optional<Bytes> PatchCache::operator()(const std::string& name) {
    std::lock_guard lock(mutex_);
    auto it = files_.find(name);
    if (it == files_.end()) {
        Loaded loaded;
        try {
            loaded.file = loadPatchFile(name);
        } catch (const GenerationError& error) {
            loaded.failure = error.what();
        }
        it = files_.emplace(name, std::move(loaded)).first;
    }
    if (!it->second.failure.empty()) throw GenerationError(it->second.failure);
    return it->second.file;
}

} // namespace tessa
