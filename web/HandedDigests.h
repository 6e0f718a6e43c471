#pragma once
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace tessa::web {

// The page computes each digest a call needs with the browser's Web Crypto and hands it in, with
// the bytes it was computed from, just before the call; the core's sha512/sha1/sha256 then answer
// from these. A digest asked for bytes that were not handed in throws MissingDigest, which the API
// hands back to the page: the page computes it and calls again (tessa.js does), since some inputs
// (the finished game's body, for its check code) exist only inside the call.
struct MissingDigest : std::logic_error {
    MissingDigest(std::string algorithm, std::vector<std::uint8_t> input)
        : std::logic_error("The page did not hand in the " + algorithm + " digest this step needs"),
          algorithm(std::move(algorithm)), input(std::move(input)) {}
    std::string algorithm;
    std::vector<std::uint8_t> input;
};

void handDigest(const std::string& algorithm, std::vector<std::uint8_t> input,
                std::vector<std::uint8_t> digest);
void forgetDigests();

} // namespace tessa::web
