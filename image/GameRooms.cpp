// The game's screens, drawn from its room data the way the game draws them: a room is a list of
// objects, each a structure of rows of 2 x 2-tile macros, later ones over earlier ones.
#include "image/GameRooms.h"

#include <mutex>
#include <span>

#include "image/Image.h"

namespace tessa {

namespace {

constexpr std::size_t bankSize = 0x4000;
constexpr int bankStart = 0x8000;
constexpr int areaPointers = 0x9598; // special items, rooms, structures, macros

// Gives the number of the 16 KiB bank that holds an area's data, counted from the start of the
// body; readArea multiplies it by bankSize.
constexpr int bankOf(AreaId area) {
    switch (area) {
    case AreaId::Brinstar:
        return 1;
    case AreaId::Norfair:
        return 2;
    case AreaId::Tourian:
        return 3;
    case AreaId::Kraid:
        return 4;
    case AreaId::Ridley:
        return 5;
    }
    return 1;
}

// A bank's bytes by processor address; any read outside $8000-$BFFF means the data is not laid out
// as expected, and the reading is given up.
struct NotKnown {};

class Bank {
  public:
    // The span is not owned, so the image must outlive the bank. byte() checks addresses against
    // bankSize, not the span's length, so the span must hold a full 0x4000 bytes; readArea makes
    // sure of that.
    explicit Bank(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

    std::uint8_t byte(int address) const {
        if (address < bankStart || address >= bankStart + static_cast<int>(bankSize)) throw NotKnown{};
        return bytes_[static_cast<std::size_t>(address - bankStart)];
    }
    // Low byte first: 0x34 followed by 0x92 reads as 0x9234.
    int word(int address) const { return byte(address) | byte(address + 1) << 8; }
    // Checks the target as well as the place it is read from, so a bad table entry is refused
    // here.
    int pointer(int address) const {
        const int target = word(address);
        if (target < bankStart || target >= bankStart + static_cast<int>(bankSize)) throw NotKnown{};
        return target;
    }

  private:
    std::span<const std::uint8_t> bytes_;
};

class ScreenDrawer {
  public:
    ScreenDrawer(const Bank& bank, int structures, int macros)
        : bank_(bank), structures_(structures), macros_(macros) {}

    // Walks the room's two lists, objects and then the rest. The position grows at each step, so a
    // list without its end marker runs out of the bank and ends in NotKnown rather than looping
    // forever.
    std::array<std::uint8_t, ScreenTiles::columns * ScreenTiles::rows> draw(int room) const {
        std::array<std::uint8_t, ScreenTiles::columns * ScreenTiles::rows> tiles;
        // Tiles no object covers stay 0xFF, which tileClass counts as Air.
        tiles.fill(0xFF);
        int at = room + 1; // past the palette byte
        for (;;) {
            const std::uint8_t first = bank_.byte(at);
            if (first == 0xFF) return tiles;
            // 0xFD ends the objects and opens the second list, while 0xFF ends the whole room.
            if (first == 0xFD) {
                ++at;
                break;
            }
            if (first == 0xFE) {
                ++at;
                continue;
            }
            // The first byte is the position in macros, row in the high four bits and column in
            // the low: 0x37 gives tile column 14, tile row 6. The entry's third byte is skipped
            // unread.
            drawStructure(tiles, bank_.byte(at + 1), 2 * (first & 0x0F), 2 * (first >> 4));
            at += 3;
        }
        // Enemies, doors, elevators and the like: not drawn, but their lengths must be known ones.
        for (;;) {
            const std::uint8_t first = bank_.byte(at);
            if (first == 0xFF) return tiles;
            // The low four bits give the kind, and the kind gives the entry's length; an unknown
            // kind leaves no way to find the next entry.
            switch (first & 0x0F) {
            case 1:
            case 7:
                at += 3;
                break;
            case 2:
            case 4:
                at += 2;
                break;
            case 6:
                at += 1;
                break;
            default:
                throw NotKnown{};
            }
        }
    }

  private:
    void drawStructure(std::array<std::uint8_t, ScreenTiles::columns * ScreenTiles::rows>& tiles, int number,
                       int column, int row) const {
        int at = bank_.pointer(structures_ + 2 * number);
        for (int line = 0;; ++line) {
            const std::uint8_t length = bank_.byte(at++);
            if (length == 0xFF) return;
            // A row's first byte holds its macro count in the low four bits, 0 meaning 16, and its
            // indent in the high four: 0x23 is three macros starting four tiles right of the
            // object's column.
            const int count = (length & 0x0F) == 0 ? 16 : length & 0x0F;
            const int startColumn = column + 2 * (length >> 4);
            for (int k = 0; k < count; ++k)
                drawMacro(tiles, bank_.byte(at++), startColumn + 2 * k, row + 2 * line);
        }
    }

