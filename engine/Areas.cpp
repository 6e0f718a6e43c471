/*
 * Turns five hand-written screen tables into one constant catalogue of areas and answers lookups
 * in it. The text columns become enum values, flags and powerup bit sets during compilation, while
 * the rows are assembled at run time by a builder that converts to ScreenDef. area() wraps a table
 * in an AreaDef and indexes it, buildAreaDefs() gathers the five results, and areaDefs() keeps
 * them in a function-local static that later callers share. From there getAreaDef() picks an area
 * by id and AreaDef::screen() a screen by number. Both lookups rely on order: areas must stand in
 * AreaId order, and screen numbers must rise within a table.
 */
#include "engine/Areas.h"

#include <stdexcept>
#include <string>

namespace tessa {

namespace {

// The screen tables below are written with the catalogue's own texts ("H V", "Door A",
// "Morph Ball + Bombs or Ice Beam"). These keys turn them into values at compile time, so a
// misspelt key or powerup name stops the build instead of silently changing the world.

struct ScrollKey {
    // Both flags false is a legal result, written "-" in the tables; "H V" sets both.
    bool horizontal = false, vertical = false;
    // Left non-explicit so that a plain literal in a table row converts by itself. Being
    // consteval, the conversion has to run in the compiler, where reaching the throw is a compile
    // error rather than an exception.
    consteval ScrollKey(const char* text) {
        const std::string_view t = text;
        if (t == "H")
            horizontal = true;
        else if (t == "V")
            vertical = true;
        else if (t == "H V")
            horizontal = vertical = true;
        else if (t != "-")
            throw "unknown scroll key";
    }
};

// Works like ScrollKey, for one side of a screen. None, Wall and Empty are three different values:
// None means that the table gives no key for that side, while "W" and "Empty" are keys of their
// own, so code reading a ScreenDef must not treat them as one case.
struct SideKey {
    Side side = Side::None;
    consteval SideKey(const char* text) {
        const std::string_view t = text;
        if (t == "")
            side = Side::None;
        else if (t == "H")
            side = Side::Horizontal;
        else if (t == "V")
            side = Side::Vertical;
        else if (t == "W")
            side = Side::Wall;
        else if (t == "Door A")
            side = Side::DoorA;
        else if (t == "Empty")
            side = Side::Empty;
        else
            throw "unknown side key";
    }
};

// "High Jump" is kept apart from "High Jump Boots": no powerup carries that name, so an
// alternative that needs it never passes.
consteval PowerupSet powerupBit(std::string_view name) {
    // Tested before the name search because the search would not find this name and would end in
    // the throw, rejecting rows that use it on purpose.
    if (name == "High Jump") return unmatchableHighJump;
    // The position of a name is cast straight to Powerup, so powerupNames has to list the names in
    // the order of the enumerators. The comparison is exact, including case and spaces.
    for (int i = 0; i < powerupCount; ++i)
        if (powerupNames[i] == name) return bit(static_cast<Powerup>(i));
    // Also reached by a stray or doubled space around a name, since the separators are cut off as
    // exact strings and nothing is trimmed.
    throw "unknown powerup name";
}

// A requirement list: "+" joins the names of one alternative, "or" separates alternatives.
struct ReqText {
    // A fixed array rather than a ReqList because the object is made at compile time and read at
    // run time, and memory that a vector allocates during constant evaluation cannot outlive it.
    // list() makes the vector later.
    std::array<PowerupSet, 4> alternatives{};
    int count = 0;
    // Splits on " or " first and on " + " inside each piece, so "+" binds tighter. For "Morph Ball
    // + Bombs or Ice Beam", orAt is 18 and the first piece is "Morph Ball + Bombs"; there plusAt
    // is 10, so the Morph Ball bit is added, 13 characters are dropped and the Bombs bit joins the
    // same set. The outer loop then drops 22 characters and stores Ice Beam as a second set,
    // leaving count at 2.
    consteval ReqText(const char* text) {
        std::string_view rest = text;
        for (;;) {
            // On the last alternative find() gives npos, and substr(0, npos) then yields the whole
            // remainder, so the final piece needs no special case. The inner loop uses the same
            // trick for the last name.
            const auto orAt = rest.find(" or ");
            std::string_view alternative = rest.substr(0, orAt);
            // Starts from zero for each alternative; carrying bits over would make a later
            // alternative demand the powerups of the earlier ones too.
            PowerupSet set = 0;
            for (;;) {
                const auto plusAt = alternative.find(" + ");
                set |= powerupBit(alternative.substr(0, plusAt));
                if (plusAt == std::string_view::npos) break;
                // Skips the name and the three characters of " + "; the outer loop likewise skips
                // the four of " or ".
                alternative.remove_prefix(plusAt + 3);
            }
            // Checked before the store, so a fifth alternative stops the build instead of writing
            // past the array. Longer lists need a larger array above.
            if (count == static_cast<int>(alternatives.size())) throw "too many alternatives";
            alternatives[count++] = set;
            if (orAt == std::string_view::npos) break;
            rest.remove_prefix(orAt + 4);
        }
    }
    // Copies just the slots in use. The spare slots hold 0, and reqSetCheck() accepts an empty set
    // whatever has been met, so letting one through would make the whole requirement pass. The
    // result has at least one entry, because the parser stores an alternative before it can leave
    // its loop; it therefore cannot be confused with an absent list.
    ReqList list() const { return ReqList(alternatives.begin(), alternatives.begin() + count); }
};

// One table row: the fixed columns in the constructor, the "Other keys" as chained calls named
// after their keys.
class Row {
  public:
    // The key parameters take their literals through the consteval constructors, so by the time
    // this body runs no text is left to parse and only values are copied.
    Row(int number, ScrollKey scroll, SideKey left, SideKey right, SideKey top, SideKey bottom,
        std::vector<Style> styles, std::optional<Special> special) {
        // The number has to lie in 0 to 255: it is narrowed to a byte here without a check, and
        // that byte later serves as the index into the 256 entries of AreaDef::screenIndex.
        def.number = static_cast<std::uint8_t>(number);
        def.horizontal = scroll.horizontal;
        def.vertical = scroll.vertical;
        def.left = left.side;
        def.right = right.side;
        def.top = top.side;
        def.bottom = bottom.side;
        def.styles = std::move(styles);
        def.special = special;
    }

