// Walks a finished world as a player can: through doors that open with what has been picked up,
// past the screens' requirement lists, and by elevator. What it cannot reach tells whether the game
// can be finished, and the order in which it reaches things is the playthrough.
#include "engine/Solver.h"

#include <algorithm>
#include <array>
#include <deque>
#include <optional>
#include <tuple>

#include "base/Errors.h"
#include "engine/BadSeed.h"
#include "engine/Doors.h"
#include "engine/GenerateWorld.h"
#include "engine/WorldCells.h"

namespace tessa {

namespace {

constexpr int gridCells = 1024;

struct Inventory {
    PowerupSet have = 0;
    int missilePickups = 0;
};

bool opens(DoorKind door, const Inventory& inv) {
    return door == DoorKind::Blue || (door == DoorKind::Red && inv.missilePickups >= 1) ||
           (door == DoorKind::TenMissile && inv.missilePickups >= 2);
}

bool met(const Inventory& inv, const ReqList& reqs) {
    return reqs.empty() || reqCheck(inv.have, reqs);
}

const ReqList& sideList(const ScreenDef& sd, Dir side) {
    switch (side) {
    case Dir::Left:
        return sd.leftBlocked;
    case Dir::Right:
        return sd.rightBlocked;
    case Dir::Top:
        return sd.topBlocked;
    case Dir::Bottom:
        return sd.bottomBlocked;
    }
    return sd.topBlocked;
}

Dir opposite(Dir side) {
    switch (side) {
    case Dir::Left:
        return Dir::Right;
    case Dir::Right:
        return Dir::Left;
    case Dir::Top:
        return Dir::Bottom;
    case Dir::Bottom:
        return Dir::Top;
    }
    return side;
}

std::string_view sideName(Dir side) {
    static constexpr std::string_view names[] = {"left", "right", "top", "bottom"};
    return names[static_cast<int>(side)];
}

// "Morph Ball + Bombs or Ice Beam", names in the powerups' own order.
std::string reqText(const ReqList& reqs) {
    std::string out;
    for (std::size_t a = 0; a < reqs.size(); ++a) {
        if (a) out += " or ";
        bool first = true;
        auto add = [&](std::string_view name) {
            if (!first) out += " + ";
            out += name;
            first = false;
        };
        for (int p = 0; p < powerupCount; ++p)
            if (reqs[a] & bit(static_cast<Powerup>(p))) add(powerupNames[static_cast<std::size_t>(p)]);
        if (reqs[a] & unmatchableHighJump) add("High Jump");
    }
    return out;
}

PowerupSet reqNames(const ReqList& reqs) {
    PowerupSet all = 0;
    for (PowerupSet alternative : reqs)
        all |= alternative;
    return all;
}

// Something shut on the way, and what it takes.
struct Block {
    std::string what; // "the red door of Kraid (6,14)"
    std::string need; // "Missiles"
    PowerupSet needs; // the names `need` mentions
    bool door = false;
};

struct CellInfo {
    const Room* room = nullptr;
    const ScreenDef* sd = nullptr;
    std::array<std::optional<DoorKind>, 2> doors; // left, right
};

struct Edge {
    int from, to;
    std::optional<Dir> side; // the side of `from` crossed; none for an elevator ride
};

// A required place: a boss room or the elevator to Tourian.
struct Place {
    std::string name;
    std::vector<int> cells;
    std::optional<std::size_t> sphere;
};

class Model {
  public:
    Model(const World& world, SolverOptions options) : game_(world), options_(options) {
        const WorldCells shown(world);
        for (std::size_t c = 0; c < gridCells; ++c)
            cells_[c] = {shown.room[c], shown.room[c] ? shown.def[c] : nullptr, shown.doors[c]};
        buildEdges();
    }

    const CellInfo& cell(int c) const { return cells_[static_cast<std::size_t>(c)]; }
    const std::vector<Edge>& edges() const { return edges_; }
    // Edges leaving cell c: edges()[firstEdge(c)] up to edges()[firstEdge(c + 1)].
    int firstEdge(int c) const { return firstEdge_[static_cast<std::size_t>(c)]; }

