#pragma once
#include "rom/Rom.h"

namespace tessa {

// Norfair's room 0 is placed only between two shafts, yet both its doorways are the column that
// keeps the scroll direction, so the shaft beside it scrolls sideways. Swaps both for the column that
// turns scrolling vertical; an image whose bytes there differ from the known ones is left alone.
// Returns whether it wrote.
bool mendNorfairRoom0(Bytes& rom, bool headered);

} // namespace tessa
