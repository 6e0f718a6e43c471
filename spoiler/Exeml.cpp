#include "spoiler/Exeml.h"

#include <charconv>
#include <cmath>
#include <span>
#include <stdexcept>

namespace tessa {

namespace {

// Shortest round-trip text of a double: plain notation between 1e-4 and 1e16 (with ".0" added
// when it came out without a point), exponent notation outside it.
std::string realToText(double value) {
    char buffer[64];
    const double magnitude = std::fabs(value);
    std::to_chars_result result;
    if (!std::isfinite(value)) {
        result = std::to_chars(buffer, buffer + sizeof buffer, value);
        return std::string(buffer, result.ptr);
    }
    if (magnitude == 0 || (magnitude >= 1e-4 && magnitude < 1e16)) {
        result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
        std::string text(buffer, result.ptr);
        if (text.find('.') == std::string::npos) text += ".0";
        return text;
    }
    result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific);
    return std::string(buffer, result.ptr);
}

void requireNumbers(const MarkupValue& a, const MarkupValue& b) {
    if (!a.isNumber() || !b.isNumber())
        throw std::logic_error("Arithmetic on a markup value that is no number");
}

} // namespace

bool MarkupValue::equals(std::int64_t whole) const {
    if (isWhole()) return std::get<std::int64_t>(value_) == whole;
    if (isReal()) return std::get<double>(value_) == static_cast<double>(whole);
    return false;
}

std::string MarkupValue::toText() const {
    if (isNone()) return "None";
    if (isWhole()) return std::to_string(std::get<std::int64_t>(value_));
    if (isReal()) return realToText(std::get<double>(value_));
    return std::get<std::string>(value_);
}

double MarkupValue::toReal() const {
    if (isWhole()) return static_cast<double>(std::get<std::int64_t>(value_));
    if (isReal()) return std::get<double>(value_);
    throw std::logic_error("Markup value is no number");
}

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

MarkupValue& Exeml::operator[](std::string_view name) {
    for (auto& [key, value] : attributes)
        if (key == name) return value;
    return attributes.emplace_back(std::string(name), MarkupValue()).second;
}

const MarkupValue* Exeml::find(std::string_view name) const {
    for (const auto& [key, value] : attributes)
        if (key == name) return &value;
    return nullptr;
}

Exeml& Exeml::newChild(std::string tag) {
    return *children.emplace_back(std::make_unique<Exeml>(std::move(tag)));
}

Exeml& Exeml::duplicate(const Exeml& source) {
    Exeml& copy = newChild(source.tagName);
    copy.attributes = source.attributes;
    copy.textBody = source.textBody;
    for (const auto& child : source.children)
        copy.duplicate(*child);
    return copy;
}

std::string Exeml::stringify() {
    std::string out = "<" + tagName;
    for (const auto& [name, value] : attributes)
        out += " " + name + "=\"" + value.toText() + "\"";
    if (textBody && !textBody->empty()) {
        out += ">" + *textBody + "</" + tagName + ">";
    } else if (!children.empty()) {
        out += ">\n";
        for (const auto& child : children)
            out += child->stringify() + "\n";
        out += "</" + tagName + ">";
    } else {
        out += " />";
    }
    return out;
}

std::unique_ptr<Svege> Svege::newSVG(MarkupValue width, MarkupValue height) {
    auto svg = std::make_unique<Svege>("svg");
    (*svg)["xmlns"] = "http://www.w3.org/2000/svg";
    if (!width.isNone() && !width.equals(0)) (*svg)["width"] = width;
    if (!height.isNone() && !height.equals(0)) (*svg)["height"] = height;
    return svg;
}

Svege& Svege::newChild(std::string tag) {
    auto& child = children.emplace_back(std::make_unique<Svege>(std::move(tag)));
    return static_cast<Svege&>(*child);
}

Svege& Svege::duplicate(const Exeml& source) {
    auto& copy = static_cast<Svege&>(Exeml::duplicate(source));
    if (const auto* svege = dynamic_cast<const Svege*>(&source)) {
        copy.scaling = svege->scaling;
        copy.xOffset = svege->xOffset;
        copy.yOffset = svege->yOffset;
        copy.points = svege->points;
    }
    return copy;
}

Svege& Svege::line(MarkupValue x1, MarkupValue y1, MarkupValue x2, MarkupValue y2) {
    Svege& child = newChild("line");
    child["x1"] = std::move(x1);
    child["y1"] = std::move(y1);
    child["x2"] = std::move(x2);
    child["y2"] = std::move(y2);
    return child;
}

Svege& Svege::rect(MarkupValue x, MarkupValue y, MarkupValue width, MarkupValue height) {
    Svege& child = newChild("rect");
    child["x"] = std::move(x);
    child["y"] = std::move(y);
    child["width"] = std::move(width);
    child["height"] = std::move(height);
    return child;
}

Svege& Svege::circle(MarkupValue x, MarkupValue y, MarkupValue r) {
    Svege& child = newChild("circle");
    child["cx"] = std::move(x);
    child["cy"] = std::move(y);
    child["r"] = std::move(r);
    return child;
}

Svege& Svege::text(std::string body, MarkupValue x, MarkupValue y) {
    Svege& child = newChild("text");
    child.textBody = std::move(body);
    child["x"] = std::move(x);
    child["y"] = std::move(y);
    return child;
}

Svege& Svege::image(std::string path, MarkupValue x, MarkupValue y, MarkupValue width, MarkupValue height) {
    Svege& child = newChild("image");
    child["href"] = std::move(path);
    child["x"] = std::move(x);
    child["y"] = std::move(y);
    child["width"] = std::move(width);
    child["height"] = std::move(height);
    return child;
}

Svege& Svege::stroke(MarkupValue color, MarkupValue width) {
    (*this)["stroke"] = std::move(color);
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

void Svege::scale(const MarkupValue& factor) {
    scaling = scaling * factor;
    for (auto& child : children)
        if (auto* svege = dynamic_cast<Svege*>(child.get())) svege->scale(factor);
}

Svege& Svege::offset(const MarkupValue& x, const MarkupValue& y) {
    xOffset = xOffset + x;
    yOffset = yOffset + y;
    return *this;
}

std::string Svege::stringify() {
    auto foldInto = [this](std::span<const std::string_view> names, auto&& fold) {
        for (std::string_view name : names)
            if (has(name)) (*this)[name] = fold((*this)[name]);
    };
    if (!xOffset.equals(0)) foldInto(xOffsetAttributes, [&](const MarkupValue& v) { return v + xOffset; });
    if (!yOffset.equals(0)) foldInto(yOffsetAttributes, [&](const MarkupValue& v) { return v + yOffset; });
    if (!scaling.equals(1)) foldInto(scaleAttributes, [&](const MarkupValue& v) { return v * scaling; });
    if (points && !points->empty()) {
        std::string text;
        for (auto& [x, y] : *points) {
            if (!xOffset.equals(0)) x = x + xOffset;
            if (!yOffset.equals(0)) y = y + yOffset;
            if (!scaling.equals(0)) {
                x = x * scaling;
                y = y * scaling;
            }
            if (!text.empty()) text += " ";
            text += x.toText() + "," + y.toText();
        }
        (*this)["points"] = std::move(text);
    }
    return Exeml::stringify();
}

} // namespace tessa
