/*
 * Ties each command name to its function, to where it runs and to the sources of its arguments,
 * and hands incoming calls to the shared dispatcher. A call enters through invoke_dispatch, which
 * passes the table to commands::dispatch along with the call. A new command needs a row here to be
 * reachable.
 */
#include "lib/command_table.h"

#include <vector>

#include "commands/async_commands.h"
#include "commands/export_commands.h"
#include "commands/overlay_commands.h"
#include "commands/records.h"
#include "commands/settings_commands.h"
#include "commands/shortcut_commands.h"
#include "commands/shot_commands.h"
#include "commands/window_commands.h"

namespace plavo_lib {

std::span<const commands::Row> command_table() {
  using namespace commands;
  // The string names the argument; the type parameter says which shared state it stands for.
  const StateHandle<shots::Shots> shots{"shots"};
  const StateHandle<settings::Store> store{"store"};
  // Shared by the rows that read a numeric shot id. run_action also reads a key called "id", but
  // as a string, so it spells out its own Key.
  const Key<std::uint32_t> id{"id"};
  // Built once, on the first call, and kept until the program ends, so the returned span stays
  // valid between calls. Each row gives the function as template argument and its public name as a
  // string; the two must be kept in step by hand. Runs::task marks choose_save_folder,
  // recognize_text and screen_access, while the other rows use Runs::main.
  static const std::vector<Row> rows = {
      row<shot_png>("shot_png", Runs::main, id, shots),
      row<current_shot>("current_shot", Runs::main, shots),
      row<pin_shot>("pin_shot", Runs::main, WindowHandle{}, shots),
      row<pin_image>("pin_image", Runs::main, AppHandle{}, shots, RawHandle{}),
      row<export_shot>("export_shot", Runs::main, id, Key<settings::ExportTarget>{"target"}, AppHandle{}, shots,
                       store),
      row<export_image>("export_image", Runs::main, AppHandle{}, store, RawHandle{}),
      row<edit_current>("edit_current", Runs::main, AppHandle{}, store),
      row<close_window>("close_window", Runs::main, WindowHandle{}, AppHandle{}),
      row<open_images>("open_images", Runs::main, Key<std::vector<std::string>>{"paths"}, AppHandle{}),
      row<run_action>("run_action", Runs::main, Key<std::string>{"id"}, AppHandle{}),
      row<copy_text>("copy_text", Runs::main, Key<std::string>{"text"}),
      row<restart_app>("restart_app", Runs::main, AppHandle{}),
      row<get_settings>("get_settings", Runs::main, AppHandle{}, store),
      row<set_settings>("set_settings", Runs::main, Key<settings::Settings>{"settings"}, AppHandle{}, store),
      row<suspend_hotkeys>("suspend_hotkeys", Runs::main, AppHandle{}),
      row<resume_hotkeys>("resume_hotkeys", Runs::main, AppHandle{}, store),
      row<choose_save_folder>("choose_save_folder", Runs::task, AppHandle{}),
      row<recognize_text>("recognize_text", Runs::task, AppHandle{}, RawHandle{}),
      row<screen_access>("screen_access", Runs::task),
      row<open_screen_access_settings>("open_screen_access_settings", Runs::main),
      row<shot_info>("shot_info", Runs::main, id, shots),
      row<overlay_info>("overlay_info", Runs::main, WindowHandle{}, AppHandle{}),
      row<overlay_ready>("overlay_ready", Runs::main, WindowHandle{}, AppHandle{}),
      row<overlay_finish>("overlay_finish", Runs::main, Key<settings::Selection>{"selection"}, WindowHandle{},
                          AppHandle{}),
  };
  return rows;
}

bool invoke_dispatch(framework::Invoke& call) { return commands::dispatch(command_table(), call); }

}  // namespace plavo_lib
