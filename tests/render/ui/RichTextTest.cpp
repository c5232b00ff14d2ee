/*
 * Checks how marked-up text becomes styled pieces and how those pieces become lines that fit a
 * width. The parser tests compare whole piece lists and need no font. The ellipsis and layout
 * tests share a fixture that holds the default font and skips them when it did not load. They work
 * out their width limits by measuring sample strings with that same font, so no expected width is
 * tied to one font's metrics. Layout tests chain the steps: markup is parsed, the pieces are laid
 * out, and over-wide lines are then cut in place.
 */
#include <gtest/gtest.h>

#include "render/ui/RichText.h"
#include "render/ui/TextLayout.h"

namespace uikit {
namespace {

using engine::Color;
using Kind = RichPieceKind;

// Size 40, not bold and no colour of its own. The parser gets this as its starting style, so text
// outside any tag must come back with it unchanged.
RichStyle Base() { return {40, false, std::nullopt}; }
RichStyle Sized(float size) { return {size, false, std::nullopt}; }
RichStyle Colored(Color c) { return {40, false, c}; }
// The index is -1 for every piece that is not a sprite. Pieces are compared whole, so the expected
// ones must carry it too.
RichPiece Text(std::string text, RichStyle style = Base()) { return {Kind::Text, std::move(text), style, -1}; }
RichPiece Break(RichStyle style = Base()) { return {Kind::LineBreak, {}, style, -1}; }
RichPiece Sprite(int index) { return {Kind::Sprite, {}, Base(), index}; }

TEST(RichTextTest, ParsesTheMarkupSubset) {
    const Color red{1, 0, 0, 1};
    // Closing a tag returns to the style around it, not to the base: after the inner size 30
    // closes, "out" is back at 10. A percentage is taken of the base size, so 50% of 40 gives 20.
    // A tag with an unknown name or a bad value stays in the text as written, while a stray
    // closing tag disappears.
    struct Case {
        const char* text;
        std::vector<RichPiece> expected;
    } cases[] = {
        {"plain words", {Text("plain words")}},
        {"a<color=#FF0000>b</color>c", {Text("a"), Text("b", Colored(red)), Text("c")}},
        {"<color=#ff000080>x", {Text("x", Colored(Color::FromBytes(255, 0, 0, 128)))}},
        {"<size=20>unclosed", {Text("unclosed", Sized(20))}},
        {"<size=50%>half</size>full", {Text("half", Sized(20)), Text("full")}},
        {"<size=10><size=30>in</size>out", {Text("in", Sized(30)), Text("out", Sized(10))}},
        {"<b>bold</b>", {Text("bold", {40, true, std::nullopt})}},
        {"a<br>b", {Text("a"), Break(), Text("b")}},
        {"a\nb", {Text("a"), Break(), Text("b")}},
        {"x<sprite=2>y", {Text("x"), Sprite(2), Text("y")}},
        {"<foo>bar", {Text("<foo>bar")}},
        {"<color=#GG0000>x", {Text("<color=#GG0000>x")}},
        {"<color=red>x", {Text("<color=red>x")}},
        {"<size=-3>x", {Text("<size=-3>x")}},
        {"<sprite=a>", {Text("<sprite=a>")}},
        {"1 < 2", {Text("1 < 2")}},
        {"</color>stray close", {Text("stray close")}},
        {"", {}},
    };
    for (const auto& c : cases) EXPECT_EQ(ParseRichText(c.text, Base()), c.expected) << c.text;
}

TEST(RichTextTest, PlainTextKeepsTagsAndBreaksOnNewlines) {
    // The plain path shares only the newline rule with the markup parser, so the bold tags must
    // survive as literal characters.
    EXPECT_EQ(PlainText("<b>x</b>\ny", Base()), (std::vector<RichPiece>{Text("<b>x</b>"), Break(), Text("y")}));
}

class TextFixture : public ::testing::Test {
protected:
    render::Font& font = render::Font::Default();
    void SetUp() override {
        // A skip raised in SetUp also keeps the test body from running, so the tests below can use
        // the font without checking it again.
        if (!font.ok()) GTEST_SKIP() << "the project font is missing";
    }
    float Width(std::string_view text, int size = 32) { return static_cast<float>(font.Measure(text, size).width); }
};

class EllipsisTest : public TextFixture {};

TEST_F(EllipsisTest, KeepsTheLongestPrefixThatFits) {
    const std::string long_text = "A rather long player name";
    struct Case {
        std::string text;
        // Measured from the expected result itself, or one pixel short of the full text, so each
        // case sits right at the limit where one more character matters.
        float maxWidth;
    } cases[] = {
        {long_text, Width("A rather l...")},
        {long_text, Width(long_text) - 1},
        {"Привет, игрок номер один", Width("Привет, иг...")},
    };
    for (const auto& c : cases) {
        std::string fitted = FitWithEllipsis(font, c.text, 32, render::FontStyle::Regular, c.maxWidth);
        ASSERT_TRUE(fitted.ends_with("...")) << fitted;
        // The three dots are one byte each, so dropping three bytes leaves exactly the kept
        // prefix, even for Cyrillic text.
        std::string kept = fitted.substr(0, fitted.size() - 3);
        EXPECT_TRUE(c.text.starts_with(kept)) << fitted;
        EXPECT_LE(Width(fitted), c.maxWidth) << fitted;
        // One more character would not fit (whole UTF-8 characters only).
        size_t next = kept.size() + 1;
        while (next < c.text.size() && (static_cast<unsigned char>(c.text[next]) & 0xC0) == 0x80) ++next;
        // Together with the check that the result fits, this proves the prefix is the longest one:
        // the next whole character plus the dots must overflow.
        EXPECT_GT(Width(c.text.substr(0, next) + "..."), c.maxWidth) << fitted;
    }
}

TEST_F(EllipsisTest, TextThatFitsIsKeptAndNoRoomGivesNothing) {
    EXPECT_EQ(FitWithEllipsis(font, "Short", 32, render::FontStyle::Regular, Width("Short")), "Short");
    // Two dots' width cannot hold the three-dot ellipsis, so the result is empty rather than a
    // partial ellipsis.
    EXPECT_EQ(FitWithEllipsis(font, "Short", 32, render::FontStyle::Regular, Width("..") ), "");
}

class TextLayoutTest : public TextFixture {};

TEST_F(TextLayoutTest, WrapsBetweenWordsAndDropsTheSpacesAtTheBreak) {
    TextLayoutSettings settings;
    settings.wrap = true;
    // Room for the first two words plus one pixel of slack, so rounding cannot push "two" onto the
    // next line.
    settings.maxWidth = Width("one two") + 1;
    TextLayout layout = LayoutText(font, ParseRichText("one two  three", Sized(32)), settings);
    ASSERT_EQ(layout.lines.size(), 2u);
    // Neither line may keep the double space at the break: it would show up at the end of this
    // text or the start of the next.
    EXPECT_EQ(layout.lines[0].pieces[0].text, "one two");
    EXPECT_EQ(layout.lines[1].pieces[0].text, "three");
    EXPECT_NEAR(layout.lines[0].width, Width("one two"), 2.0f);
    EXPECT_NEAR(layout.height, 2.0f * font.LineHeight(32), 0.01f);
}

TEST_F(TextLayoutTest, BreaksAndSpritesShapeTheLines) {
    TextLayoutSettings settings;
    // Font sizes are multiplied by this scale, so size 16 is laid out at 32 pixels and size 8 at
    // 16.
    settings.pixelScale = 2;
    TextLayout layout = LayoutText(font, ParseRichText("x<sprite=0>\n<size=8>small\n", Sized(16)), settings);
    ASSERT_EQ(layout.lines.size(), 3u) << "a closing break leaves an empty last line";
    const LaidLine& first = layout.lines[0];
    ASSERT_EQ(first.pieces.size(), 2u);
    EXPECT_EQ(first.pieces[0].pixelSize, 32);
    EXPECT_EQ(first.pieces[1].kind, RichPieceKind::Sprite);
    EXPECT_FLOAT_EQ(first.pieces[1].width, static_cast<float>(font.LineHeight(32))) << "square, line-high";
    // The sprite starts exactly where the "x" ends, with no gap added between pieces.
    EXPECT_FLOAT_EQ(first.pieces[1].x, first.pieces[0].width);
    EXPECT_EQ(layout.lines[1].pieces[0].pixelSize, 16);
    EXPECT_LT(layout.lines[1].height, first.height);
}

TEST_F(TextLayoutTest, EllipsisCutsOnlyLinesThatAreTooWide) {
    TextLayoutSettings settings;
    TextLayout layout = LayoutText(font, ParseRichText("fits\n<color=#FF0000>much too long here</color>", Sized(32)), settings);
    // Wide enough for "fits" but not for the second line, so one call covers both the untouched
    // and the cut case.
    float maxWidth = Width("much too");
    FitLinesWithEllipsis(font, layout, maxWidth);
    EXPECT_EQ(layout.lines[0].pieces[0].text, "fits");
    const LaidPiece& cut = layout.lines[1].pieces.back();
    EXPECT_TRUE(cut.text.ends_with("...")) << cut.text;
    // The base style has no colour, so a value here can only have come from the tag.
    EXPECT_TRUE(cut.color.has_value()) << "the cut run keeps its colour";
    EXPECT_LE(layout.lines[1].width, maxWidth);
}

}  // namespace
}  // namespace uikit
