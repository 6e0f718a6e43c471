// Door kinds read from the game's room data. The catalogue says where a screen has a doorway; this
// table says which of those doors need missiles.
#include "engine/Doors.h"

#include <array>
#include <stdexcept>
#include <string>

namespace tessa {

namespace {

// As in the catalogue, the rows are written in words and checked by the compiler.
struct AreaKey {
    AreaId id;
    consteval AreaKey(const char* text) : id(idOf(text)) {}
    // An unknown name reaches the throw, which is not allowed in a constant expression, so a
    // misspelt area in a row stops the build.
    static consteval AreaId idOf(std::string_view name) {
        for (AreaId area : allAreas)
            if (areaName(area) == name) return area;
        throw "unknown area name";
    }
};

// "-" becomes an empty optional, which tableFor passes over, so it leaves that side as the
// catalogue has it and does not remove a door.
struct DoorKey {
    std::optional<DoorKind> kind;
    consteval DoorKey(const char* text) {
        const std::string_view t = text;
        if (t == "-")
            kind = std::nullopt;
        else if (t == "blue")
            kind = DoorKind::Blue;
        else if (t == "red")
            kind = DoorKind::Red;
        else if (t == "ten")
            kind = DoorKind::TenMissile;
        else
            throw "unknown door key";
    }
};

// Converts to DoorFact so that a braced list of rows can fill the vector directly. The screen
// number is a plain int and gets no compile-time check.
struct Row {
    Row(AreaKey area, int screen, DoorKey left, DoorKey right)
        : fact{area.id, screen, left.kind, right.kind} {}
    operator DoorFact() const { return fact; }
    DoorFact fact;
};

bool isDoorway(Side side) {
    return side == Side::Horizontal || side == Side::Vertical || side == Side::DoorA;
}

// Per catalogue area and screen number, the kinds of the left and right doors.
using DoorTable = std::array<std::array<std::optional<DoorKind>, 2>, 256>;

const DoorTable& tableFor(const AreaDef& area) {
    // Built once, on the first call, and kept for the program's life. Entries are found by the
    // address of the AreaDef, so callers must pass the catalogue's own object; an equal copy ends
    // in the logic_error below.
    static const std::vector<std::pair<const AreaDef*, DoorTable>> tables = [] {
        std::vector<std::pair<const AreaDef*, DoorTable>> out;
        for (const AreaDef& def : areaDefs()) {
            DoorTable table{};
            for (const ScreenDef& sd : def.screens) {
                // Every doorway starts out blue, and the listed facts are laid over that
                // afterwards. The other order would turn the red and ten-missile doors blue again.
                if (isDoorway(sd.left)) table[sd.number][0] = DoorKind::Blue;
                if (isDoorway(sd.right)) table[sd.number][1] = DoorKind::Blue;
            }
            for (const DoorFact& fact : doorFacts()) {
                if (fact.area != def.id) continue;
                // Brinstar screen 10 is listed as "-" and "red": slot 0 keeps its catalogue value
                // and slot 1 becomes Red.
                if (fact.left) table[static_cast<std::size_t>(fact.screen)][0] = fact.left;
                if (fact.right) table[static_cast<std::size_t>(fact.screen)][1] = fact.right;
            }
            out.emplace_back(&def, table);
        }
        return out;
    }();
    for (const auto& [def, table] : tables)
        if (def == &area) return table;
    throw std::logic_error("Area definition outside the catalogue: " + std::string(area.name));
}

} // namespace

// clang-format off
const std::vector<DoorFact>& doorFacts() {
    static const std::vector<DoorFact> facts = {
    //   Area        Screen  Left    Right
    Row("Brinstar",  10,     "-",    "red"),
    Row("Brinstar",  26,     "red",  "-"),
    Row("Brinstar",  39,     "red",  "-"),
    Row("Brinstar",  43,     "blue", "red"),
    Row("Norfair",    4,     "-",    "red"),
    Row("Norfair",   15,     "red",  "-"),
    Row("Kraid",      3,     "blue", "red"),
    Row("Kraid",      4,     "blue", "red"),
    Row("Kraid",     19,     "red",  "-"),
    Row("Kraid",     26,     "blue", "red"),
    Row("Kraid",     27,     "red",  "blue"),
    Row("Kraid",     29,     "-",    "red"),
    Row("Ridley",    13,     "blue", "red"),
    Row("Ridley",    16,     "-",    "ten"),
    Row("Ridley",    18,     "ten",  "blue"),
    Row("Ridley",    37,     "red",  "-"),
    Row("Tourian",    9,     "-",    "red"),
    Row("Tourian",   10,     "red",  "-"),
    Row("Tourian",   13,     "red",  "-"),
    Row("Tourian",   17,     "ten",  "-"),
    Row("Tourian",   18,     "-",    "red"),
    };
    return facts;
}
// clang-format on

std::string_view doorKindName(DoorKind kind) {
    // Indexed by the enumerator's value, so the order must follow DoorKind.
    static constexpr std::string_view names[] = {"blue", "red", "ten-missile"};
    return names[static_cast<int>(kind)];
}

// Slot 0 is the left door and slot 1 the right. Top and bottom return early, since they would
// otherwise be read as the right side.
std::optional<DoorKind> screenDoor(const AreaDef& area, const ScreenDef& screen, Dir side) {
    if (side != Dir::Left && side != Dir::Right) return std::nullopt;
    return tableFor(area)[screen.number][side == Dir::Left ? 0 : 1];
}

// 0x10 gives a red door on the left and 0x02 a ten-missile door on the right. Low bits 1 and 3
// both mean blue, and the remaining bits are ignored.
EntryDoor doorFromEntryByte(int byte) {
    const Dir side = byte & 0x10 ? Dir::Left : Dir::Right;
    switch (byte & 0x03) {
    case 0:
        return {side, DoorKind::Red};
    case 2:
        return {side, DoorKind::TenMissile};
    default:
        return {side, DoorKind::Blue};
    }
}

} // namespace tessa
