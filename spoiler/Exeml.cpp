/*
 * Builds a tree of markup elements in memory and turns it into SVG text. Helpers append children
 * with attributes in a set order and hand back the new child, while styling calls hand back the
 * same element, so both can be chained. Moves and scales only add up in per-element state while
 * the tree is built; the write step folds them into the stored numbers, then appends tag,
 * attributes and body or children to one shared string, descending through the virtual write
 * method. Number values carry their own kind, which decides whether a decimal point is printed.
 */
#include "spoiler/Exeml.h"

#include <charconv>
#include <cmath>
#include <span>
#include <stdexcept>

namespace tessa {

namespace {

// Shortest round-trip text of a double: plain notation between 1e-4 and 1e16 (with ".0" added
// when it came out without a point), exponent notation outside it.
void appendReal(std::string& out, double value) {
    // In the fixed range a double needs at most 17 significant digits plus sign, point and a few
    // leading zeros, so 64 bytes is ample. The conversion writes no terminator, which is why each
    // append takes the end pointer.
    char buffer[64];
    const double magnitude = std::fabs(value);
    std::to_chars_result result;
    // Infinity and NaN go first because they have no digits to which a ".0" could be added.
    if (!std::isfinite(value)) {
        result = std::to_chars(buffer, buffer + sizeof buffer, value);
        out.append(buffer, result.ptr);
        return;
    }
    // Zero is named separately since it lies below 1e-4 but must print plainly. Examples: 65 gives
    // "65" and becomes "65.0", 0.25 stays "0.25", 1e16 falls through to "1e+16".
    if (magnitude == 0 || (magnitude >= 1e-4 && magnitude < 1e16)) {
        result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
        out.append(buffer, result.ptr);
        if (std::string_view(buffer, static_cast<std::size_t>(result.ptr - buffer)).find('.') ==
            std::string_view::npos)
            out += ".0";
        return;
    }
    result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific);
    out.append(buffer, result.ptr);
}

// Runs before either operand is read, so text and none are rejected even when the other side is a
// valid number.
void requireNumbers(const MarkupValue& a, const MarkupValue& b) {
    if (!a.isNumber() || !b.isNumber())
        throw std::logic_error("Arithmetic on a markup value that is no number");
}

} // namespace

// Text never matches, not even "0", so callers that test for zero keep text values.
bool MarkupValue::equals(std::int64_t whole) const {
    if (isWhole()) return std::get<std::int64_t>(value_) == whole;
    if (isReal()) return std::get<double>(value_) == static_cast<double>(whole);
    return false;
}

std::string MarkupValue::toText() const {
    std::string out;
    appendTo(out);
    return out;
}

void MarkupValue::appendTo(std::string& out) const {
    if (isNone()) {
        out += "None";
    } else if (isWhole()) {
        // The longest 64-bit value takes 20 characters with its sign, so 24 is enough.
        char buffer[24];
        auto result = std::to_chars(buffer, buffer + sizeof buffer, std::get<std::int64_t>(value_));
        out.append(buffer, result.ptr);
    } else if (isReal()) {
        appendReal(out, std::get<double>(value_));
    } else {
        out += std::get<std::string>(value_);
    }
}

double MarkupValue::toReal() const {
    if (isWhole()) return static_cast<double>(std::get<std::int64_t>(value_));
    if (isReal()) return std::get<double>(value_);
    throw std::logic_error("Markup value is no number");
}

// Two whole numbers give a whole one and anything else goes through double: 3 + 4 prints "7", 3 +
// 4.0 prints "7.0".
MarkupValue operator+(const MarkupValue& a, const MarkupValue& b) {
    requireNumbers(a, b);
    if (a.isWhole() && b.isWhole())
        return std::get<std::int64_t>(a.value_) + std::get<std::int64_t>(b.value_);
    return a.toReal() + b.toReal();
}

MarkupValue operator*(const MarkupValue& a, const MarkupValue& b) {
    requireNumbers(a, b);
    if (a.isWhole() && b.isWhole())
        return std::get<std::int64_t>(a.value_) * std::get<std::int64_t>(b.value_);
    return a.toReal() * b.toReal();
}

// The linear search keeps names unique and in insertion order. The returned reference points into
// the attribute vector, so use it before adding another attribute, which may move the storage.
MarkupValue& Exeml::operator[](std::string_view name) {
    for (auto& [key, value] : attributes)
        if (key == name) return value;
    return attributes.emplace_back(std::string(name), MarkupValue()).second;
}