    // Has to come before blocked() and spawnRequired() in a chain, because those two refuse to
    // work until hasPowerup is set.
    Row& powerupAt(int x, int y) {
        hasPowerup = true;
        powerup.x = x;
        powerup.y = y;
        return *this;
    }
    // Belongs to the powerup record, unlike powerupBlocked(), which fills a field of the screen
    // itself and needs no powerupAt(). Brinstar's row 25 uses both: "Ice Beam" goes to
    // powerup.blocked and "Morph Ball" to powerupBlocked.
    Row& blocked(ReqText reqs) {
        powerupRecord().blocked = reqs.list();
        return *this;
    }
    Row& spawnRequired() {
        powerupRecord().spawnRequired = true;
        return *this;
    }
    // Stored in an optional, so a row without this call stays distinguishable from one that starts
    // at 0. rarity() works the same way.
    Row& start(int value) {
        def.start = value;
        return *this;
    }
    // Sets the flag of this screen. AreaDef::elevatorStart is a separate value given in the area
    // table, and neither is derived from the other.
    Row& elevatorStart() {
        def.elevatorStart = true;
        return *this;
    }
    Row& missileDoor() {
        def.missileDoor = true;
        return *this;
    }
    // The assignment copies the numbers into the vector, so nothing refers to the temporary list
    // after the row is built. A second call would replace the list, not extend it.
    Row& neverFollow(std::initializer_list<int> screens) {
        def.neverFollow = screens;
        return *this;
    }
    Row& rarity(int value) {
        def.rarity = value;
        return *this;
    }
    // What reaches the screen at all. The walk never tracks it, so such a screen is never chosen
    // (its rarity is still drawn); the finishability check reads it.
    Row& reachWith(ReqText reqs) { return set(def.reachWith, reqs); }
    // This and the four side setters below store a list whose emptiness means "no requirement
    // given". reqCheck() returns false for an empty list, so a reader has to test for emptiness
    // before asking whether the requirement is met.
    Row& powerupBlocked(ReqText reqs) { return set(def.powerupBlocked, reqs); }
    Row& topBlocked(ReqText reqs) { return set(def.topBlocked, reqs); }
    Row& bottomBlocked(ReqText reqs) { return set(def.bottomBlocked, reqs); }
    Row& leftBlocked(ReqText reqs) { return set(def.leftBlocked, reqs); }
    Row& rightBlocked(ReqText reqs) { return set(def.rightBlocked, reqs); }
    Row& neverWithPowerup() {
        def.neverWithPowerup = true;
        return *this;
    }
    Row& forceDamage() {
        def.forceDamage = true;
        return *this;
    }

