#pragma once
#include <cstdlib>
#include <vector>

#include "engine/World.h"

namespace tessa {

struct Candidate {
    int column, row, distance;
};

// Lazily offers the places beside a shaft where a tunnel of |distance| cells would fit. The consumer
// returns true to stop; nothing after that point is drawn or tested.
template <class Consumer> bool crawlShaft(Shaft& shaft, int shortest, int longest, Consumer&& consumer) {
    World& world = *shaft.world;
    std::vector<int> distances;
    distances.reserve(2 * (longest - shortest + 1));
    for (int d = -longest; d <= -shortest; ++d)
        distances.push_back(d);
    for (int d = shortest; d <= longest; ++d)
        distances.push_back(d);
    world.random.shuffle(distances);

    std::vector<int> rows;
    for (int distance : distances) {
        rows.clear();
        for (int r = shaft.y + 1; r <= shaft.y + shaft.length - 2; ++r)
            rows.push_back(r);
        world.random.shuffle(rows);
        for (int r : rows) {
            if (!shaft.area->doubleDoors && shaft.checkYLink(r)) continue;
            int first = distance > 0 ? shaft.x + 1 : shaft.x + distance;
            if (world.checkIfEmpty(first, r, std::abs(distance), 1) &&
                consumer(Candidate{first, r, distance}))
                return true;
        }
    }
    return false;
}

} // namespace tessa
