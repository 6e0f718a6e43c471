#pragma once
#include <array>
#include <ctime>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "engine/GenerationError.h"
#include "engine/Powerups.h"
#include "engine/Random.h"
#include "engine/World.h"
#include "rom/Rom.h"
#include "settings/Settings.h"

namespace tessa {

// One generation run: the image being edited, the powerup pools, the random source and the world.
class Game {
  public:
    // Reads the image named by "Original ROM" (relative paths against the working directory).
    explicit Game(const Settings& settings, MessageSink print = {});
    // The same with an image already in memory.
    Game(const Settings& settings, Bytes image, MessageSink print = {});
    Game(const Game&) = delete;
    Game& operator=(const Game&) = delete;

    // Generates, patches and saves the image, draws the spoiler map and appends the log line;
    // returns the destination path.
    std::string randomize();
    // Everything of `randomize` that happens in memory: generation and every patch.
    void generateAndPatch();

    // World map generation and everything after it up to the item tables.
    void generateMap();
    void buildItems();

    // Edits after generation.
    void applyPatch(const std::string& name);
    void randomizePalettes();
    void patchTitle();
    void patchStatusBar();
    void patchRecoveryMultiplier();
    void patchDamageMultiplier();
    void patchStartingHealth();

    // The spoiler map as SVG text, and its file.
    std::string generateMapSpoilerText() const;
    void generateMapSpoiler(const std::filesystem::path& file = "Map.svg");
    // Puts the pictures a map at `file` refers to beside it when they are missing there.
    void provideMapPictures(const std::filesystem::path& file) const;

    AddressMarker openAddress(std::string_view name, long long offset = 0);
    void setScreen(int x, int y, int screen);
    int getScreen(int x, int y) const;

    // Occupancy of the grid.
    bool checkIfEmpty(int x, int y, int w = 1, int h = 1) const;
    Room* getRoom(int x, int y, int w = 1, int h = 1, const std::vector<Room*>* list = nullptr) const;
    Spot* getSpot(int x, int y) const;

    // The walk that places the powerups.
    void buildLogic(StartingSpot& startingSpot);
    std::optional<Powerup> popPowerup();

    Area& area(std::string_view name) const;
    void print(const std::string& message) const {
        if (print_) print_(message);
    }

    const Settings& settings;
    Bytes romData;
    bool headeredRom = false;
    std::vector<Powerup> powerupPool;      // taken from the front
    std::vector<Powerup> extraPowerupPool; // taken from the back
    std::vector<Powerup> powerupsInLogic;
    PowerupSet powerupsInLogicSet = 0;
    PowerupSet blocksInLogic = 0; // nothing ever adds to it
    int mapCom = 0;
    Random random;

    std::vector<std::unique_ptr<Area>> areas;
    std::vector<std::unique_ptr<Room>> rooms;
    std::vector<std::unique_ptr<Spot>> spots;

    // Where applyPatch finds a patch file by name; unset, it reads it with loadPatchFile. Batch runs
    // and benchmarks hand in files read once.
    std::function<std::optional<Bytes>(const std::string&)> patchLoader;
    // Warnings about the input that do not stop the run (a patch file that lengthens the image).
    MessageSink warn;

    // Occupancy counts per grid cell, kept in step with the rooms' rectangles and the spots.
    std::array<std::uint16_t, 1024> roomCover{};
    std::array<std::uint16_t, 1024> spotCover{};
    std::array<Spot*, 1024> firstSpotAt{};
    std::array<std::uint32_t, 32> occupiedRows{}; // a row's cells with a room or a spot, as bits

    void coverRect(int x, int y, int w, int h, int delta);
    void updateOccupied(int cell);

  private:
    void prepare();
    MessageSink print_;
};

// The image named by "Original ROM", read whole; a GenerationError names the path and the reason
// when it cannot be, or says how to choose one when none is.
Bytes readOriginalRom(const Settings& settings);

// Reads the patch file "patches/<name>" from the data folders (the working folder's first, then the
// program's own). Throws GenerationError naming every place tried, why the file is unusable and the
// option that needs it.
Bytes loadPatchFile(const std::string& name);

// The patch files, read once for many runs (a batch, a seed search) and safe to share between
// threads: each is loaded on first use, and one that cannot be loaded fails every run that needs
// it with the same message.
class PatchCache {
  public:
    std::optional<Bytes> operator()(const std::string& name);

  private:
    struct Loaded {
        Bytes file;
        std::string failure;
    };
    std::mutex mutex_;
    std::map<std::string, Loaded> files_;
};

// One line of "Log.txt" for a successful run, line end included, and its appending.
std::string makeLogLine(const Settings& settings, std::time_t now);
// All or nothing: on a failure the file is cut back to its old length before the error is thrown.
void appendLogLines(const std::filesystem::path& file, const std::string& lines);

// The entry the window and the command-line tool call: one whole run, reporting success through
// `print`; warnings about the input (which never stop the run) go to `warn`.
std::string randomize(const Settings& settings, const MessageSink& print, const MessageSink& warn = {});

} // namespace tessa