    // Implicit, so that the rows can stand directly in a braced list of ScreenDef. The chained
    // calls return a reference to the temporary Row, which lives until the full expression ends,
    // and the copy made here is what survives it. Without powerupAt() the optional stays empty,
    // which is how a screen with no powerup is told from one at the default position.
    operator ScreenDef() const {
        ScreenDef out = def;
        if (hasPowerup) out.powerup = powerup;
        return out;
    }

  private:
    // Shared by the requirement setters that write to `def`; the caller passes the target field by
    // reference. Calling the same setter twice keeps the later list.
    Row& set(ReqList& field, ReqText reqs) {
        field = reqs.list();
        return *this;
    }
    // Guards the order of calls in a chain. Unlike a misspelt key, a wrong order is not seen by
    // the compiler: the exception comes when the table is built, on the first use of areaDefs().
    PowerupRecord& powerupRecord() {
        if (!hasPowerup) throw std::logic_error("powerup key before \"Powerup\" in screen row");
        return powerup;
    }

    ScreenDef def;
    // Held apart from `def` until the row is complete.
    bool hasPowerup = false;
    PowerupRecord powerup;
};

using enum Style;
using enum Special;
// Special has no enumerator for "nothing special", so the empty optional stands for it in the
// tables.
constexpr std::optional<Special> none;

// clang-format off

std::vector<ScreenDef> brinstarScreens() {
    // Rows must rise strictly by number, which indexScreens() enforces, but gaps are fine: there
    // is no row 1, so screen(1) returns null. The two spellings of the jump powerup matter here.
    // Row 2 asks for "Ice Beam + High Jump Boots", which can be met, while row 34 has "High Jump"
    // as its sole left alternative, so that requirement cannot pass.
    return {
    //  No. Scroll Left  Right Top  Bottom Styles                 Special    Other keys
    Row( 0, "H",   "V",  "V",  "",  "",    {},                    none),
    Row( 2, "-",   "",   "",   "",  "",    {Brinstart},           none).bottomBlocked("Ice Beam + High Jump Boots"),
    Row( 3, "V",   "",   "H",  "",  "",    {Brinstart},           none),
    Row( 4, "V",   "H",  "",   "",  "",    {Brinstart},           none),
    Row( 5, "V",   "H",  "H",  "",  "",    {Brinstart},           none),
    Row( 6, "V",   "",   "",   "",  "",    {Brinstart},           none),
    Row( 7, "H",   "",   "",   "",  "",    {Brinstart},           none).powerupAt(7, 6),
    Row( 8, "-",   "",   "",   "",  "",    {},                    none), // (empty definition)
    Row( 9, "H",   "",   "",   "",  "",    {Brinstart},           none).start(176),
    Row(10, "H",   "",   "H",  "",  "",    {Techbase},            Chozo).powerupAt(7, 3).missileDoor(),
    Row(11, "H",   "H",  "W",  "",  "",    {},                    Elevator),
    Row(12, "H",   "V",  "",   "",  "",    {Volcanic},            none).start(176),
    Row(13, "H",   "",   "V",  "",  "",    {Volcanic},            none).start(160),
    Row(14, "H",   "",   "",   "",  "",    {Volcanic},            none).start(160),
    Row(15, "H",   "",   "",   "",  "",    {Volcanic},            none),
    Row(16, "-",   "H",  "H",  "",  "",    {Volcanic},            none).bottomBlocked("Morph Ball + Bombs + Ice Beam"),
    Row(17, "V",   "",   "",   "",  "",    {Brinstart},           none).neverFollow({3, 4, 5}).rarity(6),
    Row(18, "H",   "V",  "",   "",  "",    {Brinstart},           none),
    Row(19, "H",   "",   "V",  "",  "",    {Brinstart},           none),
    Row(20, "H",   "",   "",   "",  "",    {Brinstart},           none).start(192),
    Row(21, "H",   "",   "",   "",  "",    {Brinstart},           none),
    Row(22, "H",   "",   "",   "",  "",    {Brinstart, Volcanic}, none),
    Row(23, "H",   "",   "",   "",  "",    {Brinstart},           none).powerupAt(6, 9).leftBlocked("Morph Ball or High Jump Boots"),
    Row(24, "V",   "H",  "H",  "W", "",    {Brinstart, Volcanic}, none).bottomBlocked("Morph Ball + Bombs"),
    Row(25, "H",   "",   "",   "",  "",    {Brinstart},           none).powerupAt(2, 1).blocked("Ice Beam").powerupBlocked("Morph Ball"),
    Row(26, "H",   "H",  "",   "",  "",    {Techbase},            none),
    Row(27, "H",   "",   "",   "",  "",    {Brinstart, Volcanic}, none).powerupAt(7, 8).neverFollow({36}),
    Row(28, "H",   "V",  "W",  "",  "",    {},                    Elevator),
    Row(29, "H",   "",   "",   "",  "",    {Brick},               none).powerupBlocked("Morph Ball + Bombs"),
    Row(30, "V",   "H",  "H",  "",  "W",   {},                    none).bottomBlocked("Morph Ball + Bombs"),
    Row(31, "H",   "V",  "",   "",  "",    {Brick},               none),
    Row(32, "H",   "",   "V",  "",  "",    {Brick},               none).neverFollow({34}),
    Row(33, "H",   "",   "",   "",  "",    {Brick},               none).start(160).neverFollow({34}),
    Row(34, "H",   "",   "",   "",  "",    {Brick},               none).neverFollow({34}).leftBlocked("High Jump").rightBlocked("Morph Ball + Bombs"),
    Row(35, "H",   "",   "",   "",  "",    {Brick},               none).neverFollow({33}).powerupBlocked("Morph Ball or Ice Beam or High Jump Boots"),
    Row(36, "H",   "",   "",   "",  "",    {Brick},               none).powerupBlocked("Morph Ball + Bombs"),
    Row(37, "H",   "",   "",   "",  "",    {Brick},               none).neverFollow({36}).powerupBlocked("Morph Ball + Bombs"),
    Row(38, "H",   "",   "",   "",  "",    {Brick},               none).neverFollow({33}).rightBlocked("Morph Ball + Bombs"),
    Row(39, "H",   "H",  "",   "",  "",    {Brinstart},           none).start(176),
    Row(40, "H",   "",   "V",  "",  "",    {Techbase},            none),
    Row(41, "H",   "",   "",   "",  "",    {Techbase},            none),
    Row(42, "H",   "",   "",   "",  "",    {Brinstart},           none).powerupAt(8, 6).spawnRequired(),
    Row(43, "H",   "H",  "H",  "",  "",    {},                    FinalGate).missileDoor(),
    Row(44, "H",   "",   "H",  "",  "",    {},                    Elevator),
    Row(45, "H",   "",   "H",  "",  "",    {Brinstart},           none).start(192),
    };
}

// In row 5 "High Jump" is joined to "Ice Beam" by "+", so the single alternative cannot be met
// even with Ice Beam. Row 4 is the one row in the catalogue that uses reachWith().
std::vector<ScreenDef> kraidScreens() {
    return {
    //  No. Scroll Left  Right Top  Bottom Styles    Special          Other keys
    Row( 0, "H",   "H",  "H",  "",  "",    {},       none),
    Row( 2, "V",   "",   "",   "W", "",    {Brick},  none).elevatorStart(),
    Row( 3, "V",   "H",  "H",  "",  "",    {Brick},  none).missileDoor(),
    Row( 4, "V",   "H",  "H",  "",  "",    {Brick},  none).missileDoor().reachWith("Ice Beam"),
    Row( 5, "V",   "",   "",   "",  "",    {Brick},  none).neverFollow({5, 8, 10}).bottomBlocked("Ice Beam + High Jump"),
    Row( 6, "V",   "H",  "H",  "",  "W",   {Brick},  none).powerupBlocked("Morph Ball + Bombs"),
    Row( 7, "V",   "",   "H",  "",  "",    {Brick},  none),
    Row( 8, "V",   "",   "",   "",  "",    {Brick},  none),
    Row(10, "V",   "",   "H",  "",  "",    {Brick},  CurrentlyBroken).bottomBlocked("Ice Beam"),
    Row(11, "-",   "",   "",   "",  "",    {},       none), // (empty definition)
    Row(12, "V",   "H",  "",   "",  "",    {Brick},  none).neverFollow({5}),
    Row(13, "V",   "H",  "",   "",  "",    {Brick},  none),
    Row(14, "V",   "",   "",   "",  "",    {Brick},  none).rarity(6),
    Row(15, "H",   "",   "V",  "",  "",    {Hive},   none),
    Row(16, "H",   "",   "",   "",  "",    {},       none).powerupAt(7, 4),
    Row(18, "H",   "",   "",   "",  "",    {},       none).powerupBlocked("Morph Ball + Bombs"),
    Row(19, "H",   "V",  "",   "",  "",    {Bubble}, none).missileDoor(),
    Row(20, "H",   "",   "",   "",  "",    {Bubble}, none),
    Row(21, "H",   "V",  "V",  "",  "",    {Hive},   none),
    Row(22, "H",   "",   "V",  "",  "",    {Bubble}, none),
    Row(23, "H",   "V",  "",   "",  "",    {Ridges}, none),
    Row(24, "H",   "",   "V",  "",  "",    {Ridges}, none),
    Row(25, "H",   "",   "",   "",  "",    {Ridges}, none).powerupBlocked("Morph Ball + Bombs"),
    Row(26, "H",   "V",  "V",  "",  "",    {},       none),
    Row(27, "V",   "H",  "H",  "W", "W",   {},       none).missileDoor(),
    Row(28, "H",   "",   "",   "",  "",    {Ridges}, none),
    Row(29, "H",   "W",  "V",  "",  "",    {Ridges}, Boss),
    Row(30, "V",   "",   "H",  "",  "W",   {Hive},   none),
    Row(31, "H",   "V",  "",   "",  "",    {Hive},   none),
    Row(32, "H",   "",   "",   "",  "",    {Hive},   none),
    Row(33, "H",   "V",  "V",  "",  "",    {Hive},   none),
    Row(34, "H",   "V",  "V",  "",  "",    {},       none),
    Row(35, "V",   "",   "H",  "",  "W",   {},       none),
    Row(36, "V",   "H",  "",   "",  "W",   {},       none),
    };
}

// Row 44 shows the unmatchable name beside an "or": "High Jump or Ice Beam" gives two
// alternatives, of which the first cannot pass, so in effect the list asks for Ice Beam. Rows 26
// and 38 carry two styles, so code that matches styles has to search the vector rather than
// compare its first entry.
std::vector<ScreenDef> norfairScreens() {
    return {
    //  No. Scroll Left  Right Top  Bottom Styles             Special   Other keys
    Row( 0, "H",   "V",  "V",  "",  "",    {},                none),
    Row( 2, "V",   "",   "",   "W", "",    {Bubbly},          none).elevatorStart(),
    Row( 3, "V",   "H",  "H",  "",  "",    {Bubbly},          none).powerupBlocked("Morph Ball + Bombs"),
    Row( 4, "H",   "",   "H",  "",  "",    {},                Chozo).powerupAt(7, 3).missileDoor(),
    Row( 5, "H",   "V",  "W",  "",  "",    {Bubbly},          Elevator),
    Row( 6, "H",   "",   "",   "",  "",    {Bubbly},          none).neverFollow({38}).powerupBlocked("Morph Ball + Bombs").neverWithPowerup(),
    Row( 7, "-",   "",   "",   "",  "",    {Bubbly},          none),
    Row( 8, "V",   "",   "H",  "",  "",    {Bubbly},          none),
    Row( 9, "V",   "",   "",   "",  "",    {Bubbly},          none),
    Row(10, "V",   "",   "H",  "",  "",    {Bubbly},          none).neverFollow({10}).bottomBlocked("Morph Ball + Bombs"),
    Row(11, "V",   "H",  "",   "",  "",    {Bubbly},          none).bottomBlocked("Morph Ball + Bombs"),
    Row(12, "V",   "",   "",   "",  "",    {Bubbly},          none).neverFollow({2, 10, 173}).rarity(6),
    Row(13, "H V", "V",  "V",  "W", "",    {Bubbly},          none).powerupBlocked("Morph Ball + Bombs"),
    Row(14, "V",   "H",  "",   "",  "",    {Bubbly},          none),
    Row(15, "H",   "H",  "",   "",  "",    {Techbase},        none).missileDoor(),
    Row(16, "H",   "",   "V",  "",  "",    {Techbase},        none),
    Row(17, "V",   "H",  "",   "W", "",    {Bubbly},          none).bottomBlocked("Morph Ball + Bombs"),
    Row(18, "H",   "V",  "",   "",  "",    {Bubbly},          none),
    Row(19, "H",   "",   "V",  "",  "",    {Bubbly},          none),
    Row(20, "H",   "",   "",   "",  "",    {Bubbly},          none).powerupBlocked("Morph Ball + Bombs"),
    Row(21, "H",   "",   "",   "",  "",    {Bubbly},          none),
    Row(22, "H",   "",   "",   "",  "",    {Bubbly},          none),
    Row(23, "H",   "",   "",   "",  "",    {Bubbly},          none),
    Row(24, "H",   "",   "",   "",  "",    {Bubbly},          none),
    Row(25, "H",   "",   "",   "",  "",    {Techbase},        none).powerupAt(4, 3).neverFollow({6, 27}),
    Row(26, "H",   "",   "",   "",  "",    {Techbase, Brick}, none).neverFollow({27}),
    Row(27, "H",   "V",  "",   "",  "",    {Techbase},        none).powerupBlocked("Morph Ball + Bombs").neverWithPowerup(),
    Row(28, "H",   "",   "V",  "",  "",    {Fuzzy},           none),
    Row(29, "H",   "V",  "",   "",  "",    {Fuzzy},           none),
    Row(30, "H",   "",   "",   "",  "",    {Fuzzy},           none),
    Row(31, "H",   "",   "",   "",  "",    {Fuzzy},           none),
    Row(32, "H",   "",   "H",  "",  "",    {Rocky},           none),
    Row(33, "H",   "V",  "",   "",  "",    {Rocky},           none),
    Row(34, "H",   "",   "V",  "",  "",    {Rocky},           none),
    Row(35, "H",   "",   "",   "",  "",    {Rocky},           none),
    Row(36, "H",   "",   "",   "",  "",    {Rocky},           none),
    Row(37, "H",   "",   "",   "",  "",    {Rocky},           none),
    Row(38, "H",   "",   "",   "",  "",    {Rocky, Techbase}, none).powerupAt(2, 4).neverFollow({6, 27, 29, 37}).leftBlocked("Morph Ball + Bombs").forceDamage(),
    Row(39, "H",   "H",  "",   "",  "",    {Brick},           none),
    Row(40, "H",   "V",  "",   "",  "",    {Brick},           none),
    Row(41, "H",   "",   "",   "",  "",    {Brick},           none),
    Row(42, "H",   "",   "V",  "",  "",    {Brick},           none),
    Row(43, "H",   "",   "",   "",  "",    {Brick},           none),
    Row(44, "H",   "",   "",   "",  "",    {Brick},           none).powerupBlocked("High Jump or Ice Beam"),
    Row(45, "V",   "",   "",   "",  "",    {Bubbly},          none).neverFollow({10, 11}),
    };
}

// The one table without a screen 0, so screen(0) returns null here while the other four areas
// define it. It is also the one that uses "Door A" and "Empty": rows 9 and 12 mirror each other,
// with the door on the left in one and on the right in the other.
std::vector<ScreenDef> ridleyScreens() {
    return {
    //  No. Scroll Left      Right     Top      Bottom Styles    Special  Other keys
    Row( 2, "V",   "",       "",       "W",     "",    {Ridges}, none).elevatorStart(),
    Row( 3, "V",   "H",      "H",      "",      "W",   {Ridges}, none),
    Row( 5, "-",   "",       "",       "",      "",    {},       none), // (empty definition)
    Row( 7, "V",   "H",      "",       "",      "",    {Ridges}, none),
    Row( 8, "V",   "",       "",       "",      "",    {Ridges}, none),
    Row( 9, "-",   "Door A", "W",      "Empty", "W",   {Ridges}, none),
    Row(10, "V",   "",       "H",      "",      "",    {Ridges}, none),
    Row(11, "V",   "",       "",       "",      "",    {Ridges}, none),
    Row(12, "-",   "W",      "Door A", "Empty", "W",   {Ridges}, none),
    Row(13, "-",   "H",      "H",      "W",     "",    {Blocks}, none).missileDoor(),
    Row(14, "H",   "V",      "V",      "",      "",    {Blocks}, none),
    Row(15, "H",   "",       "",       "",      "",    {Ridges}, none).powerupAt(13, 6),
    Row(16, "H",   "",       "H",      "",      "",    {Ridges}, none).missileDoor(),
    Row(17, "H",   "W",      "",       "",      "",    {Ridges}, none).powerupAt(6, 6),
    Row(18, "H",   "H",      "H",      "",      "",    {Ridges}, Boss).missileDoor(),
    Row(19, "H",   "H",      "",       "",      "",    {Ridges}, none),
    Row(20, "H",   "",       "",       "",      "",    {Ridges}, none),
    Row(21, "H",   "",       "V",      "",      "",    {Ridges}, none),
    Row(22, "H",   "V",      "",       "",      "",    {Hive},   none),
    Row(23, "H",   "",       "",       "",      "",    {Hive},   none),
    Row(24, "H",   "",       "",       "",      "",    {Hive},   none),
    Row(25, "H",   "",       "V",      "",      "",    {Hive},   none),
    Row(26, "H",   "",       "",       "",      "",    {Hive},   none),
    Row(27, "H",   "",       "",       "",      "",    {Hive},   none),
    Row(28, "H",   "V",      "",       "",      "",    {Brick},  none),
    Row(29, "H",   "",       "V",      "",      "",    {Brick},  none),
    Row(30, "H",   "",       "",       "",      "",    {Brick},  none).neverFollow({31}),
    Row(31, "H",   "",       "",       "",      "",    {Brick},  none),
    Row(32, "H",   "V",      "",       "",      "",    {Brick},  none),
    Row(33, "H",   "",       "",       "",      "",    {Brick},  none),
    Row(34, "H",   "",       "V",      "",      "",    {Brick},  none),
    Row(35, "H",   "V",      "",       "",      "",    {Ridges}, none),
    Row(36, "H",   "",       "",       "",      "",    {Ridges}, none),
    Row(37, "H",   "V",      "",       "",      "",    {Brick},  none).missileDoor().leftBlocked("Morph Ball + Bombs"),
    Row(38, "H",   "",       "",       "",      "",    {Brick},  none),
    Row(39, "H",   "",       "",       "",      "",    {Hive},   none),
    Row(40, "H",   "W",      "",       "",      "",    {Hive},   none),
    };
}

// No row here has a powerup or a requirement list, so those fields keep their empty defaults. Rows
// 2 to 4 have a special but no style, which shows that an empty style vector does not mark an
// unused screen.
std::vector<ScreenDef> tourianScreens() {
    return {
    //  No. Scroll Left  Right Top  Bottom Styles    Special      Other keys
    Row( 0, "H",   "V",  "V",  "",  "",    {},       none),
    Row( 2, "H",   "",   "H",  "",  "",    {},       MotherBrain),
    Row( 3, "H",   "",   "",   "",  "",    {},       MotherBrain),
    Row( 4, "H",   "V",  "",   "",  "",    {},       MotherBrain),
    Row( 5, "H",   "H",  "",   "",  "",    {Pipes},  none),
    Row( 6, "H",   "",   "",   "",  "",    {Pipes},  none),
    Row( 7, "H",   "",   "",   "",  "",    {Pipes},  none),
    Row( 8, "H",   "",   "",   "",  "",    {Pipes},  none),
    Row( 9, "H",   "",   "H",  "",  "",    {Pipes},  none),
    Row(10, "V",   "H",  "",   "",  "W",   {Blocks}, none).missileDoor(),
    Row(11, "V",   "",   "",   "",  "",    {Blocks}, none).neverFollow({12}),
    Row(12, "V",   "",   "",   "",  "",    {Blocks}, none),
    Row(13, "V",   "H",  "",   "W", "",    {Blocks}, none).missileDoor(),
    Row(14, "V",   "",   "",   "W", "",    {Blocks}, none).start(128),
    Row(15, "V",   "",   "H",  "",  "W",   {Blocks}, none).missileDoor(),
    Row(16, "V",   "",   "",   "",  "",    {Blocks}, none).neverFollow({12}),
    Row(17, "H",   "V",  "",   "",  "",    {Ridges}, none),
    Row(18, "H",   "",   "V",  "",  "",    {Ridges}, none).missileDoor(),
    Row(19, "H",   "",   "",   "",  "",    {Ridges}, none),
    Row(20, "H",   "",   "",   "",  "",    {Ridges}, none),
    };
}

// clang-format on

AreaDef area(AreaId id, int defaultScreen, bool doubleDoors, int itemSpace, bool chozoStatue,
             bool elevatorStart, std::vector<ScreenDef> screens) {
    // Aggregate initialisation, so the values must follow the order in which AreaDef declares its
    // members; screenIndex is left out and starts zeroed. `name` is a view, so the text behind
    // areaName() has to outlive the definition.
    AreaDef def{id,        areaName(id), defaultScreen, doubleDoors,
                itemSpace, chozoStatue,  elevatorStart, std::move(screens)};
    // Must follow the move of the rows into `def`, as it reads def.screens. The index holds
    // positions, not pointers, so it stays right when the AreaDef is copied into the catalogue's
    // vector.
    def.indexScreens();
    return def;
}

// Runs from the initialiser in areaDefs(). The default screen of an area is a number, not a
// position, and each one given here exists in its own table. Since getAreaDef() uses the position
// of a line as the id, a line inserted or moved without the same change in AreaId would hand out
// the wrong area.
std::vector<AreaDef> buildAreaDefs() {
    using enum AreaId;
    // clang-format off
    return {
    //     Area      Default Double Item  Chozo   Elevator
    //               Screen  Doors  Space Statue  Start
    area(Brinstar,   8,      true,  107,  true,   false,   brinstarScreens()),
    area(Kraid,      11,     true,  74,   false,  true,    kraidScreens()),
    area(Norfair,    7,      false, 210,  true,   true,    norfairScreens()),
    area(Ridley,     5,      false, 44,   false,  true,    ridleyScreens()),
    area(Tourian,    0,      false, 0,    false,  true,    tourianScreens()),
    };
    // clang-format on
}

} // namespace

// The names are looked up by enumerator value, so Style::Hive, the fifth enumerator, reads
// names[4]. A new style needs its name at the same position; the array takes its length from the
// list, so the compiler does not notice a missing one. The returned view points at a string
// literal and stays valid for the whole run.
std::string_view styleName(Style s) {
    static constexpr std::string_view names[] = {
        "Brinstart", "Techbase", "Volcanic", "Brick", "Hive",   "Bubble",
        "Ridges",    "Bubbly",   "Fuzzy",    "Rocky", "Blocks", "Pipes",
    };
    return names[static_cast<int>(s)];
}

// Same scheme as styleName(), but the text is not always the enumerator's spelling: FinalGate
// gives "Final Gate" and MotherBrain gives "Mother Brain". The argument must be a real Special, so
// test the optional in ScreenDef before calling.
std::string_view specialName(Special s) {
    static constexpr std::string_view names[] = {
        "Chozo", "Elevator", "Final Gate", "Boss", "Mother Brain", "Currently Broken",
    };
    return names[static_cast<int>(s)];
}

// The pointer leads into `screens`, so it lasts as long as this AreaDef and its vector stay
// unchanged; for catalogue entries that is until the program ends.
const ScreenDef* AreaDef::screen(int number) const {
    // Takes an int so that out-of-range numbers such as -1 or 256 can be turned away here instead
    // of wrapping into a valid byte.
    if (number < 0 || number >= static_cast<int>(screenIndex.size())) return nullptr;
    // Slots count from 1 because 0 marks a missing screen. In Brinstar, number 2 is the second
    // row, so its slot is 2 and the result is &screens[1]; number 1 has slot 0 and gives null.
    const int slot = screenIndex[number];
    return slot == 0 ? nullptr : &screens[slot - 1];
}

// Call it again after changing `screens`, as the stored positions do not follow edits to the
// vector.
void AreaDef::indexScreens() {
    // Clears entries of an earlier run, which could otherwise point at rows that have moved or
    // gone.
    screenIndex.fill(0);
    for (std::size_t i = 0; i < screens.size(); ++i) {
        // "Not greater than the previous" catches duplicates as well as wrong order: 4 after 4
        // throws just as 3 after 4 does. Without this, the later of two equal numbers would
        // silently take over the index entry. The first row has no predecessor and is skipped.
        if (i > 0 && screens[i].number <= screens[i - 1].number)
            throw std::logic_error("screens of " + std::string(name) + " do not ascend at " +
                                   std::to_string(screens[i].number));
        // The position plus one is kept in a byte, so an area may hold at most 255 screens.
        screenIndex[screens[i].number] = static_cast<std::uint8_t>(i + 1);
    }
}

// Built on the first call, and C++ guarantees that concurrent first callers wait for that one
// build. If a table throws, the static stays unset, the exception reaches the caller and the next
// call tries again. Afterwards the vector does not change, so references and pointers into it may
// be kept.
const std::vector<AreaDef>& areaDefs() {
    static const std::vector<AreaDef> defs = buildAreaDefs();
    return defs;
}

// The id must belong to one of the five listed areas, since operator[] does not check its index.
const AreaDef& getAreaDef(AreaId id) {
    // The catalogue lists the areas in the order of AreaId.
    return areaDefs()[static_cast<std::size_t>(id)];
}

} // namespace tessa