    void drawMacro(std::array<std::uint8_t, ScreenTiles::columns * ScreenTiles::rows>& tiles, int number,
                   int column, int row) const {
        const int at = macros_ + 4 * number;
        for (int k = 0; k < 4; ++k) {
            const int c = column + k % 2, r = row + k / 2;
            const std::uint8_t tile = bank_.byte(at + k);
            // Macro tiles run top left, top right, bottom left, bottom right. Objects may hang
            // over the right or bottom edge; without the column test, column 32 would land at the
            // start of the next row.
            if (c < ScreenTiles::columns && r < ScreenTiles::rows)
                tiles[static_cast<std::size_t>(r * ScreenTiles::columns + c)] = tile;
        }
    }

    const Bank& bank_;
    int structures_, macros_;
};

std::vector<ScreenTiles> readArea(const Bytes& image, AreaId area) {
    const std::size_t start = bodyOffset(image) + static_cast<std::size_t>(bankOf(area)) * bankSize;
    if (image.size() < start + bankSize) throw NotKnown{};
    const Bank bank(std::span<const std::uint8_t>(image).subspan(start, bankSize));
    const int rooms = bank.pointer(areaPointers + 2);
    const int structures = bank.pointer(areaPointers + 4);
    const int macros = bank.pointer(areaPointers + 6);
    // The room table is taken to end where the structure table begins, so the gap gives the screen
    // count: 0xA000 and 0xA05E make 94 / 2 = 47 screens. A negative gap would turn into a huge
    // size.
    if (structures < rooms) throw NotKnown{};
    const ScreenDrawer drawer(bank, structures, macros);
    std::vector<ScreenTiles> screens(static_cast<std::size_t>((structures - rooms) / 2));
    for (std::size_t n = 0; n < screens.size(); ++n) {
        const auto tiles = drawer.draw(bank.pointer(rooms + 2 * static_cast<int>(n)));
        for (std::size_t t = 0; t < tiles.size(); ++t)
            screens[n].tiles[t] = tileClass(area, tiles[t]);
    }
    return screens;
}

} // namespace

// The pointer leads into this object's own vector, so it must not be used after the GameRooms is
// gone.
const ScreenTiles* GameRooms::screen(AreaId area, int number) const {
    const auto& screens = areas[static_cast<std::size_t>(area)];
    if (number < 0 || static_cast<std::size_t>(number) >= screens.size()) return nullptr;
    return &screens[static_cast<std::size_t>(number)];
}

// The limits are tested from the top down. Tile 0x75 is Breakable in Norfair but Solid in
// Brinstar, where breakable tiles start at 0x80.
TileClass tileClass(AreaId area, std::uint8_t tile) {
    if (tile >= 0xA0) return TileClass::Air;
    if (tile >= 0x98) return TileClass::Solid; // no shot breaks these
    const std::uint8_t firstBreakable = area == AreaId::Brinstar ? 0x80 : 0x70;
    return tile >= firstBreakable ? TileClass::Breakable : TileClass::Solid;
}

// All or nothing: one unreadable area discards those already read.
std::optional<GameRooms> readGameRooms(const Bytes& image) {
    GameRooms rooms;
    try {
        for (AreaId area : allAreas)
            rooms.areas[static_cast<std::size_t>(area)] = readArea(image, area);
    } catch (const NotKnown&) {
        return std::nullopt;
    }
    return rooms;
}

std::shared_ptr<const GameRooms> knownGameRooms(const Bytes& image, BodySha1Hex bodySha1Hex) {
    // The last image's answer, compared byte for byte: much cheaper than its digest.
    static std::mutex mutex;
    static Bytes lastImage;
    static BodySha1Hex lastSeam = nullptr;
    static std::shared_ptr<const GameRooms> lastRooms;
    {
        const std::lock_guard lock(mutex);
        // The digest function is part of the key, since another one may judge the same bytes
        // differently. A null answer is remembered too; the empty test keeps an empty image from
        // matching the unfilled cache.
        if (lastSeam == bodySha1Hex && lastImage == image && !lastImage.empty()) return lastRooms;
    }
    // Digest and drawing run outside the lock, so two threads may both do the work; the later one
    // to finish replaces the kept answer.
    std::shared_ptr<const GameRooms> rooms;
    if (isCleanDump(image, bodySha1Hex))
        if (auto read = readGameRooms(image)) rooms = std::make_shared<const GameRooms>(std::move(*read));
    const std::lock_guard lock(mutex);
    lastImage = image;
    lastSeam = bodySha1Hex;
    lastRooms = rooms;
    return rooms;
}

} // namespace tessa
