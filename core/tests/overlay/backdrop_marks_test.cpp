#include "overlay/backdrop_marks.h"

#include <gtest/gtest.h>

namespace {

using namespace plavo_lib::overlay;

const std::string kOutline = R"("outline":{"fill":null,"stroke":"#ffffffff","width":1,"dashes":[]})";
// A message's marks up to where a label or a magnifier may follow, and a message's close.
const std::string kBare =
    R"({"highlight":null,)" + kOutline + R"(,"guides":null,"guide":"#ffffff8c")";
// 1 x 1 pixels: 14 14 16 d9.
const std::string kPixel = R"({"x":0,"y":0,"width":1,"height":1,"pixelWidth":1,"pixelHeight":1,"pixels":"FBQW2Q=="})";

TEST(BackdropMarks, AMessageGivesItsMarks) {
  const auto read = read_backdrop_message(
      R"({"highlight":{"x":10.5,"y":-3,"width":200,"height":0},)"
      R"("outline":{"fill":"#3a86ff2e","stroke":"#FFFFFF","width":3,"dashes":[4,3]},)"
      R"("guides":{"x":1,"y":2},"guide":"#ffffff8c","labelImage":null,"magnifier":null})");
  ASSERT_TRUE(read.message) << read.error;
  EXPECT_FALSE(read.message->look);
  const BackdropMarks& m = read.message->marks;
  EXPECT_EQ(m.highlight, (MarkRect{10.5, -3, 200, 0}));
  EXPECT_EQ(m.outline.fill, (Rgba{0x3a, 0x86, 0xff, 0x2e}));
  EXPECT_EQ(m.outline.stroke, (Rgba{255, 255, 255, 255}));
  EXPECT_EQ(m.outline.width, 3);
  EXPECT_EQ(m.outline.dashes, (std::vector<double>{4, 3}));
  EXPECT_EQ(m.guides, (MarkPoint{1, 2}));
  EXPECT_EQ(m.guide_colour, (Rgba{255, 255, 255, 0x8c}));
  EXPECT_FALSE(m.label_image);
  EXPECT_FALSE(m.magnifier);

  const auto bare = read_backdrop_message(kBare + "}");
  ASSERT_TRUE(bare.message) << bare.error;
  EXPECT_FALSE(bare.message->marks.highlight);
  EXPECT_FALSE(bare.message->marks.outline.fill);
  EXPECT_FALSE(bare.message->marks.guides);
  EXPECT_FALSE(bare.message->marks.label_image);
  EXPECT_FALSE(bare.message->marks.magnifier);
}

TEST(BackdropMarks, AMagnifierGivesItsBoxSourceAndCells) {
  const auto read = read_backdrop_message(
      kBare + R"(,"magnifier":{"x":36.5,"y":-2,"width":120,"height":120,"sourceX":-7,"sourceY":3.5,)"
              R"("pixels":15,"size":120,"centre":"#ffffffe6","label":null}})");
  ASSERT_TRUE(read.message) << read.error;
  EXPECT_EQ(read.message->marks.magnifier,
            (Magnifier{{36.5, -2, 120, 120}, {-7, 3.5}, 15, 120, {255, 255, 255, 0xe6}, std::nullopt}));
}

// The look comes alone, once: the marks of the same message stay empty.
TEST(BackdropMarks, ALookMessageGivesTheFaceAndDisc) {
  const auto read = read_backdrop_message(
      R"({"magnifierLook":{"face":{"x":-26,"y":-26,"width":1,"height":0.5,"pixelWidth":2,)"
      R"("pixelHeight":1,"pixels":"////gBQUFtk="},"disc":)" + kPixel + "}}");
  ASSERT_TRUE(read.message) << read.error;
  ASSERT_TRUE(read.message->look);
  EXPECT_EQ(read.message->look->face, (MarkImage{{-26, -26, 1, 0.5}, 2, 1, {0x80808080, 0xd9111113}}));
  EXPECT_EQ(read.message->look->disc, (MarkImage{{0, 0, 1, 1}, 1, 1, {0xd9111113}}));
  EXPECT_EQ(read.message->marks, BackdropMarks{});
}

// A picture's pixels come as the page reads them back (RGBA, not premultiplied) and are drawn by
// cairo (premultiplied ARGB in one word): a half-covered white pixel is half white, a clear one 0.
// So wherever the picture goes: the label, the magnifier's label, the magnifier's look. A label
// that cannot be drawn is left out of marks that are drawn all the same; a look is refused.
TEST(BackdropMarks, APicturesPixelsArePremultipliedForDrawing) {
  const std::string magnifier =
      R"(,"magnifier":{"x":0,"y":0,"width":120,"height":120,"sourceX":0,"sourceY":0,"pixels":15,"size":120,)"
      R"("centre":"#ffffffe6","label":)";
  const std::string look = R"({"magnifierLook":{)";
  struct Place {
    const char* name;
    std::string before, after;
    const MarkImage* (*image)(const BackdropMessage&);
    bool left_out_when_bad;
  };
  const Place places[] = {
      {"label", kBare + R"(,"labelImage":)", "}",
       [](const BackdropMessage& m) { return m.marks.label_image ? &*m.marks.label_image : nullptr; }, true},
      {"magnifier's label", kBare + magnifier, "}}",
       [](const BackdropMessage& m) {
         return m.marks.magnifier && m.marks.magnifier->label ? &*m.marks.magnifier->label : nullptr;
       },
       true},
      {"face", look + R"("face":)", R"(,"disc":)" + kPixel + "}}",
       [](const BackdropMessage& m) { return m.look ? &m.look->face : nullptr; }, false},
      {"disc", look + R"("face":)" + kPixel + R"(,"disc":)", "}}",
       [](const BackdropMessage& m) { return m.look ? &m.look->disc : nullptr; }, false},
  };
  // 1 x 1024 and 1 x 1025 pixels, all clear: the highest a picture may be, and one more.
  const std::string highest = std::string(5460, 'A') + "AA==", higher = std::string(5464, 'A') + "AAA=";
  for (const Place& place : places) {
    const std::string at = std::string(place.name) + ": ";
    // 2 x 1 pixels: ff ff ff 80, 14 14 16 d9.
    const auto read = read_backdrop_message(
        place.before + R"({"x":4,"y":5,"width":1,"height":0.5,"pixelWidth":2,"pixelHeight":1,"pixels":"////gBQUFtk="})" +
        place.after);
    ASSERT_TRUE(read.message) << at << read.error;
    const MarkImage* image = place.image(*read.message);
    ASSERT_TRUE(image) << at;
    EXPECT_EQ(*image, (MarkImage{{4, 5, 1, 0.5}, 2, 1, {0x80808080, 0xd9111113}})) << at;

    const auto high = read_backdrop_message(
        place.before + R"({"x":0,"y":0,"width":1,"height":512,"pixelWidth":1,"pixelHeight":1024,"pixels":")" + highest +
        "\"}" + place.after);
    ASSERT_TRUE(high.message) << at << high.error;
    EXPECT_EQ(place.image(*high.message)->pixels, std::vector<std::uint32_t>(1024, 0)) << at;

    // Each after the same box.
    for (const std::string& bad : {
             std::string(R"("pixelWidth":2,"pixelHeight":1,"pixels":"////gA=="})"),  // too few
             std::string(R"("pixelWidth":1,"pixelHeight":1,"pixels":"////gBQUFtk="})"),
             std::string(R"("pixelWidth":1.5,"pixelHeight":1,"pixels":"////gA=="})"),
             std::string(R"("pixelWidth":0,"pixelHeight":1,"pixels":""})"),
             std::string(R"("pixelWidth":100000,"pixelHeight":100000,"pixels":""})"),
             std::string(R"("pixelWidth":1,"pixelHeight":1,"pixels":"!!!!!!!!"})"),
             std::string(R"("pixelWidth":1,"pixelHeight":1})"),
             R"("pixelWidth":1,"pixelHeight":1025,"pixels":")" + higher + "\"}",
         }) {
      const auto read_bad = read_backdrop_message(place.before + R"({"x":0,"y":0,"width":1,"height":1,)" + bad + place.after);
      if (place.left_out_when_bad) {
        ASSERT_TRUE(read_bad.message) << at << bad.substr(0, 60) << ": " << read_bad.error;
        EXPECT_FALSE(place.image(*read_bad.message)) << at << bad.substr(0, 60);
        EXPECT_EQ(read_bad.dropped.size(), 1u) << at << bad.substr(0, 60);
      } else {
        EXPECT_FALSE(read_bad.message) << at << bad.substr(0, 60);
        EXPECT_FALSE(read_bad.error.empty()) << at << bad.substr(0, 60);
      }
    }
  }
}

// A window's name wider than any picture: its window is outlined all the same. Likewise a
// magnifier whose label is not a picture.
TEST(BackdropMarks, ALabelThatCannotBeDrawnIsLeftOutOfMarksDrawnAllTheSame) {
  const std::string wide = std::string((8193 * 4 + 2) / 3 * 4 - 4, 'A') + "AA==";
  const std::string marks = R"({"highlight":{"x":10,"y":20,"width":300,"height":200},)" + kOutline +
                            R"(,"guides":null,"guide":"#ffffff8c",)";
  const auto read = read_backdrop_message(
      marks + R"("labelImage":{"x":18,"y":28,"width":4096.5,"height":20,"pixelWidth":8193,"pixelHeight":1,"pixels":")" +
      wide + R"("},"magnifier":null})");
  ASSERT_TRUE(read.message) << read.error;
  EXPECT_EQ(read.message->marks.highlight, (MarkRect{10, 20, 300, 200}));
  EXPECT_FALSE(read.message->marks.label_image);
  EXPECT_EQ(read.dropped, (std::vector<std::string>{"labelImage: pixelWidth liegt außerhalb"}));

  const auto unlabelled = read_backdrop_message(
      marks + R"("labelImage":null,"magnifier":{"x":0,"y":0,"width":120,"height":120,"sourceX":0,"sourceY":0,)"
              R"("pixels":15,"size":120,"centre":"#ffffffe6","label":[]}})");
  ASSERT_TRUE(unlabelled.message) << unlabelled.error;
  ASSERT_TRUE(unlabelled.message->marks.magnifier);
  EXPECT_FALSE(unlabelled.message->marks.magnifier->label);
  EXPECT_EQ(unlabelled.dropped, (std::vector<std::string>{"label: label fehlt oder ist kein Objekt"}));
}

// The drawer scales a picture by its box over its pixels, a magnifier by its box over its cells,
// and strokes the dashes all along the clear area's edge: a box too small for what it holds would
// leave cairo unable to draw the rest, and dashes too short for the edge would take seconds.
TEST(BackdropMarks, BoxesAndDashesAreBoundedByWhatCanBeDrawn) {
  enum class Read { drawn, label_left_out, refused };
  const auto highlighted = [](const std::string& box, const std::string& dashes) {
    return R"({"highlight":)" + box + R"(,"outline":{"fill":null,"stroke":"#ffffffff","width":1,"dashes":)" + dashes +
           R"(},"guides":null,"guide":"#ffffff8c"})";
  };
  const auto magnified = [](const std::string& size) {
    return kBare + R"(,"magnifier":{"x":0,"y":0,)" + size +
           R"(,"sourceX":0,"sourceY":0,"pixels":15,"size":120,"centre":"#ffffffe6","label":null}})";
  };
  // 2 x 1 pixels in a box of `size`.
  const auto picture = [](const std::string& size) {
    return R"({"x":0,"y":0,)" + size + R"(,"pixelWidth":2,"pixelHeight":1,"pixels":"////gBQUFtk="})";
  };
  const auto labelled = [&](const std::string& size) { return kBare + R"(,"labelImage":)" + picture(size) + "}"; };
  const auto look = [&](const std::string& size) {
    return R"({"magnifierLook":{"face":)" + picture(size) + R"(,"disc":)" + kPixel + "}}";
  };
  const struct {
    std::string text;
    Read read;
  } cases[] = {
      {magnified(R"("width":120,"height":120)"), Read::drawn},
      {magnified(R"("width":2,"height":2)"), Read::drawn},
      {magnified(R"("width":0,"height":120)"), Read::refused},
      {magnified(R"("width":120,"height":1)"), Read::refused},
      {magnified(R"("width":1e-300,"height":1e-300)"), Read::refused},
      {labelled(R"("width":1,"height":0.5)"), Read::drawn},
      {labelled(R"("width":0.04,"height":0.02)"), Read::drawn},
      {labelled(R"("width":0,"height":1)"), Read::label_left_out},
      {labelled(R"("width":1e-300,"height":1e-300)"), Read::label_left_out},
      {look(R"("width":1,"height":0.5)"), Read::drawn},
      {look(R"("width":1,"height":0)"), Read::refused},
      {look(R"("width":1e-300,"height":1e-300)"), Read::refused},
      {highlighted(R"({"x":0,"y":0,"width":3840,"height":2160})", "[4,3]"), Read::drawn},
      {highlighted(R"({"x":0,"y":0,"width":300,"height":200})", "[0.2,0.2]"), Read::drawn},
      {highlighted(R"({"x":0,"y":0,"width":1000000,"height":10})", "[0.2,0.2]"), Read::refused},
      {highlighted(R"({"x":-1000000,"y":-1000000,"width":1000000,"height":1000000})", "[4,3]"), Read::refused},
      // Solid, or with no area to go round, there are no dashes to stroke.
      {highlighted(R"({"x":0,"y":0,"width":1000000,"height":10})", "[]"), Read::drawn},
      {highlighted(R"({"x":0,"y":0,"width":1000000,"height":0})", "[0.2,0.2]"), Read::drawn},
  };
  for (const auto& c : cases) {
    const auto read = read_backdrop_message(c.text);
    if (c.read == Read::refused) {
      EXPECT_FALSE(read.message) << c.text;
      EXPECT_FALSE(read.error.empty()) << c.text;
      continue;
    }
    ASSERT_TRUE(read.message) << c.text << ": " << read.error;
    EXPECT_EQ(read.dropped.empty(), c.read == Read::drawn) << c.text;
  }
}

TEST(BackdropMarks, WhatCannotBeDrawnIsAnError) {
  const std::string outline = R"("outline":{"fill":null,"stroke":"#ffffffff","width":1,"dashes":[4,3]})";
  const std::string tail = R"("guides":null,"guide":"#ffffff8c"})";
  // A magnifier's fields up to its cells, and from its centre on.
  const std::string magnifier = kBare + R"(,"magnifier":{"x":0,"y":0,"width":120,"height":120,"sourceX":0,"sourceY":0,)";
  const std::string centre = R"(,"centre":"#ffffffe6","label":null}})";
  for (const std::string& text : {
           std::string("not json"),
           std::string("[1]"),
           R"({"highlight":{"x":1,"y":1,"width":-1,"height":1},)" + outline + "," + tail,  // negative size
           R"({"highlight":{"x":1e300,"y":1,"width":1,"height":1},)" + outline + "," + tail,
           R"({"highlight":{"x":"1","y":1,"width":1,"height":1},)" + outline + "," + tail,
           R"({"highlight":null,"outline":{"fill":null,"stroke":"white","width":1,"dashes":[]},)" + tail,
           R"({"highlight":null,"outline":{"fill":null,"stroke":"#ffffffff","width":1000,"dashes":[]},)" + tail,
           R"({"highlight":null,"outline":{"fill":null,"stroke":"#ffffffff","width":1,"dashes":[0,0]},)" + tail,
           R"({"highlight":null,"outline":{"fill":null,"stroke":"#ffffffff","width":1,"dashes":[-4]},)" + tail,
           R"({"highlight":null,)" + outline + R"(,"guides":null,"guide":"#ffzzff8c"})",
           magnifier + R"("pixels":15,"size":100)" + centre,  // cells of unequal widths
           magnifier + R"("pixels":0,"size":120)" + centre,
           magnifier + R"("pixels":7.5,"size":120)" + centre,
           magnifier + R"("pixels":128,"size":1024)" + centre,
           magnifier + R"("pixels":64,"size":2048)" + centre,
           magnifier + R"("pixels":15,"size":120,"label":null}})",  // no centre
           kBare + R"(,"magnifier":[]})",
           R"({"magnifierLook":{"face":)" + kPixel + "}}",  // no disc
           std::string(R"({"magnifierLook":"face"})"),
       }) {
    const auto read = read_backdrop_message(text);
    EXPECT_FALSE(read.message) << text;
    EXPECT_FALSE(read.error.empty()) << text;
  }
}

}  // namespace
