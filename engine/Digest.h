#pragma once
#include <array>
#include <cstdint>
#include <span>
#include <string>

namespace tessa {

// The three digests a run takes: SHA-512 of the seed text (seeding), SHA-1 of the image body (the
// dump check) and SHA-256 of the finished image (the check code). Natively they come from
// OpenSSL; the web build has no OpenSSL, and there the page computes them with the browser's own
// digests and hands them in before the run (web/HandedDigests.cpp).
using Sha512 = std::array<std::uint8_t, 64>;
using Sha1 = std::array<std::uint8_t, 20>;
using Sha256 = std::array<std::uint8_t, 32>;

Sha512 sha512(std::span<const std::uint8_t> bytes);
Sha1 sha1(std::span<const std::uint8_t> bytes);
Sha256 sha256(std::span<const std::uint8_t> bytes);

// Lower-case hexadecimal, two digits a byte.
inline std::string toHex(std::span<const std::uint8_t> digest) {
    static constexpr char digits[] = "0123456789abcdef";
    std::string hex;
    hex.reserve(digest.size() * 2);
    for (std::uint8_t b : digest) {
        hex += digits[b >> 4];
        hex += digits[b & 0x0F];
    }
    return hex;
}

} // namespace tessa
