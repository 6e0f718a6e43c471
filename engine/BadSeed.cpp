/*
 * Turns a fault and its details into the text an exception carries. The constructor composes that
 * text once for the base class, and the header's description() runs the same function again on the
 * stored members, so both give the same wording.
 */
#include "engine/BadSeed.h"

namespace tessa {

namespace {

// The result is a reference, so the fallback is static to outlive the call. A fault thrown without
// subjects yields empty text instead of reading front() of an empty vector.
const std::string& first(const std::vector<std::string>& subjects) {
    static const std::string none;
    return subjects.empty() ? none : subjects.front();
}

} // namespace

std::string BadSeed::describe(SeedFault fault, const std::vector<std::string>& subjects,
                              const std::string& reason) {
    switch (fault) {
    case SeedFault::NoRoomToSpawn:
        return "Not enough room to spawn " + first(subjects);
    case SeedFault::PowerupsLeft: {
        std::string list;
        // Subjects {"Missiles", "Bombs"} come out as ['Missiles', 'Bombs'].
        for (const std::string& name : subjects)
            list.append(list.empty() ? "'" : ", '").append(name).append("'");
        return "Not enough room to spawn [" + list + "]";
    }
    case SeedFault::NoElevatorSpace:
        return "No space to put an elevator to " + first(subjects);
    case SeedFault::CrampedTunnels:
        return first(subjects) + "'s tunnels are too cramped";
    case SeedFault::RoomsOverlap:
        return "Rooms overlap";
    case SeedFault::OutsideMap:
        return "A room reaches outside the world map";
    case SeedFault::NoStartingPoint:
        return first(subjects) + " has no starting point";
    case SeedFault::PasswordListFull:
        return "Too many items for the password list";
    case SeedFault::Unreachable:
        return first(subjects) + " cannot be reached: " + reason;
    case SeedFault::RoomsUnfinishable:
        return "Cannot be finished: " + first(subjects);
    }
    return "Unknown fault";
}

// The base is initialised before the members, so describe reads both arguments before they are
// moved from.
BadSeed::BadSeed(SeedFault fault, std::vector<std::string> subjects, std::string reason)
    : GenerationError("Bad seed! " + describe(fault, subjects, reason)), fault_(fault),
      subjects_(std::move(subjects)), reason_(std::move(reason)) {}

} // namespace tessa
