/*
 * Checks text layout and text drawing, first through the numbers a layout reports and then through
 * pixels read back from a software renderer. The fixture fetches the default font before each
 * test, and Lay turns a string and its settings into lines, runs, widths and bounds. Most layout
 * checks compare one layout with another, so they don't depend on exact glyph sizes. The pixel
 * checks go through CountPixels, which lays out, draws, presents and reads back in that order.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/render.h"
#include "platform/text.h"

using namespace Engine;

namespace {

const char* kCoin = "\xE2\x80\xB0";     // U+2030
const char* kCrystal = "\xC5\x92";      // U+0152
const char* kSpin = "\xC2\xBE";         // U+00BE

class RenderTextTest : public ::testing::Test {
 protected:
  void SetUp() override {
    font = Font::Default();
    // A fatal failure here makes gtest skip the test body, so Lay never dereferences a null font.
    ASSERT_NE(font, nullptr) << "DejaVu Sans is needed for the text tests";
  }
  TextLayout Lay(const std::string& text, TextSettings s = {}) { return LayoutText(*font, text, s); }
  FontPtr font;
};

TEST_F(RenderTextTest, BoundsGrowWithLengthAndFollowScale) {
  TextLayout shortText = Lay("Coins");
  TextLayout longText = Lay("Coins collected");
  EXPECT_GT(shortText.bounds.size.x, 0);
  // The longer text has 15 characters against 5. With letters of different widths the ratio isn't
  // exactly three, so the test asks only for more than double.
  EXPECT_GT(longText.bounds.size.x, shortText.bounds.size.x * 2);
  EXPECT_FLOAT_EQ(longText.bounds.size.y, shortText.bounds.size.y);
  // 50 font pixels per local unit at scale 1; half scale halves the bounds.
  EXPECT_NEAR(shortText.bounds.size.x, shortText.width / 50.0f, 1e-5);
  TextSettings half;
  half.scale = {0.5f, 0.5f};
  EXPECT_NEAR(Lay("Coins", half).bounds.size.x, shortText.bounds.size.x / 2, 1e-5);
  EXPECT_FLOAT_EQ(Lay("").bounds.size.x, 0);
}

TEST_F(RenderTextTest, WordWrapBreaksBetweenWordsAtTheWidth) {
  const std::string text = "Upgrade batteries to drive further on every planet";
  TextSettings s;
  // The wrap width is in font pixels while bounds are in local units: 200 / 50 = 4, the limit
  // checked on the bounds below.
  s.wordWrapWidth = 200;
  TextLayout wrapped = Lay(text, s);
  TextLayout single = Lay(text);
  ASSERT_EQ(single.lines.size(), 1u);
  ASSERT_GT(wrapped.lines.size(), 2u);
  for (const TextLine& line : wrapped.lines) EXPECT_LE(line.width, 200.0f);
  EXPECT_LE(wrapped.bounds.size.x, 4.0f);
  EXPECT_GT(wrapped.bounds.size.y, single.bounds.size.y * 2);
  // No word is cut: the words come back in order.
  std::string joined;
  for (const TextLine& line : wrapped.lines) {
    for (const TextRun& r : line.runs) joined += r.text;
    // The break takes the place of the space between two words, so one space is put back after
    // each line. The last line gets one too, which is why the expected text ends in a space.
    joined += ' ';
  }
  EXPECT_EQ(joined, text + " ");
  // A word longer than the width keeps its own line; formatting off turns wrapping off.
  s.wordWrapWidth = 10;
  EXPECT_EQ(Lay("Gyroscope helps", s).lines.size(), 2u);
  s.formatting = false;
  EXPECT_EQ(Lay(text, s).lines.size(), 1u);
  // Hard breaks always count, and line spacing widens the gap.
  TextSettings spaced;
  spaced.lineSpacing = 0.5f;
  // Both texts have a single gap between two lines, so the heights differ by one line spacing. It
  // is added in local units, not in font pixels.
  EXPECT_NEAR(Lay("a\nb", spaced).bounds.size.y - Lay("a\nb").bounds.size.y, 0.5f, 1e-4);
}

TEST_F(RenderTextTest, AnchorsPlaceTheBlockAroundTheOrigin) {
  // The lower left corner of the block, as a share of its size. The y axis points up, so an upper
  // anchor gives -1: the whole block hangs below the origin.
  struct Case {
    Anchor anchor;
    float minX, minY;  // in units of the block's size
  };
  const Case cases[] = {{Anchor::LowerLeft, 0, 0},        {Anchor::LowerCenter, -0.5f, 0},
                        {Anchor::MiddleCenter, -0.5f, -0.5f}, {Anchor::UpperRight, -1, -1},
                        {Anchor::MiddleLeft, 0, -0.5f},    {Anchor::UpperCenter, -0.5f, -1}};
  for (const Case& c : cases) {
    TextSettings s;
    s.anchor = c.anchor;
    Bounds2D b = Lay("Tier 3", s).bounds;
    EXPECT_NEAR(b.min().x, c.minX * b.size.x, 1e-5) << static_cast<int>(c.anchor);
    EXPECT_NEAR(b.min().y, c.minY * b.size.y, 1e-5) << static_cast<int>(c.anchor);
  }
}

TEST_F(RenderTextTest, ColourCodesSwitchColourAndTakeNoRoom) {
  // A code is ^C and eight hex digits in the order red, green, blue, alpha. The text before the
  // first code is empty and makes no run, so two codes give two runs.
  TextLayout l = Lay("^CFF0000FFab^C00FF00FFcd");
  ASSERT_EQ(l.lines.size(), 1u);
  ASSERT_EQ(l.lines[0].runs.size(), 2u);
  EXPECT_EQ(l.lines[0].runs[0].text, "ab");
  EXPECT_EQ(ToRgba8(l.lines[0].runs[0].color), (Rgba8{255, 0, 0, 255}));
  EXPECT_EQ(l.lines[0].runs[1].text, "cd");
  EXPECT_EQ(ToRgba8(l.lines[0].runs[1].color), (Rgba8{0, 255, 0, 255}));
  EXPECT_FLOAT_EQ(l.width, Lay("abcd").width);
  EXPECT_EQ(l.characters, 4);
  // A code that is not eight hex digits, or styling off, shows as typed.
  EXPECT_GT(Lay("^CFF00ab").width, Lay("ab").width);
  TextSettings plain;
  plain.inlineStyling = false;
  // With styling off the code is laid out as ordinary letters. The first width on the right is
  // that of "ab" alone and the second that of the ten typed characters of the code.
  EXPECT_FLOAT_EQ(Lay("^CFF0000FFab", plain).width, Lay("^CFF0000FFab").width + Lay("^CFF0000FF", plain).width);
  EXPECT_EQ(StripColorCodes("^CFFE702FF250^CFFFFFFFF left"), "250 left");
}

TEST_F(RenderTextTest, MaxCharsCutsTheTextAfterCodes) {
  TextSettings s;
  // The limit counts shown characters: the ten characters of the code use up none of it, and "abc"
  // is left.
  s.maxChars = 3;
  TextLayout l = Lay("^CFF0000FFabcdef", s);
  EXPECT_EQ(l.characters, 3);
  EXPECT_FLOAT_EQ(l.width, Lay("abc").width);
}

// Draws `text` big at the centre of a black 400 x 120 target and counts pixels near `want`.
int CountPixels(Font& font, const std::string& text, Rgba8 want, int tol = 40) {
  auto r = Renderer::CreateSoftware(400, 120);
  r->BeginFrame({0, 0, 0, 1});
  r->BeginCamera({});
  TextSettings s;
  // The middle anchor and the zero translation together put the text in the middle of the target
  // under the default camera.
  s.anchor = Anchor::MiddleCenter;
  s.scale = {2, 2};
  DrawText(*r, font, LayoutText(font, text, s), s, Affine2D::TRS({0, 0}, 0, {1, 1}), 0);
  r->Present();
  RgbaImage img = r->ReadPixels();
  int n = 0;
  for (int y = 0; y < img.height(); ++y)
    for (int x = 0; x < img.width(); ++x) {
      Rgba8 p = img.At(x, y);
      // All three channels must be within the tolerance, and alpha is ignored. For gold at 40 that
      // accepts red from 215, green 159 to 239 and blue up to 53, which takes in some of the
      // blended edge pixels.
      if (std::abs(p.r - want.r) <= tol && std::abs(p.g - want.g) <= tol && std::abs(p.b - want.b) <= tol) ++n;
    }
  return n;
}

TEST_F(RenderTextTest, IconGlyphsDrawAsColouredIcons) {
  const Rgba8 gold{255, 199, 13, 255}, cyan{26, 230, 255, 255}, orange{242, 128, 26, 255};
  EXPECT_GT(CountPixels(*font, kCoin, gold), 200);
  EXPECT_EQ(CountPixels(*font, kCoin, cyan), 0);
  EXPECT_GT(CountPixels(*font, kCrystal, cyan), 200);
  EXPECT_GT(CountPixels(*font, kSpin, orange), 100);
  // Amounts are followed by the icon: "250" and the coin, white digits and a gold coin.
  EXPECT_GT(CountPixels(*font, std::string("250") + kCoin, {255, 255, 255, 255}), 100);
  EXPECT_GT(CountPixels(*font, std::string("250") + kCoin, gold), 200);
  // Coloured text takes its code's colour.
  EXPECT_GT(CountPixels(*font, "^C00FF00FFGO", {0, 255, 0, 255}), 100);
  // With the tolerance at 10 only nearly pure white counts, so a zero shows that no glyph was
  // drawn in the default colour.
  EXPECT_EQ(CountPixels(*font, "^C00FF00FFGO", {255, 255, 255, 255}, 10), 0);
}

TEST_F(RenderTextTest, RenderedRunsAreCached) {
  // The count at the end covers the whole font, so it has to start from an empty cache.
  font->ClearCache();
  auto r = Renderer::CreateSoftware(200, 60);
  TextSettings s;
  TextLayout l = LayoutText(*font, "Lives 3", s);
  // The same layout is drawn in five frames. It has no colour code and so a single run, and the
  // count of 1 shows that later frames reuse the first frame's entry.
  for (int i = 0; i < 5; ++i) {
    r->BeginFrame();
    r->BeginCamera({});
    DrawText(*r, *font, l, s, Affine2D::TRS({0, 0}, 0, {1, 1}), 0);
    r->Present();
  }
  EXPECT_EQ(font->CachedRunCount(), 1);
}

}  // namespace
