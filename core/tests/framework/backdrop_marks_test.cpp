/*
 * Checks how a page's JSON message about what to draw over the backdrop is turned into typed
 * marks. A good message yields the window label and the marks; a bad one yields no message and a
 * text saying why. The refusals cover values of the wrong type, sizes out of range and pixel data
 * that does not fit its stated size, so the drawing code gets only values it can use.
 */
#include "framework/backdrop_marks.h"

#include <gtest/gtest.h>

namespace {

using namespace plavo_lib::framework;

TEST(BackdropMarks, AMessageGivesItsWindowAndMarks) {
  // The values sit at the edges of what is accepted: a negative position, a fraction, a height of
  // 0, and a colour without alpha in capital letters.
  const auto read = read_backdrop_message(
      R"({"label":"overlay-2","highlight":{"x":10.5,"y":-3,"width":200,"height":0},)"
      R"("outline":{"fill":"#3a86ff2e","stroke":"#FFFFFF","width":3,"dashes":[4,3]},)"
      R"("guides":{"x":1,"y":2},"guide":"#ffffff8c","patches":[{"x":5,"y":6,"width":7,"height":8}]})");
  ASSERT_TRUE(read.message) << read.error;
  EXPECT_EQ(read.message->label, "overlay-2");
  const BackdropMarks& m = read.message->marks;
  EXPECT_EQ(m.highlight, (MarkRect{10.5, -3, 200, 0}));
  EXPECT_EQ(m.outline.fill, (Rgba{0x3a, 0x86, 0xff, 0x2e}));
  // Six digits mean an opaque colour: the missing alpha becomes 255.
  EXPECT_EQ(m.outline.stroke, (Rgba{255, 255, 255, 255}));
  EXPECT_EQ(m.outline.width, 3);
  EXPECT_EQ(m.outline.dashes, (std::vector<double>{4, 3}));
  EXPECT_EQ(m.guides, (MarkPoint{1, 2}));
  EXPECT_EQ(m.guide_colour, (Rgba{255, 255, 255, 0x8c}));
  EXPECT_EQ(m.patches, (std::vector<MarkRect>{{5, 6, 7, 8}}));

  // Highlight, fill and guides are present but null, while labelImage is left out altogether. Both
  // forms must end as an empty optional.
  const auto bare = read_backdrop_message(
      R"({"label":"overlay-1","highlight":null,"outline":{"fill":null,"stroke":"#000000ff","width":1,"dashes":[]},)"
      R"("guides":null,"guide":"#ffffff8c","patches":[]})");
  ASSERT_TRUE(bare.message) << bare.error;
  EXPECT_FALSE(bare.message->marks.highlight);
  EXPECT_FALSE(bare.message->marks.outline.fill);
  EXPECT_FALSE(bare.message->marks.guides);
  EXPECT_FALSE(bare.message->marks.label_image);
}

// A label's pixels come as the page reads them back (RGBA, not premultiplied) and are drawn by
// cairo (premultiplied ARGB in one word): a half-covered white pixel is half white, a clear one 0.
TEST(BackdropMarks, ALabelsPixelsArePremultipliedForDrawing) {
  // The text stops right after "labelImage":, so each case below supplies the image object and the
  // closing brace of the whole message.
  const std::string head =
      R"({"label":"overlay-1","highlight":null,"outline":{"fill":null,"stroke":"#ffffffff","width":1,"dashes":[]},)"
      R"("guides":null,"guide":"#ffffff8c","patches":[],"labelImage":)";
  // 2 x 1 pixels: ff ff ff 80, 14 14 16 d9.
  const auto read =
      read_backdrop_message(head + R"({"x":4,"y":5,"width":1,"height":0.5,"pixelWidth":2,"pixelHeight":1,)"
                                   R"("pixels":"////gBQUFtk="}})");
  ASSERT_TRUE(read.message) << read.error;
  ASSERT_TRUE(read.message->marks.label_image);
  const MarkImage& image = *read.message->marks.label_image;
  EXPECT_EQ(image.box, (MarkRect{4, 5, 1, 0.5}));
  EXPECT_EQ(image.width, 2);
  EXPECT_EQ(image.height, 1);
  // Each channel becomes channel * alpha / 255, rounded to nearest. In the second pixel alpha is
  // 0xd9 = 217: 20 * 217 / 255 = 17.02 gives 0x11, and 22 * 217 / 255 = 18.7 gives 0x13, where
  // cutting off would give 0x12. In the first, 255 * 128 / 255 = 128 gives 0x80.
  EXPECT_EQ(image.pixels, (std::vector<std::uint32_t>{0x80808080, 0xd9111113}));

  // A pixel takes four bytes, so the decoded length must be exactly width * height * 4: the first
  // case has 4 bytes for 8, the second 8 for 4. Then come a fractional width, a width of 0, a size
  // of 40,000,000,000 bytes that no 32-bit product can hold, text that is not base64, and no
  // pixels at all.
  for (const char* bad : {
           R"({"x":0,"y":0,"width":1,"height":1,"pixelWidth":2,"pixelHeight":1,"pixels":"////gA=="}})",  // too few
           R"({"x":0,"y":0,"width":1,"height":1,"pixelWidth":1,"pixelHeight":1,"pixels":"////gBQUFtk="}})",
           R"({"x":0,"y":0,"width":1,"height":1,"pixelWidth":1.5,"pixelHeight":1,"pixels":"////gA=="}})",
           R"({"x":0,"y":0,"width":1,"height":1,"pixelWidth":0,"pixelHeight":1,"pixels":""}})",
           R"({"x":0,"y":0,"width":1,"height":1,"pixelWidth":100000,"pixelHeight":100000,"pixels":""}})",
           R"({"x":0,"y":0,"width":1,"height":1,"pixelWidth":1,"pixelHeight":1,"pixels":"!!!!!!!!"}})",
           R"({"x":0,"y":0,"width":1,"height":1,"pixelWidth":1,"pixelHeight":1}})",
       }) {
    const auto refused = read_backdrop_message(head + bad);
    EXPECT_FALSE(refused.message) << bad;
    EXPECT_FALSE(refused.error.empty()) << bad;
  }
}

TEST(BackdropMarks, WhatCannotBeDrawnIsAnError) {
  // This outline and the tail below are valid by themselves, so a refused message that uses them
  // fails for the one fault in its own part.
  const std::string outline = R"("outline":{"fill":null,"stroke":"#ffffffff","width":1,"dashes":[4,3]})";
  const std::string tail = R"("guides":null,"guide":"#ffffff8c","patches":[]})";
  // The dash lists that are all zero or negative matter most: cairo puts its context into an error
  // state for them, and later drawing with it has no effect. 1e300 is a proper JSON number but far
  // outside any drawable range. Colours must be "#" and hex digits, so the name "white" is refused
  // as well.
  for (const std::string& text : {
           std::string("not json"),
           std::string("[1]"),
           R"({"highlight":null,)" + outline + "," + tail,                                          // no label
           R"({"label":"o","highlight":{"x":1,"y":1,"width":-1,"height":1},)" + outline + "," + tail,  // negative size
           R"({"label":"o","highlight":{"x":1e300,"y":1,"width":1,"height":1},)" + outline + "," + tail,
           R"({"label":"o","highlight":{"x":"1","y":1,"width":1,"height":1},)" + outline + "," + tail,
           R"({"label":"o","highlight":null,"outline":{"fill":null,"stroke":"white","width":1,"dashes":[]},)" + tail,
           R"({"label":"o","highlight":null,"outline":{"fill":null,"stroke":"#ffffffff","width":1000,"dashes":[]},)" + tail,
           R"({"label":"o","highlight":null,"outline":{"fill":null,"stroke":"#ffffffff","width":1,"dashes":[0,0]},)" + tail,
           R"({"label":"o","highlight":null,"outline":{"fill":null,"stroke":"#ffffffff","width":1,"dashes":[-4]},)" + tail,
           R"({"label":"o","highlight":null,)" + outline + R"(,"guides":null,"guide":"#ffzzff8c","patches":[]})",
           R"({"label":"o","highlight":null,)" + outline + R"(,"guides":null,"guide":"#ffffff8c"})",  // no patches
           R"({"label":"o","highlight":null,)" + outline + R"(,"guides":null,"guide":"#ffffff8c","patches":[1]})",
       }) {
    const auto read = read_backdrop_message(text);
    EXPECT_FALSE(read.message) << text;
    EXPECT_FALSE(read.error.empty()) << text;
  }
}

}  // namespace
