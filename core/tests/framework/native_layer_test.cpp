// A window's native layer and page channels on the virtual display: a message reaches the layer of
// the window whose page posted it, and the layer goes with its window.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "framework/app.h"
#include "framework/native_layer.h"
#include "support/test_app.h"

namespace {

using nlohmann::json;
using plavo_test::PageHarness;
using plavo_test::pump_until;

struct Heard {
  std::string window, channel, text;
  friend bool operator==(const Heard&, const Heard&) = default;
};

struct Record {
  std::vector<Heard> heard;
  int layers = 0;  // made and not yet gone
};

// Draws the page alone, and notes what it hears.
class RecordingLayer final : public plavo_lib::framework::NativeLayer {
 public:
  RecordingLayer(std::string window, std::shared_ptr<Record> record) : window_(std::move(window)), record_(record) {
    ++record_->layers;
  }
  ~RecordingLayer() override { --record_->layers; }
  void attach(plavo_lib::framework::LayerHost&) override {}
  void draw(const plavo_lib::framework::LayerDraw& draw) override { draw.page(draw.cr); }
  void page_message(std::string_view channel, std::string_view text) override {
    record_->heard.push_back({window_, std::string(channel), std::string(text)});
  }

 private:
  std::string window_;
  std::shared_ptr<Record> record_;
};

std::shared_ptr<plavo_lib::framework::Window> open_layered(PageHarness& harness, const std::string& label,
                                                           const std::shared_ptr<Record>& record) {
  plavo_lib::framework::WindowConfig config;
  config.label = label;
  config.size = plavo_lib::framework::LogicalSize{300, 200};
  config.has_native_layer = true;
  config.page_channels = {"probe"};
  config.native_layer = [label, record] { return std::make_unique<RecordingLayer>(label, record); };
  auto window = harness.app().build_window(config);
  EXPECT_TRUE(window) << window.error();
  EXPECT_TRUE(pump_until([&] { return !harness.report(label, "loaded").is_null(); })) << label;
  return window ? *window : nullptr;
}

TEST(NativeLayer, APageMessageReachesTheLayerOfTheWindowWhosePagePostedIt) {
  PageHarness harness;
  auto record = std::make_shared<Record>();
  open_layered(harness, "pin-1", record);
  open_layered(harness, "pin-2", record);
  harness.open("pin-3");
  EXPECT_EQ(harness.run_case("pin-2", "post"), (json{{"channel", true}}));
  ASSERT_TRUE(pump_until([&] { return !record->heard.empty(); }));
  EXPECT_EQ(harness.run_case("pin-1", "post"), (json{{"channel", true}}));
  ASSERT_TRUE(pump_until([&] { return record->heard.size() == 2; }));
  EXPECT_EQ(record->heard, (std::vector<Heard>{{"pin-2", "probe", "von pin-2"}, {"pin-1", "probe", "von pin-1"}}));
  // A window built without the channel offers its page none.
  EXPECT_EQ(harness.run_case("pin-3", "post"), (json{{"channel", false}}));
}

// Closed, and also when the application is torn down with the window open while someone still
// holds the window: what the layer holds of the display is let go while the display is there.
TEST(NativeLayer, ALayerGoesWithItsWindow) {
  auto record = std::make_shared<Record>();
  auto harness = std::make_unique<PageHarness>();
  auto closed = open_layered(*harness, "pin-1", record);
  auto kept = open_layered(*harness, "pin-2", record);
  ASSERT_TRUE(closed->destroy());
  EXPECT_TRUE(pump_until([&] { return record->layers == 1; }));
  harness.reset();
  EXPECT_EQ(record->layers, 0);
}

}  // namespace
