#pragma once
#include <string_view>

namespace tessa {

class Game;

// Multiplies the packed-BCD byte (or little-endian word) at a named address by `multi`, writes the
// product back truncated toward zero, and returns the product before truncation. A value that is
// no decimal number, or a product that no longer fits, stops the run with a message naming the
// setting `option` that asked for it.
double multiplyBcdByte(Game& game, std::string_view address, double multi, std::string_view option);
double multiplyBcdWord(Game& game, std::string_view address, double multi, std::string_view option);

// Every value that the multipliers to be applied will read must be a decimal number, as in the
// game, before either is applied: on an image of random bytes the failure then says that the
// image is another file rather than that a product does not fit.
void checkMultipliedValues(Game& game);

} // namespace tessa
