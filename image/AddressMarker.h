#pragma once
#include <cstdint>
#include <initializer_list>
#include <span>
#include <string_view>

#include "image/Image.h"

namespace tessa {

// Title-screen text: one byte per character (digits, letters, white space and a few marks remapped).
// A character the title cannot show stops the run with a message naming it.
Bytes encodeString(std::string_view utf8);
// Packed decimal (BCD), four bits a digit.
long long bcdToInt(long long value);
long long intToBcd(double value);

// A cursor at a named place of an image. It owns nothing and may be copied freely. Reads and writes
// past the image's end stop the run with a message rather than touching other memory.
class AddressMarker {
  public:
    AddressMarker(Image& image, Address address, long long offset = 0);

    int read(long long offset = 0) const;
    int readWord(long long offset = 0) const;
    AddressMarker& write(long long byte);
    AddressMarker& write(std::span<const std::uint8_t> bytes);
    AddressMarker& write(std::initializer_list<int> bytes);
    AddressMarker& fill(long long byte, long long repeat);
    AddressMarker& word(double num);
    AddressMarker& string(std::string_view text, int size = 0, int align = 0);
    // A little-endian pointer to `marker`'s place plus `offset` as the program bank of `bank` sees it.
    AddressMarker& pointer(AreaId bank, const AddressMarker& marker, long long offset = 0);
    long long getOffset() const { return address - initialAddress; }
    void reset() { address = initialAddress; }

    long long initialAddress;
    long long address;

  private:
    void checkRange(long long index, long long count, const char* what) const;
    Bytes* bytes_;
    bool headered_;
};

} // namespace tessa