    std::string describe(int c) const {
        return std::string(cell(c).room->area->name) + " (" + std::to_string(c % 32) + "," +
               std::to_string(c / 32) + ")";
    }

    bool passes(const Edge& e, const Inventory& inv) const {
        const CellInfo& from = cell(e.from);
        const CellInfo& to = cell(e.to);
        if (e.side) {
            const Dir side = *e.side;
            if (options_.doorRule && (side == Dir::Left || side == Dir::Right))
                if (const auto door = from.doors[side == Dir::Left ? 0 : 1]; door && !opens(*door, inv))
                    return false;
            if (from.sd && !met(inv, sideList(*from.sd, side))) return false;
            if (to.sd && !met(inv, sideList(*to.sd, opposite(side)))) return false;
        }
        return !to.sd || (met(inv, to.sd->reachWith) && met(inv, to.sd->powerupBlocked));
    }

    // The first thing on the edge that stays shut with `inv`, in the order `passes` tests them.
    std::optional<Block> block(const Edge& e, const Inventory& inv) const {
        const CellInfo& from = cell(e.from);
        const CellInfo& to = cell(e.to);
        auto reqBlock = [&](std::string what, const ReqList& reqs) -> std::optional<Block> {
            return Block{std::move(what), reqText(reqs), reqNames(reqs)};
        };
        if (e.side) {
            const Dir side = *e.side;
            if (options_.doorRule && (side == Dir::Left || side == Dir::Right)) {
                if (const auto door = from.doors[side == Dir::Left ? 0 : 1]) {
                    if (!opens(*door, inv)) {
                        return Block{"the " + std::string(doorKindName(*door)) + " door of " +
                                         describe(e.from),
                                     *door == DoorKind::Red ? "Missiles" : "two Missiles pickups",
                                     bit(Powerup::Missiles), true};
                    }
                }
            }
            if (from.sd && !met(inv, sideList(*from.sd, side)))
                return reqBlock("the " + std::string(sideName(side)) + " side of " + describe(e.from),
                                sideList(*from.sd, side));
            if (to.sd && !met(inv, sideList(*to.sd, opposite(side))))
                return reqBlock("the " + std::string(sideName(opposite(side))) + " side of " + describe(e.to),
                                sideList(*to.sd, opposite(side)));
        }
        if (to.sd && !met(inv, to.sd->reachWith))
            return reqBlock("the way into " + describe(e.to), to.sd->reachWith);
        if (to.sd && !met(inv, to.sd->powerupBlocked))
            return reqBlock("the way into " + describe(e.to), to.sd->powerupBlocked);
        return std::nullopt;
    }

    // The powerup's own "Blocked" list at its cell.
    const ReqList* pickupList(int c) const {
        const ScreenDef* sd = cell(c).sd;
        if (!sd || !sd->powerup || sd->powerup->blocked.empty()) return nullptr;
        return &sd->powerup->blocked;
    }
    std::optional<Block> pickupBlock(int c, const Inventory& inv) const {
        const ReqList* reqs = pickupList(c);
        if (!reqs || met(inv, *reqs)) return std::nullopt;
        return Block{"the powerup at " + describe(c), reqText(*reqs), reqNames(*reqs)};
    }

  private:
    static bool inGrid(int x, int y) { return x >= 0 && x < 32 && y >= 0 && y < 32; }

    int cellOf(const Room& room, int i) const {
        return (room.y + i * room.strideY) * 32 + room.x + i * room.strideX;
    }

    bool owned(int x, int y) const {
        return inGrid(x, y) && cells_[static_cast<std::size_t>(y * 32 + x)].room;
    }

