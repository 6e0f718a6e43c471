#pragma once
#include <array>
#include <memory>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "base/Random.h"
#include "engine/Areas.h"
#include "engine/Powerups.h"
#include "image/AreaId.h"
#include "image/ItemBytes.h"

namespace tessa {

class World;
class Area;
class Room;
class Shaft;
class Tunnel;

enum class Scroll : std::uint8_t { Horizontal, Vertical };
enum class Dir : std::uint8_t { Left, Right, Top, Bottom };
enum class SpotKind : std::uint8_t { Plain, Starting, Powerup, Elevator, ElevatorShaft, MissileDoor };
enum class SpotCategory : std::uint8_t { None, Start, Powerup, Elevator };

struct Cell {
    int x = 0, y = 0;
    bool operator==(const Cell&) const = default;
};

// One object entry of an area's item table. Subtype names are the program's own constant texts.
struct Item {
    ItemType itemType;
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
    World* world;
    int x = 0, y = 0, offset = 0;
};

// One cell that carries something beyond its screen number.
class Spot : public MapObject {
  public:
    Spot(Area& area, Cell cell, SpotKind kind);

    // A plain spot at a cell; not part of any room.
    static Spot& make(Area& area, Cell cell);

    SpotCategory spotCategory() const;
    void addItem(ItemType type, std::optional<std::string_view> subtype = std::nullopt,
                 std::optional<int> slot = std::nullopt,
                 std::optional<std::pair<int, int>> pos = std::nullopt);
    void reserveItemSpace(int size);
    void setScreenDef(const ScreenDef& sd) { screenDef = &sd; }
    virtual bool matchScreenDef(const ScreenDef&) const { return true; }

    // Where a spot made in a room goes; draws once for a horizontal room longer than 2 without n.
    static Cell findRoomPos(Room& room, std::optional<int> n);

    SpotKind kind;
    std::optional<std::vector<Item>> items;
    const ScreenDef* screenDef = nullptr; // absent until screen choice records it
    std::optional<int> screenOverride;
    std::optional<int> itemSpace;
    Room* room = nullptr;               // start, powerup and elevator spots
    std::optional<Powerup> powerupType; // powerup spots; absent when no powerup was left
    bool inLogic = false;               // powerup spots: the powerup came from the main pool
    std::string_view elevatorType;      // elevator spots

  protected:
    // Appends a freshly made spot to the world's and the area's lists.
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
};

class PowerupSpot : public Spot {
  public:
    using Spot::Spot;
    static PowerupSpot& make(Room& room, std::optional<Powerup> powerup, std::optional<int> n = std::nullopt);
    bool matchScreenDef(const ScreenDef& sd) const override { return sd.powerup.has_value(); }
};

class ElevatorSpot : public Spot {
  public:
    using Spot::Spot;
    static ElevatorSpot& make(Room& room, std::string_view elevator, std::optional<int> n = std::nullopt);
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

    int length;
    int width, height;
    std::vector<Spot*> spots;
    std::optional<Special> special;
    std::optional<Style> style;
    std::vector<Room*> linkedRooms;
    Room* logicalPrev = nullptr;
    Room* elevatorLink = nullptr;
    PowerupSet powerupsInLogic = 0; // snapshot taken when the walk reaches the room
    int strideX, strideY;
    Scroll scroll;
    bool elevatorStart = false; // shafts only
    int index = 0;              // creation order in the world's rooms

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
};

class Tunnel : public Room {
  public:
    Tunnel(Area& area, int x, int y, int length) : Room(area, x, y, length, false) {}
    static Tunnel& make(Area& area, int x, int y, int length);
};

// One of the game's five areas as the world lays it out: its rooms and spots, and the room left in
// its item table.
class Area {
  public:
    Area(World& world, AreaId id);
    static Area& make(World& world, AreaId id);

    bool hasItemSpace(int row, int size) const;
    ElevatorSpot* elevator(std::string_view name) const;

    World* world;
    AreaId id;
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

// The generated world: its areas, rooms and spots in creation order, which cell each occupies, and
// the screen number of every cell of the 32 x 32 map. It draws from the run's random source.
class World {
  public:
    static constexpr int size = 32;

    explicit World(Random& random) : random(random) { screens.fill(0xFF); }
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    // The screen of a cell; 0xFF outside the map. Writing outside it is a bad seed.
    void setScreen(int x, int y, int screen);
    int getScreen(int x, int y) const;

    // Occupancy of the grid.
    bool checkIfEmpty(int x, int y, int w = 1, int h = 1) const;
    Room* getRoom(int x, int y, int w = 1, int h = 1, const std::vector<Room*>* list = nullptr) const;
    Spot* getSpot(int x, int y) const;

    // The area made for `id`; a fault in the program when none was.
    Area& area(AreaId id) const;
    // The areas' names in the order they were made, which is the order palettes are drawn in.
    std::vector<AreaId> areaOrder() const;

    Random& random;
    std::vector<std::unique_ptr<Area>> areas;
    std::vector<std::unique_ptr<Room>> rooms;
    std::vector<std::unique_ptr<Spot>> spots;
    std::array<std::uint8_t, size * size> screens{}; // row by row, as the image's world map

    // Occupancy counts per grid cell, kept in step with the rooms' rectangles and the spots.
    std::array<std::uint16_t, 1024> roomCover{};
    std::array<std::uint16_t, 1024> spotCover{};
    std::array<Spot*, 1024> firstSpotAt{};
    std::array<std::uint32_t, 32> occupiedRows{}; // a row's cells with a room or a spot, as bits

    void coverRect(int x, int y, int w, int h, int delta);
    void updateOccupied(int cell);
};

} // namespace tessa
