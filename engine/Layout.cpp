// The layout of the five areas on the 32 x 32 grid. Every draw here is in a fixed order: moving one
// changes every world after it.
#include "engine/Layout.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

#include "base/Errors.h"
#include "engine/BadSeed.h"
#include "engine/ShaftCrawl.h"

namespace tessa {

namespace {

int roundHalfEven(double v) {
    return static_cast<int>(std::nearbyint(v));
}

// Takes values from a shuffled list without replacement. The list must not be empty.
template <class T> T popBack(std::vector<T>& list) {
    T v = list.back();
    list.pop_back();
    return v;
}

// Links two shafts with one tunnel, in either order of x. A given joinRow is used as it stands;
// otherwise the row is drawn from those both shafts cover, less margin rows at each end.
void joinShafts(Shaft* first, Shaft* second, std::optional<int> joinRow, int margin = 1) {
    World& world = *first->world;
    if (first->x > second->x) std::swap(first, second);
    int row;
    if (joinRow) {
        row = *joinRow;
    } else {
        int minY = std::max(first->y, second->y) + margin;
        int maxY = std::min(first->y + first->length - 1, second->y + second->length - 1) - margin;
        // With at most one row to choose from nothing is drawn, so the random sequence does not
        // advance here.
        if (minY >= maxY) {
            row = minY;
        } else {
            row = world.random.randomInt(minY, maxY);
            if (!first->area->doubleDoors) {
                const int drawn = row;
                // Steps down from the drawn row and wraps at maxY until neither shaft has a link
                // there. With rows 3 to 6 and 5 drawn it tries 5, 6, 3, 4; coming back to 5 means
                // that no row is free.
                while (first->checkYLink(row) || second->checkYLink(row)) {
                    row = row + 1 > maxY ? minY : row + 1;
                    if (row == drawn) {
                        throw BadSeed(SeedFault::CrampedTunnels, {std::string(first->area->name)});
                    }
                }
            }
        }
    }
    // The tunnel fills the columns strictly between the shafts: shafts at 4 and 9 give a start at
    // 5 and a length of 4.
    Tunnel& tunnel = Tunnel::make(*first->area, first->x + 1, row, second->x - first->x - 1);
    tunnel.linkRoom(*first);
    tunnel.linkRoom(*second);
}

// Lays shafts from left to right inside the box, joining each to the one before it, then puts the
// starting spot in the first tunnel of at least three screens.
Area& generateBoxArea(World& world, AreaId id, int x, int y, int width, int height, int mapCom) {
    Area& area = Area::make(world, id);
    Random& random = world.random;
    const int maxShaftGap = 9;
    int shaftX = random.randomInt(0, static_cast<int>(std::floor(width * 0.1)));
    while (shaftX <= width) {
        int shaftLength = height <= 4 ? 4 : random.randomInt(4, height);
        int minY = 0, maxY = height - shaftLength;
        if (!area.shafts.empty()) {
            const Shaft* p = area.shafts.back();
            // Keeps at least three rows in common with the previous shaft, so that the margin of 1
            // in joinShafts still leaves a row. With y 0, a previous shaft on rows 0 to 3 and a
            // new length of 4, the new top can be at most 4 - 3 = 1, which shares rows 1 to 3.
            minY = std::max(minY, p->y - y - shaftLength + 3);
            maxY = std::min(maxY, p->y + p->length - y - 3);
        }
        int shaftY = minY >= maxY ? minY : random.randomInt(minY, maxY);
        Shaft::make(area, x + shaftX, y + shaftY, shaftLength);
        if (area.shafts.size() >= 2)
            joinShafts(area.shafts[area.shafts.size() - 2], area.shafts.back(), std::nullopt, 1);
        // A higher complexity allows closer shafts, but the lower bound of 2 keeps a column
        // between them for the tunnel.
        int newShaftX = shaftX + random.randomInt(std::max(5 - mapCom, 2), maxShaftGap);
        // A step past the box is pulled back to one last shaft if more than two columns remain:
        // with width 31, 27 + 6 = 33 becomes 30. From column 29 on, the overshoot stands and ends
        // the loop.
        if (newShaftX > width && shaftX < width - 2) newShaftX = width - 1;
        shaftX = newShaftX;
    }
    for (Tunnel* tunnel : area.tunnels) {
        if (tunnel->length >= 3) {
            StartingSpot::make(*tunnel);
            return area;
        }
    }
    // Every gap was too narrow for a tunnel of three screens: the walk would have nowhere to start.
    throw BadSeed(SeedFault::NoRoomToSpawn, {"the starting point"});
}

// Starts an area with a single shaft two rows below the parent's entrance elevator. The parent
// must already have its "... Entrance" elevator, so the branch that makes it comes first.
Area& generateShaftStart(World& world, Area& parent, AreaId id, int length) {
    ElevatorSpot* e = parent.elevator(std::string(areaName(id)) + " Entrance");
    const int cx = e->x, cy = e->y + 2;
    Area& area = Area::make(world, id);
    if (!world.checkIfEmpty(cx, cy, 1, length))
        throw BadSeed(SeedFault::NoElevatorSpace, {std::string(area.name)});
    Shaft& shaft = Shaft::make(area, cx, cy, length);
    shaft.elevatorStart = true;
    // Ties the two areas together: the room check reads this link to let the player ride between
    // the first cells of both rooms.
    e->room->elevatorLink = &shaft;
    StartingSpot::make(shaft);
    return area;
}

Tunnel& requireTunnel(Tunnel* tunnel) {
    // Tourian's plan always fits below Brinstar; a miss here would be a fault in the layout itself.
    if (!tunnel) throw BadSeed(SeedFault::NoElevatorSpace, {"Tourian"});
    return *tunnel;
}

// Builds a fixed plan relative to the top cell (x, y) of the entrance shaft, with no draw of its
// own. The path goes down to row y + 5, right through three screens to the shaft at x + 4, down to
// row y + 7, then back left through two screens and the three boss screens to the escape shaft at
// x - 2.
Area& generateTourian(World& world, Area& brinstar) {
    Area& area = generateShaftStart(world, brinstar, AreaId::Tourian, 6);
    Shaft& start = *area.shafts.front();
    const int x = start.x, y = start.y;

    Spot::make(area, {x, y + 5}).addItem(ItemType::Door, "10 Missile Door Right");
    Tunnel& upper = requireTunnel(start.addTunnel(3, y + 5));
    Spot::make(area, {x + 1, y + 5}).addItem(ItemType::Rinka);
    Shaft& right = Shaft::make(area, x + 4, y + 5, 4);
    right.linkRoom(upper);
    Spot& pipe = Spot::make(area, {x + 4, y + 6});
    pipe.screenOverride = 12;
    pipe.addItem(ItemType::Rinka, std::nullopt, 1);
    // Cell 2 of the right shaft is row y + 7, where the lower tunnel leaves it.
    MissileDoorSpot::make(right, 2);
    Tunnel& lower = requireTunnel(right.addTunnel(-2, y + 7));
    Spot::make(area, {x + 2, y + 7}).addItem(ItemType::Door, "Final Boss Door Left");
    MissileDoorSpot::make(lower, 2); // past the tunnel's end: the right shaft's cell again
    Tunnel& boss = requireTunnel(lower.addTunnel(-3));
    boss.special = Special::MotherBrain;

    // The boss tunnel covers columns x - 1 to x + 1. The player enters it from the right, so the
    // Zebetites count up towards the left, each with a slot one below its number.
    Spot& left = Spot::make(area, {x - 1, y + 7});
    left.addItem(ItemType::MotherBrain);
    left.addItem(ItemType::Zebetite, "Zebetite 5", 4);
    left.addItem(ItemType::Turret, std::nullopt, 0, std::pair{9, 4});
    left.addItem(ItemType::Turret, std::nullopt, 1, std::pair{11, 4});
    left.addItem(ItemType::Turret, std::nullopt, 2, std::pair{14, 3});
    left.addItem(ItemType::Rinka, std::nullopt, 1);

    auto addTurrets = [](Spot& spot) {
        spot.addItem(ItemType::Turret, std::nullopt, 0, std::pair{1, 4});
        spot.addItem(ItemType::Turret, std::nullopt, 1, std::pair{3, 4});
        spot.addItem(ItemType::Turret, std::nullopt, 2, std::pair{6, 3});
        spot.addItem(ItemType::Turret, std::nullopt, 0, std::pair{9, 4});
        spot.addItem(ItemType::Turret, std::nullopt, 1, std::pair{11, 4});
        spot.addItem(ItemType::Turret, std::nullopt, 3, std::pair{14, 3});
        spot.addItem(ItemType::Rinka, std::nullopt, 0);
    };
    Spot& middle = Spot::make(area, {x, y + 7});
    middle.addItem(ItemType::Zebetite, "Zebetite 4", 3);
    middle.addItem(ItemType::Zebetite, "Zebetite 3", 2);
    addTurrets(middle);
    Spot& rightSpot = Spot::make(area, {x + 1, y + 7});
    rightSpot.addItem(ItemType::Zebetite, "Zebetite 2", 1);
    rightSpot.addItem(ItemType::Zebetite, "Zebetite 1", 0);
    rightSpot.addItem(ItemType::Door, "Final Boss Door Right");
    addTurrets(rightSpot);

    // Eight screens reach from row y down to y + 7, the row of the boss tunnel whose left end this
    // shaft adjoins.
    Shaft& escape = Shaft::make(area, x - 2, y, 8);
    escape.linkRoom(boss);
    Spot::make(area, {x - 2, y + 7}).addItem(ItemType::Door, "Final Boss Door Right");
    ElevatorSpot::make(escape, "Finish Game");
    return area;
}

// Two rooms' rectangles sharing a cell, or an elevator's shaft cell under a room, would give a broken
// map; such placements are never tested while they are made, so the finished layout is checked.
void checkOverlaps(const World& world) {
    for (int cell = 0; cell < 1024; ++cell)
        if (world.roomCover[cell] > 1) throw BadSeed(SeedFault::RoomsOverlap);
    // Such a cell can lie off the grid, so its bounds are tested before its offset is used as an
    // index.
    for (const auto& spot : world.spots)
        if (spot->kind == SpotKind::ElevatorShaft && spot->x >= 0 && spot->x < 32 && spot->y >= 0 &&
            spot->y < 32 && world.roomCover[spot->offset] > 0)
            throw BadSeed(SeedFault::RoomsOverlap);
}

} // namespace

// ---- Shaft operations --------------------------------------------------------------------------

Shaft* generateShaft(Shaft& from, int shortest, int smallestAccepted) {
    // The callback turns a candidate down with false and returns true once a shaft is made. The
    // new shaft copies the top row and length of the old one, so the candidate's row is common to
    // both and joinShafts needs no draw. The result is null when no candidate fits.
    Shaft* made = nullptr;
    crawlShaft(from, shortest, 8, [&](const Candidate& c) {
        if (std::abs(c.distance) < smallestAccepted) return false;
        // The candidate speaks for one row; the new shaft needs its whole column free.
        if (!from.world->checkIfEmpty(from.x + c.distance, from.y, 1, from.length)) return false;
        made = &Shaft::make(*from.area, from.x + c.distance, from.y, from.length);
        joinShafts(made, &from, c.row);
        return true;
    });
    return made;
}

Tunnel* generateBranch(Shaft& from) {
    Tunnel* made = nullptr;
    crawlShaft(from, 2, 8, [&](const Candidate& c) {
        if (std::abs(c.distance) <= 2) return false;
        Tunnel* tunnel = from.addTunnel(c.distance, c.row);
        if (!tunnel) return false;
        const int r = c.row;
        // Drawn for each tunnel made, even if no room lies beyond it, so moving it behind the
        // neighbour test would shift the later draws.
        double v = from.world->random.randomUnit();
        // Three times in four the far end may also open into a shaft beyond, turning a dead end
        // into a loop. The row must be neither the first nor the last of that shaft: one on rows 4
        // to 8 accepts 5 to 7. Without double doors the row must also be unlinked there.
        if (v > 0.25) {
            Room* beyond = c.distance < 0 ? tunnel->getAdjacent(0, Dir::Left)
                                          : tunnel->getAdjacent(tunnel->length - 1, Dir::Right);
            if (beyond && beyond->area == tunnel->area && beyond->scroll == Scroll::Vertical &&
                r > beyond->y && beyond->y + beyond->length > r + 1 &&
                (from.area->doubleDoors || !beyond->checkYLink(r)))
                tunnel->linkRoom(*beyond);
        }
        made = tunnel;
        return true;
    });
    return made;
}

// Lengthens the shaft, never shortens it, until it ends one row below the elevator's row: top 2
// and row 8 need 8 - 2 + 2 = 8 screens, rows 2 to 9.
void branchElevator(Shaft& shaft, std::string_view elevator, int row) {
    shaft.setLength(std::max(shaft.length, row - shaft.y + 2));
    shaft.connectElevator(elevator, 1, row);
}

// Adds a two-screen tunnel to the left, then a one-screen gate that carries the elevator. The
// length is set first because the layout passes the row just below Brinstar's box, which the shaft
// does not reach yet.
void branchTourianElevator(Shaft& shaft, int row) {
    shaft.setLength(row - shaft.y + 2);
    Tunnel* tunnel = shaft.addTunnel(-2, row);
    Tunnel* gate = tunnel ? tunnel->addTunnel(-1) : nullptr;
    // With a shallow Brinstar the neighbouring shaft can stand in the way of the entrance.
    if (!tunnel || !gate) throw BadSeed(SeedFault::NoElevatorSpace, {"Tourian"});
    tunnel->style = Style::Brinstart;
    gate->special = Special::FinalGate;
    gate->connectElevator("Tourian Entrance", -1);
}

// ---- Area operations ---------------------------------------------------------------------------

std::vector<Shaft*> getShuffledShafts(Area& area) {
    // Shuffles a copy: the layout picks shafts by index and generateKraid takes the last one, so
    // the area's own order must stay. Each call uses up draws, even if nothing is built
    // afterwards.
    std::vector<Shaft*> copy = area.shafts;
    area.world->random.shuffle(copy);
    return copy;
}

Shaft* getNearestShaft(const Area& area, int column) {
    Shaft* best = nullptr;
    int bestDistance = 20;
    for (Shaft* shaft : area.shafts) {
        int distance = std::abs(shaft->x - column);
        if (distance < bestDistance) {
            best = shaft;
            bestDistance = distance;
        }
    }
    return best;
}

// Tries the shafts in random order and stops at the first that yields a new one; null means that
// none had room.
Shaft* generateShaft(Area& area, int shortest, int smallestAccepted) {
    for (Shaft* shaft : getShuffledShafts(area))
        if (Shaft* made = generateShaft(*shaft, shortest, smallestAccepted)) return made;
    return nullptr;
}

// The given limits bind the first shaft alone; later ones may stand as close as distance 2. A
// failed attempt is ignored, so count is an upper bound.
void generateShafts(Area& area, int count, int shortest, int smallestAccepted) {
    for (int i = 0; i < count; ++i) {
        if (i == 0)
            generateShaft(area, shortest, smallestAccepted);
        else
            generateShaft(area, 2, 1);
    }
}

Tunnel* generateBranch(Area& area) {
    for (Shaft* shaft : getShuffledShafts(area))
        if (Tunnel* made = generateBranch(*shaft)) return made;
    return nullptr;
}

// Also an upper bound: an attempt that finds no room adds nothing.
void generateBranches(Area& area, int count) {
    for (int i = 0; i < count; ++i)
        generateBranch(area);
}

// Places the boss room to the left of a shaft, as a chain of a two-screen tunnel, a one-screen
// gate and the room itself. From a shaft at column 12 these take columns 10 to 11, 9 and 8.
Tunnel* generateKraid(Area& area, bool secondAttempt) {
    for (Shaft* shaft : getShuffledShafts(area)) {
        Tunnel* kraidTunnel = nullptr;
        crawlShaft(*shaft, 2, 8, [&](const Candidate& c) {
            // Negative distances lie to the left. The chain takes four columns, so five or more
            // are asked for.
            if (c.distance > -5) return false;
            kraidTunnel = shaft->addTunnel(-2, c.row);
            Tunnel* gate = kraidTunnel->addTunnel(-1);
            gate->scroll = Scroll::Vertical;
            Tunnel* kraidRoom = gate->addTunnel(-1);
            kraidRoom->special = Special::Boss;
            MissileDoorSpot::make(*kraidRoom, 0);
            return true;
        });
        if (kraidTunnel) return kraidTunnel;
    }
    // The first failure lengthens the area's last shaft by four rows and tries once more with a
    // fresh shuffle. The added rows are not tested here; checkOverlaps judges them at the end.
    if (secondAttempt) throw BadSeed(SeedFault::NoRoomToSpawn, {"Kraid's boss room"});
    Shaft* last = area.shafts.back();
    last->setLength(last->length + 4);
    return generateKraid(area, true);
}

// Like generateKraid, but on either side and without a second attempt. Tunnel, boss room and end
// tunnel take 2 + 1 + 2 = 5 columns, so a distance of at least 6 is required.
Tunnel* generateRidley(Area& area) {
    for (Shaft* shaft : getShuffledShafts(area)) {
        Tunnel* ridleyTunnel = nullptr;
        crawlShaft(*shaft, 2, 8, [&](const Candidate& c) {
            if (std::abs(c.distance) < 6) return false;
            const int sign = c.distance > 0 ? 1 : -1;
            ridleyTunnel = shaft->addTunnel(2 * sign, c.row);
            // Cells count from the left, so on both sides the door lands just left of the boss
            // room: on the right that is the near tunnel's second cell, on the left the end
            // tunnel's.
            if (sign > 0) MissileDoorSpot::make(*ridleyTunnel, 1);
            Tunnel* ridleyRoom = ridleyTunnel->addTunnel(sign);
            ridleyRoom->special = Special::Boss;
            Tunnel* ridleyEnd = ridleyRoom->addTunnel(2 * sign);
            if (sign < 0) MissileDoorSpot::make(*ridleyEnd, 1);
            return true;
        });
        if (ridleyTunnel) return ridleyTunnel;
    }
    throw BadSeed(SeedFault::NoRoomToSpawn, {"Ridley's boss room"});
}

void truncateShafts(Area& area) {
    for (Shaft* shaft : area.shafts) {
        int low = shaft->y + 1;
        for (const Room* linked : shaft->linkedRooms)
            low = std::max(low, linked->y);
        // Leaves one row below the lowest link and never lengthens: top 2, length 9 and lowest
        // link on row 6 give 6 - 2 + 2 = 6 screens, rows 2 to 7.
        shaft->setLength(std::min(shaft->length, std::max(low - shaft->y + 2, 3)));
    }
}

// ---- The whole map -----------------------------------------------------------------------------

Area& generateLayout(World& world, int mapCom) {
    Random& random = world.random;
    // Four areas each take a different extra height from this list, so one tall area means that
    // the others are lower.
    std::vector<int> heights = {0, 1, 2, 3};
    random.shuffle(heights);
    std::vector<int> uniformCounts = {0, 0, 1, 1, 2, 2, 3, 3};
    random.shuffle(uniformCounts);

    const int brinstarHeight = 3 + popBack(heights) + mapCom;
    Area& brinstar = generateBoxArea(world, AreaId::Brinstar, 0, 0, 31, brinstarHeight, mapCom);

    auto shaftAt = [&](int index) -> Shaft& {
        const int n = static_cast<int>(brinstar.shafts.size());
        return *brinstar.shafts[static_cast<std::size_t>(index < 0 ? index + n : index)];
    };
    // Brinstar's columns run from 0 to 31, none 20 or more from column 16, so a shaft is always
    // found.
    Shaft* nearest = getNearestShaft(brinstar, 16);
    const int nearestIndex = static_cast<int>(
        std::find(brinstar.shafts.begin(), brinstar.shafts.end(), nearest) - brinstar.shafts.begin());
    // Tourian hangs from either the most central shaft or the last one (-1); the other stays in
    // the list for the next elevators.
    std::vector<int> xList = {nearestIndex, -1};
    random.shuffle(xList);
    branchTourianElevator(shaftAt(popBack(xList)), brinstarHeight);
    generateTourian(world, brinstar);
    // The next elevators branch to the right, and a shaft on column 31 has no column there, so the
    // one before it stands in.
    if (xList[0] == -1 && brinstar.shafts.back()->x >= 31) xList[0] = -2;
    xList.push_back(0);
    random.shuffle(xList);
    branchElevator(shaftAt(popBack(xList)), "Kraid Entrance", brinstarHeight + 1);
    branchElevator(shaftAt(popBack(xList)), "Norfair Entrance", brinstarHeight + 1);

    const int kraidHeight = 4 + popBack(heights) + 2 * mapCom;
    Area& kraid = generateShaftStart(world, brinstar, AreaId::Kraid, kraidHeight);
    const int norfairHeight = 4 + popBack(heights) + mapCom;
    Area& norfair = generateShaftStart(world, brinstar, AreaId::Norfair, norfairHeight);
    generateShafts(norfair, 1 + roundHalfEven(popBack(uniformCounts) * 0.5), 2, 5);

    Shaft* d = random.choose(norfair.shafts);
    branchElevator(*d, "Ridley Entrance", d->y + d->length + 1);
    // Keeps Ridley on the grid. With Brinstar 5 and Norfair 6 high, elevators on rows 6 and 15
    // start Norfair at 8 and Ridley at 17; the cap of 26 - 5 - 6 = 15 screens then ends on row 31.
    const int ridleyHeight = std::min(4 + popBack(heights) + mapCom, 26 - brinstarHeight - norfairHeight);
    Area& ridley = generateShaftStart(world, norfair, AreaId::Ridley, ridleyHeight);
    generateShafts(ridley, roundHalfEven((popBack(uniformCounts) + mapCom) * 0.5), 2, 5);
    generateRidley(ridley);

    // Shafts come before the boss room, which needs one to hang from, and both come before the
    // branches, which could take up the free columns it needs.
    generateShafts(kraid, 1 + roundHalfEven(popBack(uniformCounts) * 0.5), 2, 5);
    generateKraid(kraid);

    const int m = mapCom;
    int u = popBack(uniformCounts);
    // With complexity 1 and a count of 2 this asks for 2 + 5 + 2 = 9 branches.
    generateBranches(brinstar, u * m + 5 * m + 2);
    u = popBack(uniformCounts);
    generateBranches(norfair, u * m + 2 + 2 * m);
    u = popBack(uniformCounts);
    generateBranches(kraid, u * m + 1 + 2 * m);
    u = popBack(uniformCounts);
    generateBranches(ridley, u * m + 2 * m + 2);

    // Only now are all links known; cutting earlier would take away rows that branches could still
    // use.
    for (Area* area : {&brinstar, &norfair, &kraid, &ridley})
        truncateShafts(*area);
    checkOverlaps(world);

    return brinstar;
}

} // namespace tessa
