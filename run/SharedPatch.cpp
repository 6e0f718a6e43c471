/*
 * Rebuilds a race game from a patch and the player's image, and returns it only if its title
 * agrees with its contents. The patch goes onto a copy, then the code computed from the result is
 * compared with the one the title shows.
 */
#include "run/SharedPatch.h"

#include "base/Errors.h"
#include "image/Ips.h"
#include "image/OptionEdits.h"
#include "run/RunChecks.h"

namespace tessa {

SharedGame applySharedPatch(const Bytes& patch, const std::string& patchName, const Bytes& image,
                            BodySha1Hex bodySha1Hex) {
    if (!isCleanDump(image, bodySha1Hex))
        throw GenerationError("This image is not the one the patch is made for: it needs the clean dump "
                              "\"Metroid (U) [!]\" (SHA-1 fdbfc7871962f72a1ef57e5a7e456164fb93430b over "
                              "the 131,072 bytes after the header), with or without its header");
    Image game(image);
    applyIpsToBody(game, patch, patchName);
    if (!hasRaceTitle(game))
        throw GenerationError("Patch " + patchName +
                              " does not make a race game of this program: its title shows no check code");
    // Race mode blanks the title's code field before hashing, so the code shown there has no
    // influence on the one it is compared with.
    const std::string code = checkCode(game.bytes, GameTitle::Race);
    const std::string shown = readTitleCode(game);
    if (shown != code)
        throw GenerationError("Patch " + patchName +
                              " is damaged or altered: the title shows the check code " + shown +
                              ", but the game it makes has the code " + code);
    return {std::move(game.bytes), code};
}

} // namespace tessa
