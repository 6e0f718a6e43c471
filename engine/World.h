#pragma once
#include <array>
#include <memory>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/Areas.h"
#include "engine/Powerups.h"

namespace tessa {

class Game;
class Area;
class Room;
class Shaft;
class Tunnel;
class AddressMarker;

enum class Scroll : std::uint8_t { Horizontal, Vertical };
enum class Dir : std::uint8_t { Left, Right, Top, Bottom };
enum class SpotKind : std::uint8_t { Plain, Starting, Powerup, Elevator, ElevatorShaft, MissileDoor };
enum class SpotCategory : std::uint8_t { None, Start, Powerup, Elevator };

struct Cell {
    int x = 0, y = 0;
    bool operator==(const Cell&) const = default;
};

// One object entry of an area's item table. Names are the program's own constant texts.
struct Item {
    std::string_view itemType;
    std::optional<std::string_view> itemSubtype;
    std::optional<int> spriteSlot;
    std::optional<std::pair<int, int>> pos;
};

class MapObject {
public:
    MapObject(Area& area, int x, int y);
    virtual ~MapObject() = default;
    void setPosition(int newX, int newY) {
        x = newX;
        y = newY;
        offset = newY * 32 + newX;
    }

    Area* area;
    Game* game;
    int x = 0, y = 0, offset = 0;
};

// One cell that carries something beyond its screen number.
class Spot : public MapObject {
public:
    Spot(Area& area, Cell cell, SpotKind kind);

    // A plain spot at a cell; not part of any room.
    static Spot& make(Area& area, Cell cell);

    SpotCategory spotCategory() const;
    void addItem(std::string_view type, std::optional<std::string_view> subtype = std::nullopt,
                 std::optional<int> slot = std::nullopt, std::optional<std::pair<int, int>> pos = std::nullopt);
    void reserveItemSpace(int size);
    void setScreenDef(const ScreenDef& sd) { screenDef = &sd; }
    virtual bool matchScreenDef(const ScreenDef&) const { return true; }
    virtual void build();

    // Where a spot made in a room goes; draws once for a horizontal room longer than 2 without n.
    static Cell findRoomPos(Room& room, std::optional<int> n);

    SpotKind kind;
    std::optional<std::vector<Item>> items;
    const ScreenDef* screenDef = nullptr; // absent until the room build records it
    std::optional<int> screenOverride;
    std::optional<int> itemSpace;
    Room* room = nullptr;                 // start, powerup and elevator spots
    std::optional<Powerup> powerupType;   // powerup spots; absent when no powerup was left
    std::string_view elevatorType;        // elevator spots

protected:
    // Appends a freshly made spot to the game's and the area's lists.
    static Spot& adopt(std::unique_ptr<Spot> spot);
    // Makes a spot of kind S at its place in the room (which may draw), adopts it and adds it to
    // the room's own spots.
    template <class S> static S& makeInRoom(Room& room, std::optional<int> n, SpotKind kind);
};

class StartingSpot : public Spot {
public:
    using Spot::Spot;
    static StartingSpot& make(Room& room, std::optional<int> n = std::nullopt);
    bool matchScreenDef(const ScreenDef& sd) const override;
    void build() override;
};

class PowerupSpot : public Spot {
public:
    using Spot::Spot;
    static PowerupSpot& make(Room& room, std::optional<Powerup> powerup, std::optional<int> n = std::nullopt);
    bool matchScreenDef(const ScreenDef& sd) const override { return sd.powerup.has_value(); }
    void build() override;
};

class ElevatorSpot : public Spot {
public:
    using Spot::Spot;
    static ElevatorSpot& make(Room& room, std::string_view elevator, std::optional<int> n = std::nullopt);
    void build() override;
};

class ElevatorShaftSpot : public Spot {
public:
    using Spot::Spot;
    static ElevatorShaftSpot& make(Area& area, Cell cell);
};

class MissileDoorSpot : public Spot {
public:
    using Spot::Spot;
    static MissileDoorSpot& make(Room& room, int n = 0);
};

// A straight run of screens: a vertical Shaft or a horizontal Tunnel.
class Room : public MapObject {
public:
    Room(Area& area, int x, int y, int length, bool shaft);

