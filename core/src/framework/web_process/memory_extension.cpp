// Loaded by WebKit into the shared web process. When the core asks, it lets WebKit release what
// closed pages left (their documents, decoded images and cached resources), as WebKit does under
// memory pressure, which at rest it never reaches. Measured after 20 selections: a JavaScript
// garbage collection alone gave back nothing; this release about 13 MiB.

#include <dlfcn.h>
#include <malloc.h>
#include <unistd.h>
#include <webkit2/webkit-web-extension.h>

#include <cstdio>
#include <cstring>

namespace {

constexpr const char* kCollectMessage = "plavo:collect-garbage";

// WebKit's memory-pressure release has no public call; its exported symbols are looked up, so
// that a WebKit without them leaves the module loaded and the core told why.
// WTF::MemoryPressureHandler::singleton() and releaseMemory(Critical, Synchronous).
constexpr const char* kSingleton = "_ZN3WTF21MemoryPressureHandler9singletonEv";
constexpr const char* kReleaseMemory = "_ZN3WTF21MemoryPressureHandler13releaseMemoryENS_8CriticalENS_11SynchronousE";
using Singleton = void* (*)();
using ReleaseMemory = void (*)(void* handler, bool critical, bool synchronous);

Singleton singleton = nullptr;
ReleaseMemory release_memory = nullptr;

gint64 resident_kib() {
  long pages = 0, resident = 0;
  FILE* f = std::fopen("/proc/self/statm", "r");
  if (f == nullptr) return -1;
  if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = -1;
  std::fclose(f);
  return resident < 0 ? -1 : resident * (sysconf(_SC_PAGESIZE) / 1024);
}

gboolean on_message(WebKitWebPage*, WebKitUserMessage* message, gpointer) {
  if (std::strcmp(webkit_user_message_get_name(message), kCollectMessage) != 0) return FALSE;
  if (release_memory == nullptr) {
    webkit_user_message_send_reply(
        message, webkit_user_message_new(kCollectMessage, g_variant_new_string("WebKit bietet keine Speicherfreigabe an")));
    return TRUE;
  }
  const gint64 before = resident_kib();
  release_memory(singleton(), true, true);
  // What WebKit's own allocator gave back the C library's does not return by itself.
  malloc_trim(0);
  webkit_user_message_send_reply(
      message, webkit_user_message_new(kCollectMessage, g_variant_new("(xx)", before, resident_kib())));
  return TRUE;
}

void on_page_created(WebKitWebExtension*, WebKitWebPage* page, gpointer) {
  g_signal_connect(page, "user-message-received", G_CALLBACK(on_message), nullptr);
}

}  // namespace

extern "C" G_MODULE_EXPORT void webkit_web_extension_initialize(WebKitWebExtension* extension) {
  singleton = reinterpret_cast<Singleton>(dlsym(RTLD_DEFAULT, kSingleton));
  release_memory = reinterpret_cast<ReleaseMemory>(dlsym(RTLD_DEFAULT, kReleaseMemory));
  g_signal_connect(extension, "page-created", G_CALLBACK(on_page_created), nullptr);
}
