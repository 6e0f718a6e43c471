#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace tessa::web {

// The page computes each digest a call needs with the browser's Web Crypto and hands it in, with
// the bytes it was computed from, just before the call; the core's sha512/sha1/sha256 then answer
// from these. A digest asked for bytes that were not handed in fails loudly rather than guessing.
void handDigest(const std::string& algorithm, std::vector<std::uint8_t> input,
                std::vector<std::uint8_t> digest);
void forgetDigests();

} // namespace tessa::web
