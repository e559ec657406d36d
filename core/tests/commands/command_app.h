#pragma once

#include <gtest/gtest.h>

#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <future>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "../clipboard/x_tools.h"
#include "call.h"
#include "capture/image_ops.h"
#include "framework/main_thread.h"
#include "lib/command_table.h"
#include "settings/store.h"
#include "shots/shots.h"
#include "support/temp_folder.h"
#include "support/test_app.h"

// A real application with the program's command table, its shot store and a settings store in
// a folder of its own, which is also HOME and the configuration folder (autostart entry).
class CommandApp : public ::testing::Test {
 protected:
  using Answer = plavo_lib::framework::Answer;
  using Bytes = plavo_lib::framework::Bytes;

  // One call's answer; the responder may run on a worker, so the answer is taken over on the main loop.
  struct Sent {
    plavo_lib::framework::Invoke call;
    std::optional<Answer> answer;
    bool answered() const { return answer.has_value(); }
    std::optional<std::string> error() const { return error_of(answer); }
    // A JSON answer, also one written by a record's own writer; nothing for bytes and errors.
    std::optional<nlohmann::json> json() const {
      if (!answer) return std::nullopt;
      if (auto* j = std::get_if<nlohmann::json>(&*answer)) return *j;
      if (auto* t = std::get_if<plavo_lib::framework::JsonText>(&*answer)) return nlohmann::json::parse(t->text);
      return std::nullopt;
    }
    std::optional<Bytes> bytes() const {
      if (!answer) return std::nullopt;
      if (auto* b = std::get_if<Bytes>(&*answer)) return *b;
      return std::nullopt;
    }
  };

  // The folder as HOME and, under it, the configuration folder.
  static std::filesystem::path fresh_home(const std::filesystem::path& home) {
    std::filesystem::create_directories(home / "config");
    setenv("HOME", home.c_str(), 1);
    setenv("XDG_CONFIG_HOME", (home / "config").c_str(), 1);
    return home;
  }

  CommandApp() : home(fresh_home(home_folder.path())), harness(plavo_test::test_assets(), plavo_lib::invoke_dispatch) {
    settings.save_folder = home / "out";
    std::filesystem::create_directories(*settings.save_folder);
    store = std::make_shared<plavo_lib::settings::Store>(home / "settings.json", settings);
    app.states().manage(shots);
    app.states().manage(store);
  }

  std::unique_ptr<Sent> start(std::string command, std::variant<nlohmann::json, Bytes> body,
                              std::shared_ptr<plavo_lib::framework::Window> window = nullptr,
                              std::vector<plavo_lib::framework::Header> headers = {}) {
    auto sent = std::make_unique<Sent>();
    Sent* target = sent.get();
    sent->call.command = std::move(command);
    sent->call.body = std::move(body);
    sent->call.headers = std::move(headers);
    sent->call.window = std::move(window);
    sent->call.app = &app;
    sent->call.responder = plavo_lib::framework::Responder([target](Answer a) {
      plavo_lib::framework::post_to_main([target, a = std::move(a)] { target->answer = a; });
    });
    EXPECT_TRUE(plavo_lib::invoke_dispatch(sent->call)) << sent->call.command;
    return sent;
  }

  // Dispatches and waits for the answer (main-thread commands have answered on return).
  std::unique_ptr<Sent> call(std::string command, nlohmann::json body = nlohmann::json::object(),
                             std::shared_ptr<plavo_lib::framework::Window> window = nullptr) {
    auto sent = start(std::move(command), std::move(body), std::move(window));
    plavo_test::pump_until([&] { return sent->answered(); }, std::chrono::seconds(20));
    return sent;
  }
  std::unique_ptr<Sent> raw(std::string command, Bytes bytes, const std::string& params,
                            std::shared_ptr<plavo_lib::framework::Window> window = nullptr) {
    auto sent = start(std::move(command), std::move(bytes), std::move(window), {{"x-params", params}});
    plavo_test::pump_until([&] { return sent->answered(); }, std::chrono::seconds(20));
    return sent;
  }

  // A shell command's output, read while the main loop serves what this process offers (the clipboard).
  static std::vector<std::uint8_t> output_while_pumping(const std::string& command) {
    auto done = std::async(std::launch::async, [command] { return output_bytes(command); });
    plavo_test::pump_until([&] { return done.wait_for(std::chrono::seconds(0)) == std::future_status::ready; });
    return done.get();
  }

  static Bytes png_of(std::uint32_t width, std::uint32_t height, std::uint8_t seed = 7) {
    plavo_lib::capture::Pixels pixels(std::size_t{width} * height * 4, 0);
    for (std::size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<std::uint8_t>(i * seed + i / 4);
    for (std::size_t i = 3; i < pixels.size(); i += 4) pixels[i] = 255;
    return *plavo_lib::capture::encode_image(plavo_lib::capture::make_image(width, height, std::move(pixels)), false);
  }
  static plavo_lib::capture::Image image_of(const std::vector<std::uint8_t>& bytes) {
    auto image = plavo_lib::capture::decode_image(bytes);
    return image ? *image : nullptr;
  }
  static std::vector<std::uint8_t> file_bytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }

  TempFolder home_folder{"plavo-commands"};
  std::filesystem::path home;
  plavo_lib::settings::Settings settings;
  plavo_test::PageHarness harness;
  plavo_lib::framework::App& app = harness.app();
  std::shared_ptr<plavo_lib::shots::Shots> shots = std::make_shared<plavo_lib::shots::Shots>();
  std::shared_ptr<plavo_lib::settings::Store> store;
};
