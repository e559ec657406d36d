/*
 * Checks how the pages built into the program are looked up, unpacked and labelled with a content
 * type. The embedded rows are compared with the page sources on disk, so the tests need the source
 * folder at run time. Lookup and unpacking report failure by a null pointer and an empty optional.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "framework/assets.h"
#include "support/test_app.h"

namespace {

using namespace plavo_lib::framework;

std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

TEST(Assets, EmbeddedFilesDecompressToTheirSources) {
  auto table = plavo_test::test_assets();
  for (auto name : {"/index.html", "/test.js", "/inline.html"}) {
    const Asset* row = find_asset(table, name);
    ASSERT_NE(row, nullptr) << name;
    // read_file gives an empty string for a file it cannot open, so a wrong path fails here: no
    // size is below 0.
    EXPECT_LT(row->compressed.size(), read_file(std::string(PLAVO_SOURCE_DIR) + "/core/tests/framework/pages" + name).size());
    EXPECT_EQ(decompress(*row), read_file(std::string(PLAVO_SOURCE_DIR) + "/core/tests/framework/pages" + name));
  }
  // Pointers are compared: "/" must lead to the very row of the index page, not to a copy.
  EXPECT_EQ(find_asset(table, "/"), find_asset(table, "/index.html"));
  EXPECT_EQ(find_asset(table, "/missing.js"), nullptr);
  EXPECT_EQ(find_asset({}, "/index.html"), nullptr);
}

TEST(Assets, DamagedDataDoesNotDecompress) {
  const std::uint8_t junk[] = {0xff, 0x00, 0x12, 0x34};
  EXPECT_EQ(decompress(Asset{"/x", junk}), std::nullopt);
}

TEST(Assets, ContentTypesFollowTheExtension) {
  struct Case {
    const char* path;
    const char* type;
  };
  // An extension the function does not know, such as ".bin", falls back to the general binary
  // type.
  const Case cases[] = {{"/index.html", "text/html; charset=utf-8"},
                        {"/assets/index-Dx3jKVth.js", "text/javascript; charset=utf-8"},
                        {"/assets/index-dMSUnQlB.css", "text/css; charset=utf-8"},
                        {"/icon.png", "image/png"},
                        {"/data.bin", "application/octet-stream"}};
  for (const auto& c : cases) EXPECT_EQ(content_type(c.path), c.type) << c.path;
}

}  // namespace
