#pragma once

#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "framework/assets.h"

// What the application is built from: its configuration, the permissions of its pages and the
// embedded pages. Fixed at build time and read-only afterwards.
namespace plavo_lib::framework {

inline constexpr std::string_view kPageOrigin = "plavo://localhost";
inline constexpr std::string_view kIpcEndpoint = "ipc://localhost/";

struct AppConfig {
  std::string product_name;
  std::string version;
  std::string identifier;
  std::string csp;  // sent with every HTML document served from the assets
};

// A set of plug-in command keys ("plugin:window|set_size") that pages of the own origin may
// call from windows whose label matches one of the glob patterns.
struct Capability {
  std::vector<std::string> windows;
  std::set<std::string, std::less<>> commands;
};

struct AppContext {
  AppConfig config;
  std::vector<Capability> capabilities;
  AssetTable assets;
};

// Glob match where '*' stands for any text, also empty; every other character matches itself.
bool glob_match(std::string_view pattern, std::string_view text);

// Whether a window labelled `label` may call the plug-in command `key`.
bool allowed(const AppContext& context, std::string_view key, std::string_view label);

}  // namespace plavo_lib::framework
