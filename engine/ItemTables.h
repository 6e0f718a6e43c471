#pragma once
#include "engine/World.h"
#include "image/Image.h"

namespace tessa {

// Rewrites each area's item table from its spots' items (row by row, in cell order) and the
// password item list from the missile doors and the items the password records. Fails with
// BadSeed, before writing anything, when the password list would overflow.
void writeItemTables(const World& world, Image& image);

} // namespace tessa