    void buildEdges() {
        std::vector<Edge> all;
        for (const auto& owner : game_.rooms) {
            const Room& room = *owner;
            const bool vertical = room.strideY != 0;
            for (int i = 0; i < room.length; ++i) {
                const int x = room.x + i * room.strideX, y = room.y + i * room.strideY;
                if (!owned(x, y) || cell(y * 32 + x).room != &room) continue;
                const int c = y * 32 + x;
                if (i + 1 < room.length) {
                    const int nx = x + room.strideX, ny = y + room.strideY;
                    if (owned(nx, ny) && cell(ny * 32 + nx).room == &room) {
                        all.push_back({c, ny * 32 + nx, vertical ? Dir::Bottom : Dir::Right});
                        all.push_back({ny * 32 + nx, c, vertical ? Dir::Top : Dir::Left});
                    }
                }
                for (Dir side : {Dir::Left, Dir::Right}) {
                    const int nx = x + (side == Dir::Left ? -1 : 1);
                    if (!owned(nx, y)) continue;
                    const Room* other = cell(y * 32 + nx).room;
                    if (other == &room || std::find(room.linkedRooms.begin(), room.linkedRooms.end(),
                                                    other) == room.linkedRooms.end())
                        continue;
                    all.push_back({c, y * 32 + nx, side});
                }
            }
            if (const Room* below = room.elevatorLink) {
                const int top = cellOf(*below, 0), ride = cellOf(room, 0);
                if (owned(ride % 32, ride / 32) && owned(top % 32, top / 32)) {
                    all.push_back({ride, top, std::nullopt});
                    all.push_back({top, ride, std::nullopt});
                }
            }
        }
        // Grouped by the cell they leave, keeping their order within each cell.
        firstEdge_.assign(gridCells + 1, 0);
        for (const Edge& e : all)
            ++firstEdge_[static_cast<std::size_t>(e.from) + 1];
        for (std::size_t c = 0; c < gridCells; ++c)
            firstEdge_[c + 1] += firstEdge_[c];
        std::vector<int> next(firstEdge_.begin(), firstEdge_.end() - 1);
        edges_.resize(all.size());
        for (const Edge& e : all)
            edges_[static_cast<std::size_t>(next[static_cast<std::size_t>(e.from)]++)] = e;
    }

    const World& game_;
    SolverOptions options_;
    std::array<CellInfo, gridCells> cells_{};
    std::vector<Edge> edges_;
    std::vector<int> firstEdge_;
};

// What the player can reach, grown sphere by sphere: a way shut once is tried again only when the
// player holds more.
class Reach {
  public:
    Reach(const Model& model, int start) : model_(model) {
        cells[static_cast<std::size_t>(start)] = 1;
        queue_.push_back(start);
    }

    // Goes as far as `inv` allows. Cells first reached through a way that was shut before remember it.
    void grow(const Inventory& inv) {
        std::vector<int> stillShut;
        for (int k : shut_) {
            const Edge& e = model_.edges()[static_cast<std::size_t>(k)];
            if (cells[static_cast<std::size_t>(e.to)]) continue;
            if (!model_.passes(e, inv)) {
                stillShut.push_back(k);
                continue;
            }
            cells[static_cast<std::size_t>(e.to)] = 1;
            opener[static_cast<std::size_t>(e.to)] = k;
            queue_.push_back(e.to);
        }
        shut_ = std::move(stillShut);
        for (; head_ < queue_.size(); ++head_) {
            const int c = queue_[head_];
            for (int k = model_.firstEdge(c); k < model_.firstEdge(c + 1); ++k) {
                const Edge& e = model_.edges()[static_cast<std::size_t>(k)];
                if (cells[static_cast<std::size_t>(e.to)]) continue;
                if (!model_.passes(e, inv)) {
                    shut_.push_back(k);
                    continue;
                }
                cells[static_cast<std::size_t>(e.to)] = 1;
                opener[static_cast<std::size_t>(e.to)] = opener[static_cast<std::size_t>(c)];
                queue_.push_back(e.to);
            }
        }
    }

