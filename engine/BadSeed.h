#pragma once
#include <string>
#include <vector>

#include "base/Errors.h"

namespace tessa {

// What stopped a seed's world. Callers decide by this, never by the message.
enum class SeedFault {
    NoRoomToSpawn,   // a room or the starting point found no place: subjects {"Kraid's boss room"}
    PowerupsLeft,    // main powerups left over after the walk: subjects {"Missiles", "Bombs"}
    NoElevatorSpace, // subjects {the area the elevator leads to}
    CrampedTunnels,  // subjects {the area}
    RoomsOverlap,
    OutsideMap,      // a room reaches past the 32 by 32 grid
    NoStartingPoint, // subjects {"Brinstar"}
    PasswordListFull,
    Unreachable, // subjects {what}, reason: what shuts it off ("the red door of Kraid (6,14) needs them")
    // The door solver lets the player through but the game's own rooms do not: subjects {the
    // room check's verdict, "the Screw Attack at Norfair (4,15) cannot be reached"}.
    RoomsUnfinishable,
};

// The seed's world could not be laid out, filled or finished: another seed will do. It carries what
// failed as data; its message is "Bad seed! " and the description, made here and nowhere else.
class BadSeed : public GenerationError {
  public:
    explicit BadSeed(SeedFault fault, std::vector<std::string> subjects = {}, std::string reason = {});

    SeedFault fault() const { return fault_; }
    const std::vector<std::string>& subjects() const { return subjects_; }
    const std::string& reason() const { return reason_; }
    // The message without "Bad seed! ": "Not enough room to spawn Kraid's boss room".
    std::string description() const { return describe(fault_, subjects_, reason_); }

    static std::string describe(SeedFault fault, const std::vector<std::string>& subjects,
                                const std::string& reason);

  private:
    SeedFault fault_;
    std::vector<std::string> subjects_;
    std::string reason_;
};

} // namespace tessa