MarkupValue* Exeml::find(std::string_view name) {
    for (auto& [key, value] : attributes)
        if (key == name) return &value;
    return nullptr;
}

const MarkupValue* Exeml::find(std::string_view name) const {
    for (const auto& [key, value] : attributes)
        if (key == name) return &value;
    return nullptr;
}

// The child lives on the heap behind its own pointer, so the returned reference stays valid when
// more siblings are added.
Exeml& Exeml::newChild(std::string tag) {
    return *children.emplace_back(std::make_unique<Exeml>(std::move(tag)));
}

// Both the new element and the recursion go through virtual calls, so a derived class decides the
// type of each copy and can add its own fields at each level. The source must not be this element
// or one of its ancestors, because the copy would then grow the tree being walked.
Exeml& Exeml::duplicate(const Exeml& source) {
    Exeml& copy = newChild(source.tagName);
    copy.attributes = source.attributes;
    copy.textBody = source.textBody;
    for (const auto& child : source.children)
        copy.duplicate(*child);
    return copy;
}

std::string Exeml::stringify() {
    std::string out;
    // A starting guess from the direct children only, to cut reallocations: 10 children reserve
    // 1984 bytes. Deeper trees simply grow the string.
    out.reserve(1024 + 96 * children.size());
    writeTo(out);
    return out;
}

void Exeml::writeTo(std::string& out) {
    out += '<';
    out += tagName;
    for (const auto& [name, value] : attributes) {
        out += ' ';
        out += name;
        out += "=\"";
        value.appendTo(out);
        out += '"';
    }
    // A non-empty body takes precedence and the children are then not written; an empty body
    // counts as absent. Text is appended exactly as stored, so it must already be valid as markup.
    if (textBody && !textBody->empty()) {
        out.append(">").append(*textBody).append("</").append(tagName).append(">");
    } else if (!children.empty()) {
        out += ">\n";
        for (const auto& child : children) {
            child->writeTo(out);
            out += '\n';
        }
        out.append("</").append(tagName).append(">");
    } else {
        out += " />";
    }
}

std::unique_ptr<Svege> Svege::newSVG(MarkupValue width, MarkupValue height) {
    auto svg = std::make_unique<Svege>("svg");
    (*svg)["xmlns"] = "http://www.w3.org/2000/svg";
    // Only a numeric zero or none is dropped; a text size such as "100%" is kept.
    if (!width.isNone() && !width.equals(0)) (*svg)["width"] = width;
    if (!height.isNone() && !height.equals(0)) (*svg)["height"] = height;
    return svg;
}

Svege& Svege::newChild(std::string tag) {
    auto& child = children.emplace_back(std::make_unique<Svege>(std::move(tag)));
    // Room for the usual handful of attributes up front, so the drawing helpers fill a new element
    // without reallocating.
    child->attributes.reserve(8);
    return static_cast<Svege&>(*child);
}

Svege& Svege::duplicate(const Exeml& source) {
    // The cast holds because the base method creates its copy through the overridden newChild.
    // Descendants arrive here too through the virtual recursion, so their offsets, scaling and
    // points are copied as well.
    auto& copy = static_cast<Svege&>(Exeml::duplicate(source));
    if (const auto* svege = dynamic_cast<const Svege*>(&source)) {
        copy.scaling = svege->scaling;
        copy.xOffset = svege->xOffset;
        copy.yOffset = svege->yOffset;
        copy.points = svege->points;
    }
    return copy;
}

// A fresh element has no attributes yet, so these helpers append directly without a name search.
// The order of the calls is the order in the output.
Svege& Svege::line(MarkupValue x1, MarkupValue y1, MarkupValue x2, MarkupValue y2) {
    Svege& child = newChild("line");
    child.attributes.emplace_back("x1", std::move(x1));
    child.attributes.emplace_back("y1", std::move(y1));
    child.attributes.emplace_back("x2", std::move(x2));
    child.attributes.emplace_back("y2", std::move(y2));
    return child;
}

Svege& Svege::rect(MarkupValue x, MarkupValue y, MarkupValue width, MarkupValue height) {
    Svege& child = newChild("rect");
    child.attributes.emplace_back("x", std::move(x));
    child.attributes.emplace_back("y", std::move(y));
    child.attributes.emplace_back("width", std::move(width));
    child.attributes.emplace_back("height", std::move(height));
    return child;
}

