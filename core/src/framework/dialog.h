#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "framework/app.h"

// File-open, file-save and folder dialogs of the desktop.
namespace plavo_lib::framework {

struct DialogFilter {
  std::string name;
  std::vector<std::string> extensions;  // without the dot
};

struct DialogOptions {
  enum class Kind { open, save, folder };
  Kind kind = Kind::open;
  std::string title{};  // empty: "Speichern unter" for a save dialog
  std::optional<std::string> default_path{};
  // The folder that a relative or missing default path is taken in.
  std::filesystem::path start_folder{};
  std::vector<DialogFilter> filters{};
  bool multiple = false;
};

// The folder a page's save dialog starts in.
using SaveDialogFolder = std::function<std::filesystem::path(App&)>;

// The chosen paths; empty when the user cancelled.
using DialogDone = std::function<void(std::vector<std::string>)>;

// Shows the dialog (on the main loop), optionally over `parent`, and calls `done` there.
void show_dialog(std::shared_ptr<Window> parent, DialogOptions options, DialogDone done);

// For worker threads: shows the dialog and waits for the choice. Never on the main thread.
std::vector<std::string> run_dialog(std::shared_ptr<Window> parent, DialogOptions options);

// The plug-in "dialog" with the commands open and save; a save dialog starts in `save_folder`
// unless the page names an absolute path.
Plugin dialog_plugin(SaveDialogFolder save_folder = {});

}  // namespace plavo_lib::framework
