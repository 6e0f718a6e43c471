#pragma once
#include <string>

#include "base/Files.h"
#include "image/CleanDump.h"

namespace tessa {

// A race game made from a shared patch and the player's own image.
struct SharedGame {
    Bytes image;           // the player's dump kind: with a header when theirs has one
    std::string checkCode; // the code computed from the game, which its title shows too
};

// Applies a race patch (made beside a race game) to the player's image. Refused with a
// GenerationError, and nothing made: an image that is not the known clean dump (the message names
// the dump needed), a file that is not IPS or ends early, records that run past the image, and a
// result whose title carries no check code or another code than the game's own.
SharedGame applySharedPatch(const Bytes& patch, const std::string& patchName, const Bytes& image,
                            BodySha1Hex bodySha1Hex = nullptr);

} // namespace tessa
