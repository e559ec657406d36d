/*
 * Shows GTK's native file choosers without blocking the caller and hands the chosen paths to a
 * callback. show_dialog posts the work to the main thread, where a Pending on the heap keeps
 * chooser and callback together until on_response or abandon_dialogs takes it off the list of open
 * dialogs and frees it. run_dialog turns the callback into a future for a waiting thread, and
 * dialog_plugin turns it into the answer to a page's call.
 */
#include "framework/dialog.h"

#include <filesystem>
#include <future>
#include <utility>
#include <vector>

#include "framework/main_thread.h"
#include "framework/native_internal.h"
#include "framework/plugin_args.h"

namespace plavo_lib::framework {
namespace {

// Stands for one reference to the chooser. Deleting a Pending does not drop it, so whoever frees
// one must unref the chooser too.
struct Pending {
  GtkFileChooserNative* chooser;
  DialogDone done;
};

// The dialogs shown and not answered yet (main thread only).
std::vector<Pending*>& open_dialogs() {
  static std::vector<Pending*> open;
  return open;
}

void on_response(GtkNativeDialog* dialog, gint response, gpointer data) {
  std::unique_ptr<Pending> pending(static_cast<Pending*>(data));
  // Off the list before the callback runs, so abandon_dialogs can no longer reach a Pending that
  // is freed at the end of this function.
  std::erase(open_dialogs(), pending.get());
  std::vector<std::string> chosen;
  // Any other response leaves the list empty, which is how the callback learns that nothing was
  // chosen.
  if (response == GTK_RESPONSE_ACCEPT) {
    GSList* files = gtk_file_chooser_get_filenames(GTK_FILE_CHOOSER(dialog));
    for (GSList* f = files; f != nullptr; f = f->next) {
      chosen.emplace_back(static_cast<char*>(f->data));
      // GTK hands over both the names and the list: each name is freed here, the nodes after the
      // loop.
      g_free(f->data);
    }
    g_slist_free(files);
  }
  pending->done(std::move(chosen));
  g_object_unref(pending->chooser);
}

// The folder itself, or the nearest one above it that exists.
std::filesystem::path existing_folder(std::filesystem::path folder) {
  std::error_code ec;
  // With only /home/a existing, /home/a/new/sub becomes /home/a/new and then /home/a. The
  // has_relative_path test ends the climb at the root, which is its own parent, and the error code
  // keeps is_directory from throwing.
  while (!folder.empty() && !std::filesystem::is_directory(folder, ec) && folder.has_relative_path())
    folder = folder.parent_path();
  return folder;
}

void place(GtkFileChooser* chooser, const DialogOptions& options) {
  // A missing default path is empty and so counts as relative: with the start folder /srv/x it
  // becomes /srv/x/, and "a.txt" becomes /srv/x/a.txt. An absolute path leaves the start folder
  // unused.
  std::filesystem::path path(options.default_path.value_or(""));
  // Without a folder of their own GTK's choosers open in the process's working folder.
  if (path.is_relative() && !options.start_folder.empty()) path = options.start_folder / path;
  if (path.empty()) return;
  std::error_code ec;
  if (std::filesystem::is_directory(path, ec)) {
    gtk_file_chooser_set_current_folder(chooser, path.c_str());
  } else if (options.kind == DialogOptions::Kind::save) {
    if (auto folder = existing_folder(path.parent_path()); !folder.empty())
      gtk_file_chooser_set_current_folder(chooser, folder.c_str());
    gtk_file_chooser_set_current_name(chooser, path.filename().c_str());
  } else {
    gtk_file_chooser_set_filename(chooser, path.c_str());
  }
}

std::string title_of(const DialogOptions& options) {
  if (options.title.empty() && options.kind == DialogOptions::Kind::save) return "Speichern unter";
  return options.title;
}

// Missing fields become empty ones, but an entry that is not an object or a field of the wrong
// type throws, which read_options turns into a rejection.
std::vector<DialogFilter> read_filters(const nlohmann::json& list) {
  std::vector<DialogFilter> out;
  for (const auto& f : list)
    out.push_back({f.value("name", std::string()), f.value("extensions", std::vector<std::string>())});
  return out;
}

// Reads the options the pages send; false when the call was already rejected.
bool read_options(Invoke& call, DialogOptions& options) {
  options.title = optional_arg<std::string>(call, "title").value_or("");
  if (call.responder.answered()) return false;
  options.default_path = optional_arg<std::string>(call, "defaultPath");
  if (call.responder.answered()) return false;
  if (auto filters = optional_arg<nlohmann::json>(call, "filters"); filters && filters->is_array()) {
    try {
      options.filters = read_filters(*filters);
    } catch (const nlohmann::json::exception& e) {
      call.responder.error(invalid_argument_text("filters", call.command, e.what()));
      return false;
    }
  }
  return !call.responder.answered();
}

}  // namespace

void show_dialog(std::shared_ptr<Window> parent, DialogOptions options, DialogDone done) {
  // The task owns all it needs, as the caller may have returned before it runs; it is mutable so
  // that done can be moved out.
  post_to_main([parent = std::move(parent), options = std::move(options), done = std::move(done)]() mutable {
    GtkFileChooserAction action = GTK_FILE_CHOOSER_ACTION_OPEN;
    if (options.kind == DialogOptions::Kind::save) action = GTK_FILE_CHOOSER_ACTION_SAVE;
    if (options.kind == DialogOptions::Kind::folder) action = GTK_FILE_CHOOSER_ACTION_SELECT_FOLDER;
    // The shared pointer keeps the Window object, but its native window may have closed before
    // this task ran.
    GtkWindow* owner = parent && parent->alive() ? GTK_WINDOW(parent->native().window) : nullptr;
    auto* chooser = gtk_file_chooser_native_new(title_of(options).c_str(), owner, action, nullptr, nullptr);
    auto* fc = GTK_FILE_CHOOSER(chooser);
    gtk_file_chooser_set_select_multiple(fc, options.multiple && options.kind != DialogOptions::Kind::save);
    if (options.kind == DialogOptions::Kind::save) gtk_file_chooser_set_do_overwrite_confirmation(fc, TRUE);
    for (const auto& f : options.filters) {
      auto* filter = gtk_file_filter_new();
      gtk_file_filter_set_name(filter, f.name.c_str());
      for (const auto& ext : f.extensions) gtk_file_filter_add_pattern(filter, ("*." + ext).c_str());
      gtk_file_chooser_add_filter(fc, filter);
    }
    place(fc, options);
    auto* pending = new Pending{chooser, std::move(done)};
    open_dialogs().push_back(pending);
    g_signal_connect(chooser, "response", G_CALLBACK(on_response), pending);
    gtk_native_dialog_set_modal(GTK_NATIVE_DIALOG(chooser), owner != nullptr);
    gtk_native_dialog_show(GTK_NATIVE_DIALOG(chooser));
  });
}

void abandon_dialogs() {
  for (Pending* pending : std::exchange(open_dialogs(), {})) {
    // Disconnected before the chooser is destroyed, so that on_response cannot run for it and free
    // the Pending a second time.
    g_signal_handlers_disconnect_by_data(pending->chooser, pending);
    gtk_native_dialog_destroy(GTK_NATIVE_DIALOG(pending->chooser));
    g_object_unref(pending->chooser);
    // Drops the callback uncalled; for run_dialog this destroys the promise and so ends the wait.
    delete pending;
  }
}

std::vector<std::string> run_dialog(std::shared_ptr<Window> parent, DialogOptions options) {
  // Only the dialog holds the promise: a dialog dropped unanswered, or never shown because the
  // main loop had ended, breaks it, and the wait ends with no choice.
  auto chosen = std::make_shared<std::promise<std::vector<std::string>>>();
  auto result = chosen->get_future();
  show_dialog(std::move(parent), std::move(options), [chosen = std::move(chosen)](std::vector<std::string> paths) {
    chosen->set_value(std::move(paths));
  });
  try {
    // Waits for work that only the main loop does, so on the main thread it would wait for itself.
    return result.get();
  } catch (const std::future_error&) {
    return {};
  }
}

Plugin dialog_plugin(SaveDialogFolder save_folder) {
  Plugin p{.name = "dialog"};
  p.commands["save"] = [save_folder = std::move(save_folder)](Invoke& call) {
    DialogOptions options{.kind = DialogOptions::Kind::save};
    if (!read_options(call, options)) return;
    if (save_folder && call.app != nullptr) options.start_folder = save_folder(*call.app);
    // The handler returns before the user chooses, so the callback carries its own copy of the
    // responder to answer later.
    show_dialog(call.window, std::move(options), [responder = call.responder](std::vector<std::string> paths) mutable {
      responder.json(paths.empty() ? nlohmann::json(nullptr) : nlohmann::json(paths.front()));
    });
  };
  p.commands["open"] = [](Invoke& call) {
    DialogOptions options;
    if (!read_options(call, options)) return;
    bool multiple = optional_arg<bool>(call, "multiple").value_or(false);
    bool directory = optional_arg<bool>(call, "directory").value_or(false);
    // value_or(false) makes a rejected argument look like false, so this must be asked before a
    // dialog is shown.
    if (call.responder.answered()) return;
    options.multiple = multiple;
    if (directory) options.kind = DialogOptions::Kind::folder;
    show_dialog(call.window, std::move(options), [responder = call.responder, multiple](std::vector<std::string> paths) mutable {
      // No choice is null even when several were allowed. One chosen file /a is answered as ["/a"]
      // with multiple and as "/a" without.
      if (paths.empty())
        responder.json(nullptr);
      else if (multiple)
        responder.json(paths);
      else
        responder.json(paths.front());
    });
  };
  return p;
}

}  // namespace plavo_lib::framework