    std::vector<char> cells = std::vector<char>(gridCells, 0);
    std::vector<int> opener = std::vector<int>(gridCells, -1); // the shut way first passed on the way there

  private:
    const Model& model_;
    std::vector<int> queue_;
    std::size_t head_ = 0;
    std::vector<int> shut_;
};

std::string blockText(const Block& block) {
    return block.what + ", which needs " + block.need;
}

// The powerup spots on rooms of the map, in the world's order.
std::vector<const Spot*> powerupSpotsOf(const World& game, const Model& model) {
    std::vector<const Spot*> spots;
    for (const auto& spot : game.spots)
        if (spot->kind == SpotKind::Powerup && spot->powerupType && spot->x >= 0 && spot->x < 32 &&
            spot->y >= 0 && spot->y < 32 && model.cell(spot->offset).room)
            spots.push_back(spot.get());
    return spots;
}

// Kraid's and Ridley's boss rooms and the elevator to Tourian, where the world has them.
std::vector<Place> requiredPlaces(const World& game) {
    std::vector<Place> places;
    for (AreaId area : {AreaId::Kraid, AreaId::Ridley})
        for (const auto& room : game.rooms)
            if (room->special == Special::Boss && room->area->id == area) {
                Place place{std::string(areaName(area)) + "'s boss room", {}, {}};
                for (int i = 0; i < room->length; ++i)
                    place.cells.push_back((room->y + i * room->strideY) * 32 + room->x + i * room->strideX);
                places.push_back(std::move(place));
                break;
            }
    if (const ElevatorSpot* elevator = game.area(AreaId::Brinstar).elevator("Tourian Entrance"))
        places.push_back({"The elevator to Tourian", {elevator->offset}, {}});
    return places;
}

// Sphere by sphere: everything reached with what is held, until a sphere adds nothing. Returns
// what is held at the end.
Inventory walkSpheres(const Model& model, Reach& reach, const std::vector<const Spot*>& powerupSpots,
                      std::vector<Place>& places, Solution& solution) {
    Inventory inv;
    std::optional<Inventory> before;
    std::vector<bool> taken(powerupSpots.size(), false);
    // The shut way first passed on the way to a cell, as the player held `before`.
    auto openedByWay = [&](int cell) {
        const int k = reach.opener[static_cast<std::size_t>(cell)];
        if (k < 0 || !before) return std::string();
        return blockText(*model.block(model.edges()[static_cast<std::size_t>(k)], *before));
    };
    for (;;) {
        reach.grow(inv);
        std::vector<Reached> sphere;
        Inventory next = inv;
        for (std::size_t s = 0; s < powerupSpots.size(); ++s) {
            const Spot& spot = *powerupSpots[s];
            if (taken[s] || !reach.cells[static_cast<std::size_t>(spot.offset)] ||
                model.pickupBlock(spot.offset, inv))
                continue;
            taken[s] = true;
            std::string openedBy;
            if (before) {
                if (auto own = model.pickupBlock(spot.offset, *before))
                    openedBy = blockText(*own);
                else
                    openedBy = openedByWay(spot.offset);
            }
            sphere.push_back({spot.area->name,
                              {spot.x, spot.y},
                              std::string(powerupName(*spot.powerupType)),
                              &spot,
                              openedBy});
            next.have |= bit(*spot.powerupType);
            if (*spot.powerupType == Powerup::Missiles) ++next.missilePickups;
        }
        for (Place& place : places) {
            if (place.sphere) continue;
            for (int c : place.cells) {
                if (c < 0 || c >= gridCells || !reach.cells[static_cast<std::size_t>(c)]) continue;
                place.sphere = solution.spheres.size();
                sphere.push_back(
                    {model.cell(c).room->area->name, {c % 32, c / 32}, place.name, nullptr, openedByWay(c)});
                break;
            }
        }
        if (sphere.empty()) break;
        solution.spheres.push_back(std::move(sphere));
        if (next.have == inv.have && next.missilePickups == inv.missilePickups) break;
        before = inv;
        inv = next;
    }
    return inv;
}

// Something required that the walk left out of reach.
struct Target {
    std::string name;
    std::vector<int> cells;
    std::optional<Powerup> powerup;
};

// The powerups in logic never picked up (by any of their spots), then the places never reached.
std::vector<Target> missingTargets(const PowerupPools& pools, const Inventory& inv,
                                   const std::vector<const Spot*>& powerupSpots,
                                   const std::vector<Place>& places) {
    std::vector<Target> missing;
    for (Powerup p : pools.powerupsInLogic) {
        if (inv.have & bit(p)) continue;
        Target target{std::string(powerupName(p)), {}, p};
        for (const Spot* spot : powerupSpots)
            if (*spot->powerupType == p) target.cells.push_back(spot->offset);
        missing.push_back(std::move(target));
    }
    for (const Place& place : places)
        if (!place.sphere) missing.push_back({place.name, place.cells, std::nullopt});
    return missing;
}

// Outward from the reached cells through every way, shut or not: the order each cell is met in,
// and the first shut way on the way there.
struct WayOut {
    std::vector<int> order = std::vector<int>(gridCells, -1);
    std::vector<int> blocker = std::vector<int>(gridCells, -1);
    int visited = 0;
};

WayOut wayOut(const Model& model, const Reach& reach) {
    WayOut out;
    std::deque<int> queue;
    for (int c = 0; c < gridCells; ++c)
        if (reach.cells[static_cast<std::size_t>(c)]) {
            out.order[static_cast<std::size_t>(c)] = out.visited++;
            queue.push_back(c);
        }
    while (!queue.empty()) {
        const int c = queue.front();
        queue.pop_front();
        for (int k = model.firstEdge(c); k < model.firstEdge(c + 1); ++k) {
            const Edge& e = model.edges()[static_cast<std::size_t>(k)];
            if (out.order[static_cast<std::size_t>(e.to)] >= 0) continue;
            out.order[static_cast<std::size_t>(e.to)] = out.visited++;
            out.blocker[static_cast<std::size_t>(e.to)] =
                reach.cells[static_cast<std::size_t>(c)] ? k : out.blocker[static_cast<std::size_t>(c)];
            queue.push_back(e.to);
        }
    }
    return out;
}

// What stays out of reach, and why: the first thing shut on the shortest way there from where the
// player can go. Doors are what the walk never asks about, so a door names the cause before a
// requirement list does; a lock whose own key lies behind it names it best.
Unreached firstFault(const Model& model, const Reach& reach, const Inventory& inv,
                     const std::vector<Target>& missing) {
    const WayOut way = wayOut(model, reach);
    std::optional<std::pair<int, Unreached>> fault;
    for (const Target& target : missing) {
        auto rank = [&](const std::optional<Block>& why) {
            const bool locksItself = why && target.powerup && (why->needs & bit(*target.powerup));
            if (why && why->door) return locksItself ? 0 : 1;
            return locksItself ? 2 : 3;
        };
        // The target's cells with what shuts each off, in the order the way out meets those.
        std::optional<std::tuple<int, int, std::optional<Block>>> best;
        auto consider = [&](int met, std::optional<Block> why) {
            const int r = rank(why);
            if (!best || std::tie(r, met) < std::tie(std::get<0>(*best), std::get<1>(*best)))
                best.emplace(r, met, std::move(why));
        };
        for (int c : target.cells) {
            if (c < 0 || c >= gridCells) continue;
            if (reach.cells[static_cast<std::size_t>(c)]) {
                consider(-1, model.pickupBlock(c, inv)); // right where the player can stand
                continue;
            }
            const int k =
                way.order[static_cast<std::size_t>(c)] < 0 ? -1 : way.blocker[static_cast<std::size_t>(c)];
            if (k < 0) {
                consider(way.visited, std::nullopt);
                continue;
            }
            const Edge& shut = model.edges()[static_cast<std::size_t>(k)];
            consider(way.order[static_cast<std::size_t>(shut.to)], model.block(shut, inv));
        }
        const std::optional<Block> why = best ? std::get<2>(*best) : std::nullopt;
        Unreached unreached{target.name, "no way leads there"};
        if (why)
            unreached.reason =
                why->what + " needs " + (why->need == target.name ? std::string("them") : why->need);
        const int r = rank(why);
        if (!fault || r < fault->first) fault.emplace(r, std::move(unreached));
    }
    return std::move(fault->second);
}

} // namespace

Solution solveWorld(const World& game, const PowerupPools& pools, SolverOptions options) {
    const Model model(game, options);
    const StartingSpot* startSpot = game.area(AreaId::Brinstar).startingSpot;
    if (!startSpot) throw BadSeed(SeedFault::NoStartingPoint, {"Brinstar"});

    Solution solution;
    const std::vector<const Spot*> powerupSpots = powerupSpotsOf(game, model);
    std::vector<Place> places = requiredPlaces(game);
    Reach reach(model, startSpot->offset);
    const Inventory held = walkSpheres(model, reach, powerupSpots, places, solution);
    solution.reachedCells.assign(reach.cells.begin(), reach.cells.end());

    const std::vector<Target> missing = missingTargets(pools, held, powerupSpots, places);
    if (!missing.empty()) solution.fault = firstFault(model, reach, held, missing);
    return solution;
}

std::string Solution::faultText() const {
    return fault ? BadSeed::describe(SeedFault::Unreachable, {fault->what}, fault->reason) : std::string();
}

void checkFinishable(const World& world, const PowerupPools& pools) {
    const Solution solution = solveWorld(world, pools);
    if (solution.fault) throw BadSeed(SeedFault::Unreachable, {solution.fault->what}, solution.fault->reason);
}

std::string Playthrough::fault() const {
    if (solution.fault) return solution.faultText();
    return rooms ? rooms->fault : std::string();
}

std::string Playthrough::spheres() const {
    const RoomVerdict* verdict = rooms ? &*rooms : nullptr;
    std::string out;
    for (std::size_t s = 0; s < solution.spheres.size(); ++s) {
        out += "Sphere " + std::to_string(s) + (s == 0 ? ": reachable with nothing\n" : "\n");
        for (const Reached& r : solution.spheres[s]) {
            out += "  " + std::string(r.area) + " (" + std::to_string(r.cell.x) + "," +
                   std::to_string(r.cell.y) + "): " + r.what;
            if (!r.openedBy.empty()) out += " - opened by " + r.openedBy;
            if (const Room* room = verdict && r.spot ? verdict->roomOf(*r.spot) : nullptr)
                out += " - reached from the room at " + roomPlace(*room);
            out += '\n';
        }
    }
    return out;
}

std::string Playthrough::faultLine() const {
    return "Cannot be finished: " + fault();
}

std::string Playthrough::text() const {
    std::string out = spheres();
    if (!finishable()) out += faultLine() + "\n";
    return out;
}

std::string playthroughText(const Solution& solution, const RoomVerdict* rooms) {
    Playthrough walked{solution, rooms ? std::optional(*rooms) : std::nullopt};
    return walked.text();
}

Playthrough playthrough(World& world, PowerupPools& pools, Image& image, int mapComplexity,
                        const GameRooms* rooms) {
    try {
        generateWorld(world, pools, image, mapComplexity, rooms);
    } catch (const BadSeed& error) {
        // A world the finishability checks refused has every screen chosen: it can still be walked.
        if (error.fault() != SeedFault::Unreachable && error.fault() != SeedFault::RoomsUnfinishable) throw;
    }
    Playthrough walked{solveWorld(world, pools), std::nullopt};
    // Told only when the door solver lets the player through: the rooms are judged after it.
    if (rooms && !walked.solution.fault) walked.rooms = judgeRooms(world, *rooms);
    return walked;
}

} // namespace tessa
