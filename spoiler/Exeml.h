#pragma once
#include <concepts>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace tessa {

// An attribute value of the markup tree: a whole number, a real, a text, or nothing. Whole numbers
// stay whole through + and * until a real joins in, so grid values print as "160" and values that
// passed through a fraction print as "205.0".
class MarkupValue {
  public:
    MarkupValue() = default; // no value
    template <std::integral T>
    requires(!std::same_as<T, bool>) MarkupValue(T whole) : value_(static_cast<std::int64_t>(whole)) {}
    MarkupValue(double real) : value_(real) {}
    MarkupValue(std::string text) : value_(std::move(text)) {}
    MarkupValue(const char* text) : value_(std::string(text)) {}
    MarkupValue(std::string_view text) : value_(std::string(text)) {}

    bool isNone() const { return std::holds_alternative<std::monostate>(value_); }
    bool isWhole() const { return std::holds_alternative<std::int64_t>(value_); }
    bool isReal() const { return std::holds_alternative<double>(value_); }
    bool isText() const { return std::holds_alternative<std::string>(value_); }
    bool isNumber() const { return isWhole() || isReal(); }

    // The number as a double; throws std::logic_error for text and none.
    double toReal() const;
    // Numeric comparison against a whole number (1.0 counts as 1); false for text and none.
    bool equals(std::int64_t whole) const;

    // Plain decimal for whole numbers; the shortest text that reads back as the same double for
    // reals, always with a point ("65.0"); "None" for no value; text unchanged.
    std::string toText() const;
    void appendTo(std::string& out) const;

    // Both operands must be numbers; throws std::logic_error otherwise.
    friend MarkupValue operator+(const MarkupValue& a, const MarkupValue& b);
    friend MarkupValue operator*(const MarkupValue& a, const MarkupValue& b);

    bool operator==(const MarkupValue&) const = default;

  private:
    std::variant<std::monostate, std::int64_t, double, std::string> value_;
};

// A write-only markup element: tag, attributes in insertion order, optional text body, children.
class Exeml {
  public:
    explicit Exeml(std::string tagName) : tagName(std::move(tagName)) {}
    virtual ~Exeml() = default;
    Exeml(const Exeml&) = delete;
    Exeml& operator=(const Exeml&) = delete;

    // Access by name; a name not yet present is added at the end with no value, so assigning to a
    // present name keeps its position.
    MarkupValue& operator[](std::string_view name);
    const MarkupValue* find(std::string_view name) const;
    MarkupValue* find(std::string_view name);
    bool has(std::string_view name) const { return find(name) != nullptr; }

    // Appends a new child of this element's own kind ("new" in the markup vocabulary; a keyword in C++).
    virtual Exeml& newChild(std::string tagName);
    // Appends a copy of `source` (tag, attributes, body, children recursively) made through `newChild`.
    virtual Exeml& duplicate(const Exeml& source);
    // The element's text. Built by `writeTo`, which appends to one buffer for the whole tree.
    std::string stringify();
    virtual void writeTo(std::string& out);

    std::string tagName;
    std::optional<std::string> textBody;
    std::vector<std::pair<std::string, MarkupValue>> attributes;
    std::vector<std::unique_ptr<Exeml>> children;
};

// An SVG element with drawing helpers. Offsets and scale are kept per element and folded into the
// coordinates only by `stringify`, which changes the stored values: serialize a tree once.
class Svege : public Exeml {
  public:
    using Exeml::Exeml;

    static constexpr std::string_view xOffsetAttributes[] = {"x", "x1", "x2", "cx"};
    static constexpr std::string_view yOffsetAttributes[] = {"y", "y1", "y2", "cy"};
    static constexpr std::string_view scaleAttributes[] = {"x",  "y",  "x1", "y1",    "x2",    "y2",
                                                           "cx", "cy", "r",  "width", "height"};

    // The root "svg" element; a zero width or height is left out.
    static std::unique_ptr<Svege> newSVG(MarkupValue width = 0, MarkupValue height = 0);

    Svege& newChild(std::string tagName) override;
    Svege& duplicate(const Exeml& source) override;

    Svege& line(MarkupValue x1, MarkupValue y1, MarkupValue x2, MarkupValue y2);
    Svege& rect(MarkupValue x, MarkupValue y, MarkupValue width, MarkupValue height);
    Svege& circle(MarkupValue x, MarkupValue y, MarkupValue r);
    Svege& text(std::string body, MarkupValue x, MarkupValue y);
    Svege& image(std::string path, MarkupValue x, MarkupValue y, MarkupValue width, MarkupValue height);

    // Sets the stroke; a shape other than a line also gets an empty fill slot right after it, so
    // that a later `fill` lands there.
    Svege& stroke(MarkupValue color, MarkupValue width = 0);
    Svege& fill(MarkupValue color);
    Svege& point(MarkupValue x, MarkupValue y);
    // Multiplies the own scaling of this element and of every descendant by `factor`.
    void scale(const MarkupValue& factor);
    Svege& offset(const MarkupValue& x, const MarkupValue& y);

    void writeTo(std::string& out) override;

    std::optional<std::vector<std::pair<MarkupValue, MarkupValue>>> points;
    MarkupValue scaling = 1;
    MarkupValue xOffset = 0;
    MarkupValue yOffset = 0;
};

} // namespace tessa