    Cell getPos(int i) const;
    int getScreen(int i) const;
    void writeScreen(int i, int screen);
    bool hasSpot(SpotCategory category) const;
    bool hasItemSpace(int size) const;
    void linkRoom(Room& other);
    Room* getAdjacent(int i, Dir side, const std::vector<Room*>* list = nullptr) const;
    Tunnel* addTunnel(int signedLength, std::optional<int> row = std::nullopt);
    Tunnel& connectElevator(std::string_view elevator, int dx = 1, std::optional<int> row = std::nullopt);
    bool checkYLink(int row) const;
    // For -1: true unless a linked room starts left of this one; for 1: unless one starts right of it.
    bool isDeadEnd(int side) const;
    bool isShaft() const { return shaft_; }
    bool isTunnel() const { return !shaft_; }

    // Screen choice of every cell (see ScreenSelection.cpp).
    void build();
    bool matchLink(int i, Dir side, const ScreenDef& sd) const;

    std::string_view getColor() const;

    int length;
    int width, height;
    std::vector<Spot*> spots;
    std::optional<Special> special;
    std::optional<Style> style;
    std::vector<Room*> linkedRooms;
    Room* logicalPrev = nullptr;
    Room* elevatorLink = nullptr;
    PowerupSet powerupsInLogic = 0; // snapshots taken when the walk reaches the room
    PowerupSet blocksInLogic = 0;
    int strideX, strideY;
    Scroll scroll;
    bool elevatorStart = false; // shafts only
    int index = 0;              // creation order in the game's rooms

    // Walk bookkeeping.
    bool walked = false;
    bool queued = false;

protected:
    bool shaft_;
};

class Shaft : public Room {
public:
    Shaft(Area& area, int x, int y, int length) : Room(area, x, y, length, true) {}
    static Shaft& make(Area& area, int x, int y, int length);
    void setLength(int newLength);

    Shaft* generateShaft(int shortest = 2, int smallestAccepted = 1);
    Tunnel* generateBranch();
    void branchElevator(std::string_view elevator, int row);
    void branchTourianElevator(int row);
};

class Tunnel : public Room {
public:
    Tunnel(Area& area, int x, int y, int length) : Room(area, x, y, length, false) {}
    static Tunnel& make(Area& area, int x, int y, int length);
};

class Area {
public:
    Area(Game& game, std::string_view name);
    static Area& make(Game& game, std::string_view name);

    bool hasItemSpace(int row, int size) const;
    AddressMarker openItemTable(long long offset = 0) const;
    ElevatorSpot* elevator(std::string_view name) const;

    // Layout of the area (see MapLayout.cpp).
    std::vector<Shaft*> getShuffledShafts();
    Shaft* getNearestShaft(int column) const;
    Shaft* generateShaft(int shortest = 2, int smallestAccepted = 1);
    void generateShafts(int count, int shortest = 2, int smallestAccepted = 1);
    Tunnel* generateBranch();
    void generateBranches(int count);
    Tunnel* generateKraid(bool secondAttempt = false);
    Tunnel* generateRidley();
    void truncateShafts();

    Game* game;
    std::string_view name;
    std::vector<Shaft*> shafts;
    std::vector<Tunnel*> tunnels;
    std::vector<Spot*> spots;
    std::vector<MissileDoorSpot*> missileDoorSpots;
    StartingSpot* startingSpot = nullptr;
    const AreaDef* areaDef;
    bool doubleDoors;
    std::vector<std::pair<std::string_view, ElevatorSpot*>> elevators; // in order of first entry
    int itemSpace;
    int usedSpace = 0;
    std::array<int, 32> reservingSpotsOnRow{}; // spots with a non-zero reservation, per row
};

} // namespace tessa
