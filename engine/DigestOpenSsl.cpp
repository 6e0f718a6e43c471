/*
 * Computes the digests through OpenSSL's one-shot call, with one template that takes its result
 * size from the array type.
 */
#include <openssl/evp.h>
#include <stdexcept>

#include "engine/Digest.h"

namespace tessa {

namespace {
template <class Digest>
Digest evpDigest(const EVP_MD* md, std::span<const std::uint8_t> bytes, const char* name) {
    Digest digest{};
    unsigned int length = 0;
    // Success needs a return of 1 and a length equal to the array's size, 64 bytes for SHA-512.
    if (EVP_Digest(bytes.data(), bytes.size(), digest.data(), &length, md, nullptr) != 1 ||
        length != digest.size())
        throw std::runtime_error(std::string(name) + " digest failed");
    return digest;
}
} // namespace

Sha512 sha512(std::span<const std::uint8_t> bytes) {
    return evpDigest<Sha512>(EVP_sha512(), bytes, "SHA-512");
}
Sha1 sha1(std::span<const std::uint8_t> bytes) {
    return evpDigest<Sha1>(EVP_sha1(), bytes, "SHA-1");
}
Sha256 sha256(std::span<const std::uint8_t> bytes) {
    return evpDigest<Sha256>(EVP_sha256(), bytes, "SHA-256");
}

} // namespace tessa
