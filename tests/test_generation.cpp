// Whole generated worlds: determinism, and invariants that would catch real faults, over many seeds.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>

#include "engine/BadSeed.h"
#include "engine/ItemTables.h"
#include "image/ItemBytes.h"
#include "run/Run.h"
#include "support/SyntheticRom.h"

using namespace tessa;

namespace {

// Each value is tried over many seeds below, because the map's complexity changes how rooms are
// laid out and thus which invariants come under strain.
const char* complexities[] = {"Very Low", "Low", "Normal", "High", "Very High"};

// One generation attempt together with all it was built from. Members are destroyed in reverse
// order, so game goes before the settings it was constructed with.
struct Generated {
    Settings settings;
    std::unique_ptr<tessa::Run> game;
    // Stays empty when generation succeeds; callers check it before they trust the contents of
    // game.
    std::string failure;
    bool badSeed = false; // failed with the bad-seed type
};

// Builds a fresh run and generates it, turning the two expected exception types into fields so
// that a test can go on to the next seed. The flag string is applied first and the single options
// on top of it. An empty key or complexity leaves that option alone, and value counts only
// together with a key. Other exceptions pass through to the test.
std::unique_ptr<Generated> generate(const std::string& seed, const std::string& flags = "CGIWI",
                                    const std::string& complexity = "", const std::string& key = "",
                                    const Settings::Json& value = nullptr) {
    auto run = std::make_unique<Generated>();
    run->settings.setFlagString(flags);
    if (!key.empty()) run->settings.setConfig(key, value);
    if (!complexity.empty()) run->settings.setConfig("Map Complexity", complexity);
    run->settings.setConfig("Random Seed", seed);
    run->game = std::make_unique<tessa::Run>(run->settings, tessa::testing::makeSyntheticRom(true));
    try {
        // Handlers are tried in order, so BadSeed stands before GenerationError; the other way
        // round a handler for a base type could take it and leave badSeed false.
        run->game->generate();
    } catch (const BadSeed& e) {
        run->failure = e.what();
        run->badSeed = true;
    } catch (const GenerationError& e) {
        run->failure = e.what();
    }
    return run;
}

// Position of a named address in the image's byte vector. Address offsets do not count the 16-byte
// header, so it is added when the image has one. The name must be a known one, since the lookup
// result is dereferenced at once.
long long index(const tessa::Run& game, std::string_view name) {
    return addressOffset(*addressNamed(name)) + (game.image.headered ? 16 : 0);
}

// The bytes the world decides: the map, the five item tables (up to their budget) and the password list.
Bytes worldBytes(const tessa::Run& game) {
    // The parts are appended in one set order and with set lengths, 2437 bytes in all, so two
    // results can be compared as whole vectors.
    Bytes out;
    auto take = [&](std::string_view name, int count) {
        const auto at = game.image.bytes.begin() + index(game, name);
        out.insert(out.end(), at, at + count);
    };
    take("World Map", 1024);
    // 118 bytes are 59 words of two bytes, the most the password list may hold.
    take("Password Items", 118);
    for (const char* area : {"Brinstar", "Norfair", "Kraid", "Ridley", "Tourian"})
        take(std::string(area) + " Item Table", 256);
    // Three bytes at each area's start address also depend on the generated world, so they are
    // part of the comparison.
    for (const char* area : {"Brinstar", "Norfair", "Kraid", "Ridley", "Tourian"})
        take(std::string(area) + " Start", 3);
    return out;
}

// What to subtract from a pointer stored in an area's item table to get an image offset without
// header. For Brinstar, pointer 0xA3E5 gives 0x63E5; for Kraid the negative value adds 0x8000
// instead. An unknown area name throws.
int bankAdjustment(std::string_view area) {
    const std::map<std::string_view, int> adjustments = {
        {"Brinstar", 0x4000}, {"Norfair", 0}, {"Tourian", -0x4000}, {"Kraid", -0x8000}, {"Ridley", -0xC000}};
    return adjustments.at(area);
}

// Checks one successfully generated world, both its object model and the bytes written to the
// image. A failed ASSERT leaves only this function, so the caller still goes on to the next seed.
void checkWorld(const tessa::Run& game, const std::string& seed) {
    // Adds the seed to each failure message below, without which a failure among hundreds of
    // worlds could not be reproduced.
    SCOPED_TRACE("seed " + seed);
    // Every room cell shows a screen.
    for (const auto& room : game.world.rooms)
        for (int i = 0; i < room->length; ++i)
            ASSERT_NE(room->getScreen(i), 0xFF);

    // Powerups: never in the starting room or Tourian; two per room at most, two columns apart,
    // never on a room's end cells outside Chozo rooms; on a "Powerup" screen unless none could pass.
    std::map<const Room*, std::vector<const Spot*>> perRoom;
    for (const auto& spot : game.world.spots) {
        if (spot->kind != SpotKind::Powerup) continue;
        const Room& room = *spot->room;
        perRoom[&room].push_back(spot.get());
        EXPECT_NE(room.area->name, "Tourian");
        EXPECT_FALSE(room.hasSpot(SpotCategory::Start));
        EXPECT_EQ(room.scroll, Scroll::Horizontal);
        // Fatal on purpose, because the next line dereferences the pointer.
        ASSERT_NE(spot->screenDef, nullptr);
        EXPECT_TRUE(spot->screenDef->powerup || spot->screenDef->number == room.area->areaDef->defaultScreen);
        if (room.special == Special::Chozo) {
            EXPECT_TRUE(room.area->name == "Brinstar" || room.area->name == "Norfair");
            EXPECT_EQ(spot->x, room.x + 1);
        } else {
            // Both bounds are strict to leave out the end cells: a room at x = 4 with length 5
            // covers columns 4 to 8 and allows 5 to 7.
            EXPECT_GT(spot->x, room.x);
            EXPECT_LT(spot->x, room.x + room.length - 1);
        }
    }
    for (const auto& [room, spots] : perRoom) {
        ASSERT_LE(spots.size(), 2u);
        if (spots.size() == 2) {
            // Two powerups two columns apart need three inner cells, thus five cells in all. With
            // length 4 only x + 1 and x + 2 are inner, and they are neighbours.
            EXPECT_GT(room->length, 4);
            EXPECT_GE(std::abs(spots[0]->x - spots[1]->x), 2);
        }
    }

    // Brinstar's band of shafts and Tourian's fixed plan.
    const Area& brinstar = *game.world.areas[0];
    // The grid has 32 columns, so the first shaft listed must be near the left edge and the last
    // one near the right edge.
    EXPECT_LE(brinstar.shafts.front()->x, 3);
    EXPECT_GE(brinstar.shafts.back()->x, 29);
    const Area& tourian = *game.world.areas[1];
    // Confirms that index 1 is Tourian before its rooms are compared with the plan.
    ASSERT_EQ(tourian.name, "Tourian");
    const Shaft& entry = *tourian.shafts.front();
    // The plan is measured from the entry shaft's top. With the entry at (10, 3), the first tunnel
    // covers columns 11 to 13 on row 8, the second shaft stands at (14, 8) over rows 8 to 11, and
    // both missile doors are at (14, 10).
    const int x = entry.x, y = entry.y;
    ASSERT_EQ(tourian.tunnels.size(), 3u);
    EXPECT_EQ((std::tuple{tourian.tunnels[0]->x, tourian.tunnels[0]->y, tourian.tunnels[0]->length}),
              (std::tuple{x + 1, y + 5, 3}));
    EXPECT_EQ((std::tuple{tourian.shafts[1]->x, tourian.shafts[1]->y, tourian.shafts[1]->length}),
              (std::tuple{x + 4, y + 5, 4}));
    EXPECT_EQ((std::tuple{tourian.tunnels[2]->x, tourian.tunnels[2]->special}),
              (std::tuple{x - 1, std::optional{Special::MotherBrain}}));
    ASSERT_GE(tourian.missileDoorSpots.size(), 2u); // the plan's two, then those of chosen screens
    for (int i : {0, 1})
        EXPECT_EQ((Cell{tourian.missileDoorSpots[i]->x, tourian.missileDoorSpots[i]->y}),
                  (Cell{x + 4, y + 7}));
    EXPECT_EQ(game.world.getScreen(x + 4, y + 6), 12);

    // Rooms whose screens follow from their role alone.
    for (const auto& room : game.world.rooms) {
        const std::string_view area = room->area->name;
        if (room->special == Special::Boss) {
            EXPECT_EQ(room->getScreen(0), area == "Kraid" ? 29 : 18) << area;
        }
        if (room->special == Special::FinalGate) {
            EXPECT_EQ(room->getScreen(0), 43);
        }
        if (room->special == Special::Chozo) {
            EXPECT_EQ(room->getScreen(0), room->area->areaDef->defaultScreen);
            EXPECT_EQ(room->getScreen(1), area == "Brinstar" ? 10 : 4);
        }
        if (room->special == Special::Elevator && room->elevatorLink) {
            // The destination is looked at first: a lift to Tourian shows 44 whatever area it is
            // in. Only then does the room's own area decide between 28 and 5.
            const int expected = room->elevatorLink->area->name == "Tourian" ? 44
                                 : area == "Brinstar"                        ? 28
                                                                             : 5;
            EXPECT_EQ(room->getScreen(0), expected) << room->elevatorLink->area->name;
            EXPECT_EQ(game.world.getScreen(room->x, room->y + 1), 1) << "the elevator shaft below";
        }
        if (area == "Kraid" && room->isTunnel() && room->scroll == Scroll::Vertical) {
            EXPECT_EQ(room->getScreen(0), 27) << "the gate to Kraid";
        }
    }
    const Spot& start = *brinstar.startingSpot;
    const int startScreen = game.world.getScreen(start.x, start.y);
    EXPECT_TRUE(startScreen == 9 || startScreen == 14 || startScreen == 20 || startScreen == 33)
        << startScreen;

    // Item tables: rows ascend and every next-row pointer lands on the next row's y byte.
    for (const auto& area : game.world.areas) {
        // A set, because the table has one entry per row in ascending order, however many spots
        // share the row and in whatever order they were created.
        std::set<int> rows;
        for (const Spot* s : area->spots)
            if (s->items && !s->items->empty()) rows.insert(s->y);
        long long at = index(game, std::string(area->name) + " Item Table");
        std::vector<int> chain;
        // Follows the chain of rows as stored. The guard ends the walk if a wrong pointer makes a
        // loop; the grid has just 32 rows, so a proper chain ends earlier. An area without items
        // is not followed, and its empty chain matches its empty row set.
        for (int guard = 0; !rows.empty() && guard < 40; ++guard) {
            chain.push_back(game.image.bytes[at]);
            // Next-row pointers are stored low byte first, and 0xFFFF marks the last row.
            int next = game.image.bytes[at + 1] | (game.image.bytes[at + 2] << 8);
            if (next == 0xFFFF) break;
            // The stored pointer is turned back into an image index, with the header added again.
            at = next - bankAdjustment(area->name) + (game.image.headered ? 16 : 0);
        }
        EXPECT_EQ(chain, std::vector<int>(rows.begin(), rows.end())) << area->name;
    }

    // The password list holds the missile doors and the items with codes, area by area.
    std::vector<int> expected;
    for (const auto& area : game.world.areas) {
        // A word holds a code from bit 10 up, x in bits 5 to 9 and y in bits 0 to 4. A missile
        // door has code 10, so one at (5, 6) gives 0x28A6. An area's doors come before its items.
        for (const MissileDoorSpot* d : area->missileDoorSpots)
            expected.push_back((10 << 10) | (d->x << 5) | d->y);
        std::vector<const Spot*> sorted(area->spots.begin(), area->spots.end());
        // Sorts a copy, leaving the world as it was. The sort is stable so that spots with the
        // same offset keep the order of the area's list, which the written words must follow.
        std::stable_sort(sorted.begin(), sorted.end(), [](auto a, auto b) { return a->offset < b->offset; });
        for (const Spot* s : sorted)
            if (s->items)
                for (const Item& item : *s->items)
                    if (auto code = (item.itemSubtype ? passwordBits(*item.itemSubtype) : std::nullopt))
                        expected.push_back((*code << 10) | (s->x << 5) | s->y);
    }
    ASSERT_LE(expected.size(), 59u);
    const long long pw = index(game, "Password Items");
    for (std::size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(game.image.bytes[pw + 2 * i] | (game.image.bytes[pw + 2 * i + 1] << 8), expected[i])
            << "word " << i;
}

} // namespace

TEST(Generation, WorldsHoldTheirInvariantsAtEveryComplexity) {
    tessa::testing::TempWorkDir dir;
    for (const char* complexity : complexities) {
        int succeeded = 0;
        for (int seed = 0; seed < 150; ++seed) {
            auto run = generate(std::to_string(seed), "CGIWI", complexity);
            if (!run->failure.empty()) {
                // rfind with position 0 can match only at the start, so this is a prefix test.
                EXPECT_EQ(run->failure.rfind("Bad seed! ", 0), 0u) << run->failure;
                EXPECT_TRUE(run->badSeed) << "a bad seed is told by its type: " << run->failure;
                continue;
            }
            ++succeeded;
            checkWorld(*run->game, std::to_string(seed));
        }
        // At least 41 of the 150 seeds must produce a world; otherwise the invariants could pass
        // simply because hardly any world was checked.
        EXPECT_GT(succeeded, 40) << complexity;
    }
}

TEST(Generation, SameInputsGiveTheSameImageAndSeedTextsAreExact) {
    tessa::testing::TempWorkDir dir;
    std::map<std::string, Bytes> images;
    // The last "7" repeats the first and is compared with its stored image. The other texts would
    // all read as the number 7, yet count as seeds of their own.
    for (const char* seed : {"7", "007", " 7", "7"}) {
        auto run = generate(seed);
        ASSERT_EQ(run->failure, "") << seed;
        if (images.count(seed)) {
            EXPECT_EQ(images[seed], run->game->image.bytes) << "seed " << seed << " twice";
        }
        images[seed] = run->game->image.bytes;
    }
    // Only the world's bytes are compared here, so a difference elsewhere in the image cannot make
    // these checks pass.
    EXPECT_NE(worldBytes(*generate("7")->game), worldBytes(*generate("007")->game));
    EXPECT_NE(worldBytes(*generate("7")->game), worldBytes(*generate(" 7")->game));
    EXPECT_NE(worldBytes(*generate("007")->game), worldBytes(*generate(" 7")->game));
}

TEST(Generation, OptionsAfterGenerationNeverChangeTheWorld) {
    tessa::testing::TempWorkDir dir;
    using Json = Settings::Json;
    const std::vector<std::pair<std::string, Json>> changes = {
        {"Randomize Palettes", false}, {"Minimalist Status Bar", false}, {"No Powerup Delay", false},
        {"Ice Overrides Wave", false}, {"Game Boy Style Reset", false},  {"Spoiler Map", "None"},
        {"Damage Multiplier", "0.5x"}, {"Recovery Multiplier", "1x"},    {"Starting Health", "30"},
    };
    for (const char* seed : {"7", "12"}) {
        auto reference = generate(seed);
        ASSERT_EQ(reference->failure, "");
        for (const auto& [key, value] : changes) {
            // One option is changed per run, so a difference points to the key named in the
            // message.
            auto run = generate(seed, "CGIWI", "", key, value);
            ASSERT_EQ(run->failure, "") << key;
            EXPECT_EQ(worldBytes(*run->game), worldBytes(*reference->game)) << key;
        }
        auto other = generate(seed, "CGIWI", "Low");
        // The counterpart: complexity does have to change the world, which shows that worldBytes
        // can tell worlds apart. A run that failed also counts, and its bytes are then not read.
        EXPECT_TRUE(!other->failure.empty() || worldBytes(*other->game) != worldBytes(*reference->game));
    }
}
