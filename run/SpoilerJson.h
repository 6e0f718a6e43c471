#pragma once
#include <string>

namespace tessa {

class FinishedRun;

// The spoiler log of a finished run as JSON, for trackers, statistics and race sites: the seed as
// the run shows it, flags, check code and options; the start; every powerup spot with its room's
// cells; missile doors; elevators and where they lead; and the playthrough in spheres. Keys keep a
// fixed order, so the same game gives the same bytes. docs/spoiler.md describes every key and
// docs/spoiler.schema.json checks them.
std::string spoilerJson(const FinishedRun& run);

} // namespace tessa
