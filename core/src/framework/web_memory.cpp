// Pages closed in the shared web process leave their documents, decoded images and cached
// resources behind, and at rest WebKit keeps them. The web process's own module (web_process/)
// releases them when asked: once no window has been built or closed for a while after one
// closed, so that the release (about 50 ms in the web process) stays off the next window's way.

#include <memory>
#include <string>

#include "base/log.h"
#include "framework/app_internal.h"
#include "framework/native_internal.h"

namespace plavo_lib::framework {
namespace {

constexpr unsigned kCollectAfterMs = 1000;
constexpr const char* kCollectMessage = "plavo:collect-garbage";
constexpr const char* kModuleFolder = "web-extensions";

spdlog::logger& logger() { return log::target("plavo_lib::framework"); }

void on_collected(GObject* view, GAsyncResult* result, gpointer data) {
  std::unique_ptr<std::weak_ptr<bool>> works(static_cast<std::weak_ptr<bool>*>(data));
  GError* error = nullptr;
  WebKitUserMessage* reply =
      webkit().webkit_web_view_send_message_to_page_finish(reinterpret_cast<WebKitWebView*>(view), result, &error);
  std::string failure;
  gint64 before = 0, after = 0;
  if (reply == nullptr) {
    failure = error != nullptr ? error->message : "keine Antwort";
    if (error != nullptr) g_error_free(error);
  } else if (GVariant* p = webkit().webkit_user_message_get_parameters(reply);
             p != nullptr && g_variant_is_of_type(p, G_VARIANT_TYPE("(xx)"))) {
    g_variant_get(p, "(xx)", &before, &after);
  } else {
    failure = p != nullptr && g_variant_is_of_type(p, G_VARIANT_TYPE_STRING) ? g_variant_get_string(p, nullptr)
                                                                              : "unbekannte Antwort";
  }
  if (reply != nullptr) g_object_unref(reply);
  if (failure.empty()) {
    logger().debug("Webprozess hat Speicher freigegeben: {} KiB statt {} KiB", after, before);
    return;
  }
  // Asked again it would fail again: the module is missing from that process or cannot do it.
  if (auto flag = works->lock(); flag && *flag) {
    *flag = false;
    logger().warn("Speicherfreigabe im Webprozess ausgeblieben: {}", failure);
  }
}

void collect(App& app) {
  auto& native = AppInternal::native(app);
  if (native.kept_view == nullptr || !*native.web_module_works) return;
  auto* message = webkit().webkit_user_message_new(kCollectMessage, nullptr);
  webkit().webkit_web_view_send_message_to_page(native.kept_view, message, nullptr, on_collected,
                                                new std::weak_ptr<bool>(native.web_module_works));
}

// Every window built or closed starts the wait again; the release comes once it ends.
void wait_for_rest(App& app) {
  auto& native = AppInternal::native(app);
  app.when_idle([seen = ++native.page_changes](App& a) {
    auto& n = AppInternal::native(a);
    if (seen != n.page_changes || !n.garbage_left) return;
    n.garbage_left = false;
    collect(a);
  }, kCollectAfterMs);
}

}  // namespace

void page_window_built(App& app) {
  auto& native = AppInternal::native(app);
  if (native.garbage_left)
    wait_for_rest(app);
  else
    ++native.page_changes;
}

void collect_page_garbage_later(App& app) {
  AppInternal::native(app).garbage_left = true;
  wait_for_rest(app);
}

void load_web_process_module(App& app, WebKitWebContext* context) {
  auto& works = *AppInternal::native(app).web_module_works;
  // Beside the program in the build tree, in lib/plavo/ of the prefix it is installed to.
  char* exe = g_file_read_link("/proc/self/exe", nullptr);
  if (exe == nullptr) {
    works = false;
    logger().warn("Speicherfreigabe im Webprozess nicht verfügbar: Programmpfad unbekannt");
    return;
  }
  char* bin = g_path_get_dirname(exe);
  char* beside = g_build_filename(bin, kModuleFolder, nullptr);
  char* installed = g_build_filename(bin, "..", "lib", "plavo", kModuleFolder, nullptr);
  const char* folder = g_file_test(beside, G_FILE_TEST_IS_DIR)      ? beside
                       : g_file_test(installed, G_FILE_TEST_IS_DIR) ? installed
                                                                    : nullptr;
  works = folder != nullptr;
  if (folder != nullptr)
    webkit().webkit_web_context_set_web_extensions_directory(context, folder);
  else
    logger().warn("Speicherfreigabe im Webprozess nicht verfügbar: {} fehlt", beside);
  g_free(installed);
  g_free(beside);
  g_free(bin);
  g_free(exe);
}

}  // namespace plavo_lib::framework
