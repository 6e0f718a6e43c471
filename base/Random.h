#pragma once
#include <array>
#include <bit>
#include <cstdint>
#include <span>
#include <string_view>
#include <utility>
#include <vector>

namespace tessa {

// The run's random source: MT19937 with the reference init_by_array seeding, and the few draws the
// generator uses. Every draw of a run goes through one of these, so their exact definitions matter:
// a single extra or missing output changes every world after it.
class Random {
  public:
    Random() { seedText(""); }

    // Seeds from the UTF-8 bytes of the seed text followed by their SHA-512 digest, read as one big
    // integer and split into 32-bit words, least significant first.
    void seedText(std::string_view text);
    void seedByArray(std::span<const std::uint32_t> key);

    // One tempered 32-bit output.
    std::uint32_t next() {
        if (mti_ >= 624) twist();
        std::uint32_t y = mt_[static_cast<std::size_t>(mti_++)];
        y ^= (y >> 11);
        y ^= (y << 7) & 0x9d2c5680u;
        y ^= (y << 15) & 0xefc60000u;
        y ^= (y >> 18);
        return y;
    }
    // Uniform in 0 to n - 1. k is the bit length of n itself, so even a power of two is drawn with
    // a spare bit, and n = 1 still consumes an output.
    std::uint32_t randomBelow(std::uint32_t n) {
        const int shift = 32 - std::bit_width(n);
        std::uint32_t r = next() >> shift;
        while (r >= n)
            r = next() >> shift;
        return r;
    }
    int randomInt(int low, int high) {
        return low + static_cast<int>(randomBelow(static_cast<std::uint32_t>(high - low + 1)));
    }
    double randomUnit();

    template <class T> void shuffle(std::vector<T>& list) {
        for (std::size_t i = list.size(); i-- > 1;) {
            std::size_t j = randomBelow(static_cast<std::uint32_t>(i + 1));
            std::swap(list[i], list[j]);
        }
    }
    template <class T> const T& choose(const std::vector<T>& list) {
        return list[randomBelow(static_cast<std::uint32_t>(list.size()))];
    }

  private:
    void initGenrand(std::uint32_t s);
    void twist();
    std::array<std::uint32_t, 624> mt_{};
    int mti_ = 625;
};

} // namespace tessa
