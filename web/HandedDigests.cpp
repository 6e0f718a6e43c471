/*
 * Keeps one module-wide list of precomputed digests and answers the core's three hash functions by
 * searching it, so nothing is hashed here.
 */
#include "HandedDigests.h"

#include <algorithm>
#include <stdexcept>

#include "base/Digest.h"

namespace tessa::web {

namespace {
struct Handed {
    std::string algorithm; // as Web Crypto names it: "SHA-512", "SHA-1", "SHA-256"
    std::vector<std::uint8_t> input;
    std::vector<std::uint8_t> digest;
};
// Entries stay until forgetDigests, and for a repeated algorithm and input the earliest one wins.
std::vector<Handed> handed;

template <class Digest> Digest lookUp(const char* algorithm, std::span<const std::uint8_t> bytes) {
    for (const Handed& h : handed) {
        // The four-iterator std::equal also compares lengths, so a mere prefix never matches.
        if (h.algorithm != algorithm ||
            !std::equal(h.input.begin(), h.input.end(), bytes.begin(), bytes.end()))
            continue;
        // Checked before the copy into a fixed-size array: 32 bytes filed under "SHA-1" would
        // overrun its 20.
        if (h.digest.size() != std::tuple_size_v<Digest>)
            throw std::logic_error(std::string("The handed-in ") + algorithm +
                                   " digest has the wrong length");
        Digest digest;
        std::copy(h.digest.begin(), h.digest.end(), digest.begin());
        return digest;
    }
    // The exception owns a copy because the caller's buffer may be gone once it is caught.
    throw MissingDigest(algorithm, std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
}
} // namespace

void handDigest(const std::string& algorithm, std::vector<std::uint8_t> input,
                std::vector<std::uint8_t> digest) {
    handed.push_back({algorithm, std::move(input), std::move(digest)});
}

void forgetDigests() {
    handed.clear();
}

} // namespace tessa::web

namespace tessa {

Sha512 sha512(std::span<const std::uint8_t> bytes) {
    return web::lookUp<Sha512>("SHA-512", bytes);
}
Sha1 sha1(std::span<const std::uint8_t> bytes) {
    return web::lookUp<Sha1>("SHA-1", bytes);
}
Sha256 sha256(std::span<const std::uint8_t> bytes) {
    return web::lookUp<Sha256>("SHA-256", bytes);
}

} // namespace tessa
