/*
 * Pins the exact text that a tree of markup elements turns into, including attribute order and
 * number format. Elements collect attributes, points and children, and the drawing calls return an
 * element so that they can be chained. Offset and scaling are kept beside the coordinates and
 * worked in when stringify makes the text. That is why a point added after an offset is still
 * moved by it, and why the tests can read the offsets back from an element.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "spoiler/Exeml.h"

using tessa::Exeml;
using tessa::MarkupValue;
using tessa::Svege;

TEST(MarkupValue, PrintsEachKind) {
    struct Case {
        MarkupValue value;
        const char* text;
    };
    // The kind of number shows in the text: the integer 640 has no decimal point, while the real
    // 65.0 keeps its ".0". Reals get as many digits as they need to read back unchanged, which for
    // 0.1 + 0.2 is 17. Very large and very small ones switch to an exponent.
    const Case cases[] = {
        {MarkupValue(640), "640"},       {MarkupValue(-20), "-20"},
        {MarkupValue(65.0), "65.0"},     {MarkupValue(3.25), "3.25"},
        {MarkupValue(-0.5), "-0.5"},     {MarkupValue(0.1 + 0.2), "0.30000000000000004"},
        {MarkupValue(0.0), "0.0"},       {MarkupValue(1e16), "1e+16"},
        {MarkupValue(0.00001), "1e-05"}, {MarkupValue("#002007"), "#002007"},
        {MarkupValue(), "None"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.value.toText(), c.text);
}

TEST(MarkupValue, ArithmeticStaysWholeUntilARealJoins) {
    struct Case {
        MarkupValue result;
        const char* text;
    };
    // Two integers give an integer. One real operand makes the result real even when its value is
    // whole, so 3.25 * 20 prints as 65.0 and 4 * 1.0 as 4.0.
    const Case cases[] = {
        {MarkupValue(1) + MarkupValue(3), "4"},       {MarkupValue(20) * MarkupValue(4), "80"},
        {MarkupValue(0.25) + MarkupValue(3), "3.25"}, {MarkupValue(3.25) * MarkupValue(20), "65.0"},
        {MarkupValue(4) * MarkupValue(1.0), "4.0"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.result.toText(), c.text);
    // Text and the empty value are no numbers, and either one is refused, whether it stands on the
    // left or on the right.
    EXPECT_THROW(MarkupValue("a") + MarkupValue(1), std::logic_error);
    EXPECT_THROW(MarkupValue(2) * MarkupValue(), std::logic_error);
}

TEST(Exeml, SerializesShortFormAndChildren) {
    Svege rect("rect");
    // Attributes are written in the order in which they were first assigned.
    rect["x"] = 0;
    rect["y"] = 0;
    rect["width"] = 640;
    rect["height"] = 640;
    rect["fill"] = "#002007";
    EXPECT_EQ(rect.stringify(), R"(<rect x="0" y="0" width="640" height="640" fill="#002007" />)");

    EXPECT_EQ(Exeml("svg").stringify(), "<svg />");

    Exeml root("svg");
    // newChild returns the new element, so the attribute lands on the child and not on the root.
    // Each child is written on a line of its own, without indentation.
    root.newChild("a")["k"] = 1;
    root.newChild("b");
    EXPECT_EQ(root.stringify(), "<svg>\n<a k=\"1\" />\n<b />\n</svg>");
}

TEST(Exeml, AssigningAPresentNameKeepsItsPlace) {
    Exeml e("g");
    e["a"] = 1;
    e["b"] = 2;
    // The value may change its kind, here from a number to text, without moving behind b.
    e["a"] = "x";
    EXPECT_EQ(e.stringify(), R"(<g a="x" b="2" />)");
}

TEST(Exeml, TextBodyHidesChildrenAndEmptyBodyDoesNot) {
    Svege root("svg");
    Svege& label = root.text("Kraid <3", 1, 2);
    // The label has a text body, so this child must not appear in the output.
    label.newChild("hidden");
    EXPECT_EQ(label.stringify(), R"(<text x="1" y="2">Kraid <3</text>)");

    Exeml empty("p");
    // An empty string counts as no text body, so the child is written after all.
    empty.textBody = "";
    empty.newChild("q");
    EXPECT_EQ(empty.stringify(), "<p>\n<q />\n</p>");
}

TEST(Svege, StrokeAddsAnEmptyFillExceptOnLines) {
    auto svg = Svege::newSVG();
    EXPECT_EQ(svg->circle(1, 2, 3).stroke("white", 2).stringify(),
              R"(<circle cx="1" cy="2" r="3" stroke="white" stroke-width="2" fill="None" />)");
    EXPECT_EQ(svg->line(0, 0, 1, 1).stroke("white", 2).stringify(),
              R"(<line x1="0" y1="0" x2="1" y2="1" stroke="white" stroke-width="2" />)");
    // The fill keeps the slot that stroke gave it; a zero width is left out.
    EXPECT_EQ(svg->newChild("path").stroke("white").fill("yellow").stringify(),
              R"(<path stroke="white" fill="yellow" />)");
    // Here the fill was set first, and stroke must neither replace it nor move it.
    EXPECT_EQ(svg->newChild("path").fill("red").stroke("white", 0).stringify(),
              R"(<path fill="red" stroke="white" />)");
}

TEST(Svege, RootSizeScalesAndZeroIsLeftOut) {
    auto svg = Svege::newSVG(32, 32);
    // The size of the root is scaled along with the drawing: 32 * 20 = 640.
    svg->scale(20);
    EXPECT_EQ(svg->stringify(), R"(<svg xmlns="http://www.w3.org/2000/svg" width="640" height="640" />)");

    EXPECT_EQ(Svege::newSVG(0, 32)->stringify(), R"(<svg xmlns="http://www.w3.org/2000/svg" height="32" />)");
}

TEST(Svege, OffsetThenScaleFoldsIntoCoordinates) {
    auto svg = Svege::newSVG(32, 32);
    // The offset is added before scaling: x becomes (0.25 + 10) * 20 = 205.0, and y runs from (0 +
    // 8) * 20 = 160 to (1 + 8) * 20 = 180. The stroke width is not a coordinate and stays 2.
    svg->line(0.25, 0, 0.25, 1).stroke("white", 2).offset(10, 8);
    svg->image("data/spoilermap/Bombs.png", 8, 4, 1, 1);
    svg->scale(20);
    // Scaling reaches every element once: a child does not get the product of its parents' factors.
    EXPECT_EQ(svg->stringify(), "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"640\" height=\"640\">\n"
                                "<line x1=\"205.0\" y1=\"160\" x2=\"205.0\" y2=\"180\" stroke=\"white\" "
                                "stroke-width=\"2\" />\n"
                                "<image href=\"data/spoilermap/Bombs.png\" x=\"160\" y=\"80\" width=\"20\" "
                                "height=\"20\" />\n"
                                "</svg>");
}

TEST(Svege, PointsFoldIntoAPointsAttributeAtTheEnd) {
    auto svg = Svege::newSVG();
    Svege& chevron = svg->newChild("polyline");
    // With the offset and scaling below, the first point becomes (0.2 + 3) * 20 = 64.0 and (0.8 +
    // 20) * 20 = 416.0.
    chevron.point(0.2, 0.8).point(0.5, 0.2).point(0.8, 0.8);
    chevron.stroke("white", 2).offset(3, 20);
    svg->scale(20);
    EXPECT_EQ(
        chevron.stringify(),
        R"(<polyline stroke="white" stroke-width="2" fill="None" points="64.0,416.0 70.0,404.0 76.0,416.0" />)");

    // Whole points stay whole; a scaling of 0 leaves them unscaled.
    Svege flat("polyline");
    // The offset still applies when the scaling is 0: 1 + 1 = 2 across, 2 + 0 = 2 down.
    flat.point(1, 2).offset(1, 0);
    flat.scaling = 0;
    EXPECT_EQ(flat.stringify(), R"(<polyline points="2,2" />)");
}

TEST(Svege, DuplicateCopiesChildrenOffsetsAndPoints) {
    auto svg = Svege::newSVG();
    Svege& group = svg->newChild("g");
    group["id"] = "a";
    group.rect(1, 2, 3, 4).fill("blue");
    // An offset belongs to the element it is set on. The rectangle inside the group is still
    // written at 1, 2.
    group.offset(1, 1);
    Svege& chevron = svg->newChild("polyline");
    chevron.point(0, 0).offset(2, 3);

    Svege& groupCopy = svg->duplicate(group);
    groupCopy["id"] = "b";
    // The cast is valid only if the copied child is a Svege again and not a plain Exeml. Changing
    // its fill also shows whether the two groups share the child.
    static_cast<Svege&>(*groupCopy.children.at(0))["fill"] = "red";
    // Offsets add up: the copy starts at 1, 1 and ends at 1, 1.5.
    groupCopy.offset(0, 0.5);
    Svege& chevronCopy = svg->duplicate(chevron);
    // Added to the copy only. With the copied offset 2, 3 and the 0.5 set next, it is written as 9
    // + 2.5 = 11.5 and 9 + 3 = 12.
    chevronCopy.point(9, 9);
    chevronCopy.offset(0.5, 0);

    // The source is untouched by changes to the copy, and the copy's offsets started from the source's.
    EXPECT_EQ(group.stringify(),
              "<g id=\"a\">\n<rect x=\"1\" y=\"2\" width=\"3\" height=\"4\" fill=\"blue\" />\n</g>");
    EXPECT_EQ(groupCopy.stringify(),
              "<g id=\"b\">\n<rect x=\"1\" y=\"2\" width=\"3\" height=\"4\" fill=\"red\" />\n</g>");
    EXPECT_EQ(groupCopy.xOffset.toText(), "1");
    EXPECT_EQ(groupCopy.yOffset.toText(), "1.5");
    EXPECT_EQ(chevron.stringify(), R"(<polyline points="2,3" />)");
    EXPECT_EQ(chevronCopy.stringify(), R"(<polyline points="2.5,3 11.5,12" />)");
    // The copies are Svege elements, so they scale.
    svg->scale(2);
    // The factor reaches a child of the copied group, so scaling goes down through the copies as
    // well.
    EXPECT_EQ(static_cast<Svege&>(*groupCopy.children.at(0)).scaling.toText(), "2");
}
