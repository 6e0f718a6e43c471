#pragma once
#include <string_view>

#include "base/Random.h"
#include "engine/Walk.h"
#include "engine/World.h"

namespace tessa::testing {

// A world to build by hand for the engine's tests: its own random source, seeded from a text as a
// run seeds it ("0", the settings' default seed, unless given), and the powerup pools shuffled from
// it, without an image, settings or a whole run.
struct TestWorld {
    explicit TestWorld(std::string_view seed = "0") : pools(seeded(random, seed)), world(random) {}
    TestWorld(const TestWorld&) = delete;
    TestWorld& operator=(const TestWorld&) = delete;

    Random random;
    PowerupPools pools;
    World world;

  private:
    static Random& seeded(Random& random, std::string_view seed) {
        random.seedText(seed);
        return random;
    }
};

} // namespace tessa::testing
