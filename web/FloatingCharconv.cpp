// Shortest round-trip reals for the web build's <charconv> (see compat/charconv). The digits come
// from the C library's correctly rounded printf and are checked by reading them back: the same
// shortest digits to_chars gives natively.
#include <cerrno>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// value = 0.<digits> is not the layout: it is digits[0] "." digits[1...] times ten to `exponent`.
struct Decimal {
    std::string digits;
    int exponent = 0;
};

Decimal parseScientific(const char* text) {
    Decimal d;
    const char* p = text;
    for (; *p != 'e'; ++p)
        if (*p != '.') d.digits += *p;
    d.exponent = std::atoi(p + 1);
    return d;
}

bool readsBack(const Decimal& d, double magnitude) {
    const std::string text =
        d.digits + "e" + std::to_string(d.exponent - static_cast<int>(d.digits.size()) + 1);
    return std::strtod(text.c_str(), nullptr) == magnitude;
}

// One unit more in the last digit.
Decimal nextUp(Decimal d) {
    int i = static_cast<int>(d.digits.size()) - 1;
    for (; i >= 0 && d.digits[static_cast<std::size_t>(i)] == '9'; --i)
        d.digits[static_cast<std::size_t>(i)] = '0';
    if (i >= 0) {
        ++d.digits[static_cast<std::size_t>(i)];
    } else {
        d.digits.insert(d.digits.begin(), '1');
        d.digits.pop_back();
        ++d.exponent;
    }
    return d;
}

Decimal shortestDecimal(double magnitude) {
    if (magnitude == 0) return {"0", 0};
    // Half a unit in the last place of a double is below half a unit in the 15th significant digit,
    // so when 15 digits read back, the rounding to 15 digits is the shortest text padded with zeros.
    // Only the rare doubles that need 16 or 17 digits take more than one try. Subnormals have fewer
    // digits' worth of precision and start from one digit.
    Decimal d;
    for (int precision = magnitude < DBL_MIN ? 1 : 15; precision <= 17; ++precision) {
        char text[40];
        std::snprintf(text, sizeof text, "%.*e", precision - 1, magnitude);
        d = parseScientific(text);
        if (precision == 17 || readsBack(d, magnitude)) break;
        // At a power of two the doubles above lie twice as far apart as those below, so the next
        // text up may read back where the nearest one, below, does not.
        if (std::strtod(text, nullptr) < magnitude && readsBack(nextUp(d), magnitude)) {
            d = nextUp(d);
            break;
        }
    }
    while (d.digits.size() > 1 && d.digits.back() == '0')
        d.digits.pop_back();
    return d;
}

std::string fixedText(const Decimal& d) {
    const int count = static_cast<int>(d.digits.size());
    if (d.exponent < 0) return "0." + std::string(static_cast<std::size_t>(-d.exponent - 1), '0') + d.digits;
    if (d.exponent >= count - 1)
        return d.digits + std::string(static_cast<std::size_t>(d.exponent - count + 1), '0');
    return d.digits.substr(0, static_cast<std::size_t>(d.exponent + 1)) + "." +
           d.digits.substr(static_cast<std::size_t>(d.exponent + 1));
}

std::string scientificText(const Decimal& d) {
    std::string text = d.digits.substr(0, 1);
    if (d.digits.size() > 1) text += "." + d.digits.substr(1);
    char exponent[8];
    std::snprintf(exponent, sizeof exponent, "e%c%02d", d.exponent < 0 ? '-' : '+', std::abs(d.exponent));
    return text + exponent;
}

std::to_chars_result put(char* first, char* last, const std::string& text) {
    if (last - first < static_cast<std::ptrdiff_t>(text.size())) return {last, std::errc::value_too_large};
    std::memcpy(first, text.data(), text.size());
    return {first + text.size(), std::errc()};
}

std::string nonFiniteText(double value) {
    if (std::isnan(value)) return std::signbit(value) ? "-nan" : "nan";
    return value < 0 ? "-inf" : "inf";
}

} // namespace

namespace std {

to_chars_result to_chars(char* first, char* last, double value, chars_format format) {
    if (!std::isfinite(value)) return put(first, last, nonFiniteText(value));
    const std::string sign = std::signbit(value) ? "-" : "";
    const Decimal d = shortestDecimal(std::fabs(value));
    if (format == chars_format::fixed) return put(first, last, sign + fixedText(d));
    if (format == chars_format::scientific) return put(first, last, sign + scientificText(d));
    // Plain: whichever is shorter, fixed on a tie.
    const std::string fixed = fixedText(d), scientific = scientificText(d);
    return put(first, last, sign + (scientific.size() < fixed.size() ? scientific : fixed));
}

to_chars_result to_chars(char* first, char* last, double value) {
    return to_chars(first, last, value, chars_format::general);
}

from_chars_result from_chars(const char* first, const char* last, double& value, chars_format) {
    // strtod takes more than from_chars does: no leading white space or plus sign, no hexadecimal.
    const std::string text(first, last);
    if (text.empty() || std::isspace(static_cast<unsigned char>(text[0])) || text[0] == '+')
        return {first, errc::invalid_argument};
    const std::size_t digitsAt = text[0] == '-' ? 1 : 0;
    if (text.compare(digitsAt, 2, "0x") == 0 || text.compare(digitsAt, 2, "0X") == 0) {
        value = text[0] == '-' ? -0.0 : 0.0;
        return {first + digitsAt + 1, errc()};
    }
    char* end = nullptr;
    errno = 0;
    const double parsed = std::strtod(text.c_str(), &end);
    if (end == text.c_str()) return {first, errc::invalid_argument};
    const char* stop = first + (end - text.c_str());
    if (errno == ERANGE) return {stop, errc::result_out_of_range};
    value = parsed;
    return {stop, errc()};
}

} // namespace std
