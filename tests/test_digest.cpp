/*
 * Compares three hash functions with fixed answers for an empty and a three-byte input, and checks
 * the short code derived from a digest. Digests are compared as text from toHex, so its lowercase
 * digits and byte order are pinned too. The code is taken once from a digest filled by hand and
 * once from raw bytes, and both ways must agree.
 */
#include <gtest/gtest.h>

#include "engine/Digest.h"
#include "engine/RunChecks.h"

using namespace tessa;

namespace {
// Views the characters without copying them, so the text must outlive the span. The string
// literals used here do.
std::span<const std::uint8_t> bytesOf(std::string_view text) {
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}
} // namespace

// The published test vectors: a wrong algorithm, a cut digest or a byte order mix-up shows here.
TEST(Digest, KnownAnswers) {
    struct Case {
        std::string_view input;
        std::string sha1, sha256, sha512;
    };
    const Case cases[] = {
        {"", "da39a3ee5e6b4b0d3255bfef95601890afd80709",
         "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855",
         "cf83e1357eefb8bdf1542850d66d8007d620e4050b5715dc83f4a921d36ce9ce47d0d13c5d85f2b0ff8318d2877eec2f63b"
         "931bd47417a8"
         "1a538327af927da3e"},
        {"abc", "a9993e364706816aba3e25717850c26c9cd0d89d",
         "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad",
         "ddaf35a193617abacc417349ae20413112e6fa4e89a97ea20a9eeee64b55d39a2192992a274fc1a836ba3c23a3feebbd454"
         "d4423643ce80"
         "e2a9ac94fa54ca49f"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(toHex(sha1(bytesOf(c.input))), c.sha1) << '"' << c.input << '"';
        EXPECT_EQ(toHex(sha256(bytesOf(c.input))), c.sha256) << '"' << c.input << '"';
        EXPECT_EQ(toHex(sha512(bytesOf(c.input))), c.sha512) << '"' << c.input << '"';
    }
}

TEST(Digest, CheckCodeIsTheFirstFourBytesInCapitals) {
    Sha256 digest{};
    digest[0] = 0xBA;
    digest[1] = 0x78;
    digest[2] = 0x16;
    digest[3] = 0xbf;
    digest[4] = 0xFF; // past the code
    EXPECT_EQ(checkCodeOf(digest), "BA78-16BF");
    // The SHA-256 of "abc" starts with ba7816bf, as listed above, so hashing it must give the same
    // code as the digest filled by hand.
    const Bytes abc{'a', 'b', 'c'};
    EXPECT_EQ(checkCode(abc), "BA78-16BF");
}
