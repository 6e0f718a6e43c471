#include "base/SecretSeed.h"

#include <array>
#include <cerrno>
#include <cstdint>
#include <system_error>
#include <unistd.h>

namespace tessa {

std::string secretSeed() {
    std::array<std::uint8_t, 16> bytes{};
    // getentropy reads the kernel's source natively and Web Crypto in the browser.
    if (getentropy(bytes.data(), bytes.size()) != 0)
        throw std::system_error(errno, std::generic_category(), "the system's entropy");
    static constexpr char hex[] = "0123456789abcdef";
    std::string seed;
    for (std::uint8_t b : bytes) {
        seed += hex[b >> 4];
        seed += hex[b & 0xF];
    }
    return seed;
}

} // namespace tessa
