#pragma once

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "settings/store.h"
#include "shots/shots.h"
#include "support/test_app.h"
#include "support/x11_props.h"

// The program's built pages in WebKitGTK windows of a real application with the program's
// commands, its shot store and a settings store of its own; the pointer is moved with xdotool.
class ProgramPages : public ::testing::Test {
 protected:
  ProgramPages();
  ~ProgramPages() override;

  // The value of a script expression (it may be a promise) evaluated in window `label`'s page;
  // null when the page gave no answer in time.
  nlohmann::json ask(const std::string& label, const std::string& expression);
  // Asks until the answer is `expected` or `limit` has passed; returns the last answer.
  nlohmann::json ask_until(const std::string& label, const std::string& expression, const nlohmann::json& expected,
                           std::chrono::milliseconds limit = std::chrono::seconds(20));
  // Runs xdotool with `args` while the main loop serves the windows.
  void xdotool(const std::string& args);
  // "X Y" for xdotool: the screen point (dx, dy) from the top-left corner of `box`.
  static std::string at(const plavo_test::XGeometry& box, int dx, int dy) {
    return std::to_string(box.x + dx) + " " + std::to_string(box.y + dy);
  }
  // Where the window's content lies on the screen.
  std::optional<plavo_test::XGeometry> geometry(const std::string& label);
  // A shot of width x height pixels whose red follows x and green follows y.
  plavo_lib::shots::ShotInfo add_shot(std::uint32_t width, std::uint32_t height, double scale = 1);
  // A shot of width x height pixels of one opaque colour.
  plavo_lib::shots::ShotInfo add_plain_shot(std::uint32_t width, std::uint32_t height, std::array<std::uint8_t, 3> rgb);
  // What the screen shows in `box`: red, green and blue bytes, row by row; empty when unread.
  std::vector<std::uint8_t> screen_pixels(const plavo_test::XGeometry& box);
  // The first 24 bytes of the clipboard's image/png as another program reads them, in hex: the
  // signature and the header with the width and height.
  std::string clipboard_png_head();
  // What `command` prints, run while the main loop serves this process's windows and selections.
  static std::string served_output(const std::string& command);

  std::filesystem::path home;
  plavo_test::PageHarness harness;
  plavo_lib::framework::App& app = harness.app();
  std::shared_ptr<plavo_lib::shots::Shots> shots = std::make_shared<plavo_lib::shots::Shots>();
  std::shared_ptr<plavo_lib::settings::Store> store;
};