Svege& Svege::circle(MarkupValue x, MarkupValue y, MarkupValue r) {
    Svege& child = newChild("circle");
    child.attributes.emplace_back("cx", std::move(x));
    child.attributes.emplace_back("cy", std::move(y));
    child.attributes.emplace_back("r", std::move(r));
    return child;
}

Svege& Svege::text(std::string body, MarkupValue x, MarkupValue y) {
    Svege& child = newChild("text");
    child.textBody = std::move(body);
    child.attributes.emplace_back("x", std::move(x));
    child.attributes.emplace_back("y", std::move(y));
    return child;
}

Svege& Svege::image(std::string path, MarkupValue x, MarkupValue y, MarkupValue width, MarkupValue height) {
    Svege& child = newChild("image");
    child.attributes.emplace_back("href", std::move(path));
    child.attributes.emplace_back("x", std::move(x));
    child.attributes.emplace_back("y", std::move(y));
    child.attributes.emplace_back("width", std::move(width));
    child.attributes.emplace_back("height", std::move(height));
    return child;
}

Svege& Svege::stroke(MarkupValue color, MarkupValue width) {
    (*this)["stroke"] = std::move(color);
    // A width of zero or none leaves any earlier stroke-width in place.
    if (!width.isNone() && !width.equals(0)) (*this)["stroke-width"] = std::move(width);
    if (!has("fill") && tagName != "line") (*this)["fill"] = MarkupValue();
    return *this;
}

Svege& Svege::fill(MarkupValue color) {
    (*this)["fill"] = std::move(color);
    return *this;
}

Svege& Svege::point(MarkupValue x, MarkupValue y) {
    if (!points) points.emplace();
    points->emplace_back(std::move(x), std::move(y));
    return *this;
}

// Reaches only the children present now; one added later starts at 1. Calls multiply up, so 2 and
// then 3 give 6.
void Svege::scale(const MarkupValue& factor) {
    scaling = scaling * factor;
    for (auto& child : children)
        if (auto* svege = dynamic_cast<Svege*>(child.get())) svege->scale(factor);
}

// Applies to this element alone, not its children. Offsets are added before scaling when written,
// whatever the order of the calls: x 10 with offset 5 and scale 2 becomes 30.
Svege& Svege::offset(const MarkupValue& x, const MarkupValue& y) {
    xOffset = xOffset + x;
    yOffset = yOffset + y;
    return *this;
}

namespace {

// Separate bits, so one name can be both shifted and scaled.
enum : unsigned { offsetX = 1, offsetY = 2, scaled = 4 };

// Which of the folding lists an attribute name is on (xOffsetAttributes, yOffsetAttributes,
// scaleAttributes), without a string search per list.
unsigned foldClass(std::string_view name) {
    if (name == "x" || name == "x1" || name == "x2" || name == "cx") return offsetX | scaled;
    if (name == "y" || name == "y1" || name == "y2" || name == "cy") return offsetY | scaled;
    if (name == "r" || name == "width" || name == "height") return scaled;
    return 0;
}

} // namespace

void Svege::writeTo(std::string& out) {
    // Offsets first, then the scale: each attribute is folded on its own, so one pass serves.
    const bool moveX = !xOffset.equals(0), moveY = !yOffset.equals(0), scale = !scaling.equals(1);
    if (moveX || moveY || scale) {
        // Folding uses number arithmetic, so a text value under one of these names throws
        // std::logic_error once a shift or scale applies to it.
        for (auto& [name, value] : attributes) {
            const unsigned c = foldClass(name);
            if (moveX && (c & offsetX)) value = value + xOffset;
            if (moveY && (c & offsetY)) value = value + yOffset;
            if (scale && (c & scaled)) value = value * scaling;
        }
    }
    if (points && !points->empty()) {
        std::string text;
        // Points fold like coordinates and are joined as "x,y" pairs with spaces: (1, 2) with
        // offset (10, 0) and scale 2 becomes "22,4".
        for (auto& [x, y] : *points) {
            if (!xOffset.equals(0)) x = x + xOffset;
            if (!yOffset.equals(0)) y = y + yOffset;
            if (!scaling.equals(0)) {
                x = x * scaling;
                y = y * scaling;
            }
            if (!text.empty()) text += ' ';
            x.appendTo(text);
            text += ',';
            y.appendTo(text);
        }
        (*this)["points"] = std::move(text);
    }
    // Must come last, since the base method prints the attributes, including the points text just
    // stored. Each child then folds its own values when its turn comes.
    Exeml::writeTo(out);
}

} // namespace tessa
