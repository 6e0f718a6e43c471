/*
 * A Mersenne Twister (MT19937) seeded from text, so that equal seeds give equal worlds. seedText
 * turns the text and its SHA-512 digest into 32-bit key words, seedByArray mixes them into the
 * 624-word state, and twist renews that state in place whenever it is used up. Changing any step
 * or the order of outputs changes the worlds drawn from it.
 */
#include "engine/Random.h"

#include <bit>

#include "engine/Digest.h"

namespace tessa {

namespace {
constexpr int N = 624;
constexpr int M = 397;
constexpr std::uint32_t MATRIX_A = 0x9908b0dfu;
constexpr std::uint32_t UPPER_MASK = 0x80000000u;
constexpr std::uint32_t LOWER_MASK = 0x7fffffffu;
} // namespace

void Random::initGenrand(std::uint32_t s) {
    mt_[0] = s;
    for (int i = 1; i < N; ++i)
        mt_[i] = 1812433253u * (mt_[i - 1] ^ (mt_[i - 1] >> 30)) + static_cast<std::uint32_t>(i);
    mti_ = N;
}

// The key must hold at least one word, since key[0] is read at once; seedText sees to that. The
// first loop runs max(624, key length) times, so each key word is mixed in.
void Random::seedByArray(std::span<const std::uint32_t> key) {
    initGenrand(19650218u);
    const int keyLength = static_cast<int>(key.size());
    int i = 1, j = 0;
    for (int k = (N > keyLength ? N : keyLength); k; --k) {
        mt_[i] = (mt_[i] ^ ((mt_[i - 1] ^ (mt_[i - 1] >> 30)) * 1664525u)) + key[j] + static_cast<std::uint32_t>(j);
        ++i;
        ++j;
        if (i >= N) {
            // Index 0 is skipped after a wrap, so it takes a copy of the last word for the next
            // step to read as its predecessor.
            mt_[0] = mt_[N - 1];
            i = 1;
        }
        if (j >= keyLength) j = 0;
    }
    for (int k = N - 1; k; --k) {
        mt_[i] = (mt_[i] ^ ((mt_[i - 1] ^ (mt_[i - 1] >> 30)) * 1566083941u)) - static_cast<std::uint32_t>(i);
        ++i;
        if (i >= N) {
            mt_[0] = mt_[N - 1];
            i = 1;
        }
    }
    mt_[0] = 0x80000000u;
    mti_ = N; // the first output regenerates the whole state
}

void Random::seedText(std::string_view text) {
    std::vector<std::uint8_t> bytes(text.begin(), text.end());
    const Sha512 digest = sha512(bytes);
    bytes.insert(bytes.end(), digest.begin(), digest.end());

    // The bytes form one big-endian integer; drop leading zero bytes, then cut it into 32-bit words
    // starting from the least significant end.
    std::size_t first = 0;
    while (first < bytes.size() && bytes[first] == 0) ++first;
    std::vector<std::uint32_t> key;
    // Five bytes 01 02 03 04 05 give the words 0x02030405 and 0x01.
    for (std::size_t end = bytes.size(); end > first;) {
        std::size_t begin = end >= first + 4 ? end - 4 : first;
        std::uint32_t word = 0;
        for (std::size_t b = begin; b < end; ++b) word = (word << 8) | bytes[b];
        key.push_back(word);
        end = begin;
    }
    if (key.empty()) key.push_back(0);
    seedByArray(key);
}

void Random::twist() {
    static constexpr std::uint32_t mag01[2] = {0u, MATRIX_A};
    int kk = 0;
    for (; kk < N - M; ++kk) {
        std::uint32_t y = (mt_[kk] & UPPER_MASK) | (mt_[kk + 1] & LOWER_MASK);
        mt_[kk] = mt_[kk + M] ^ (y >> 1) ^ mag01[y & 1u];
    }
    for (; kk < N - 1; ++kk) {
        std::uint32_t y = (mt_[kk] & UPPER_MASK) | (mt_[kk + 1] & LOWER_MASK);
        // M - N is negative: this reads words already renewed by the first loop, so the order of
        // the loops matters.
        mt_[kk] = mt_[kk + (M - N)] ^ (y >> 1) ^ mag01[y & 1u];
    }
    std::uint32_t y = (mt_[N - 1] & UPPER_MASK) | (mt_[0] & LOWER_MASK);
    mt_[N - 1] = mt_[M - 1] ^ (y >> 1) ^ mag01[y & 1u];
    mti_ = 0;
}

double Random::randomUnit() {
    // Joins 27 high bits and 26 low bits into a 53-bit fraction, a * 2^26 + b over 2^53, which
    // stays below 1. Separate statements fix which output comes first.
    const std::uint32_t a = next() >> 5;
    const std::uint32_t b = next() >> 6;
    return (a * 67108864.0 + b) / 9007199254740992.0;
}

} // namespace tessa
