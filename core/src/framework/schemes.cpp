// plavo://localhost/ serves the embedded pages; ipc://localhost/<command> carries command calls.

#include <cstring>
#include <memory>

#include "base/log.h"
#include "framework/main_thread.h"
#include "framework/app_internal.h"
#include "framework/native_internal.h"

namespace plavo_lib::framework {
namespace {

// Answers WebKit's requests for two URI schemes on the main loop. One hands out embedded assets,
// unpacked for each request. The other turns a request from one of the application's own windows
// into an Invoke and passes it on with a responder that may be called later and from another
// thread. That reply is posted back to the main loop, where its variant type decides status,
// content type and way of transfer. Every response is sent through finish(), and the App given at
// registration is the data pointer of both handlers.
spdlog::logger& logger() { return log::target("plavo_lib::framework"); }

using RequestRef = std::shared_ptr<WebKitURISchemeRequest>;

// The reference taken here is the one the deleter gives back, so a request outlives its handler
// for as long as a reply is outstanding.
RequestRef hold(WebKitURISchemeRequest* request) {
  g_object_ref(request);
  // The last holder may be a worker thread; the request is released on the main loop.
  return RequestRef(request, [](WebKitURISchemeRequest* r) { post_to_main([r] { g_object_unref(r); }); });
}

// Borrows the body: the stream takes its own reference, so callers still release theirs after the
// call. The header set is not released here because the response takes it over.
void finish(WebKitURISchemeRequest* request, guint status, const char* type, GBytes* body,
            const char* csp = nullptr, const char* cache = "no-store") {
  const auto& wk = webkit();
  auto* stream = g_memory_input_stream_new_from_bytes(body);
  auto* response = wk.webkit_uri_scheme_response_new(stream, static_cast<gint64>(g_bytes_get_size(body)));
  wk.webkit_uri_scheme_response_set_status(response, status, nullptr);
  wk.webkit_uri_scheme_response_set_content_type(response, type);
  auto* headers = wk.soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
  // The headers given here replace the response's own, the content type included.
  wk.soup_message_headers_append(headers, "Content-Type", type);
  // Pages come from the plavo origin and call the ipc one, so without this header WebKit would
  // withhold the reply from the page's script.
  wk.soup_message_headers_append(headers, "Access-Control-Allow-Origin", std::string(kPageOrigin).c_str());
  wk.soup_message_headers_append(headers, "Access-Control-Allow-Headers", "*");
  wk.soup_message_headers_append(headers, "Cache-Control", cache);
  if (csp != nullptr) wk.soup_message_headers_append(headers, "Content-Security-Policy", csp);
  wk.webkit_uri_scheme_response_set_http_headers(response, headers);
  wk.webkit_uri_scheme_request_finish_with_response(request, response);
  g_object_unref(response);
  g_object_unref(stream);
}

// g_bytes_new copies the text, so the caller's string may go as soon as this returns.
void finish_text(WebKitURISchemeRequest* request, guint status, const char* type, const std::string& text) {
  GBytes* body = g_bytes_new(text.data(), text.size());
  finish(request, status, type, body);
  g_bytes_unref(body);
}

// Invalid UTF-8 becomes the replacement character instead of an exception, so an error message can
// always be sent.
std::string json_string(const std::string& text) {
  return nlohmann::json(text).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

// WebKit hands a scheme's body to the page in 8 KiB pieces, one main-loop turn and one message
// each (2.6 MB in 150-180 ms). A page that says it can take them otherwise gets large bytes as one
// script call with their base64 text; the body then holds only the token that call carries.
constexpr std::string_view kBytesByScript = "application/x-plavo-bytes-by-script";
// At this size the plain body would already take eight pieces of 8 KiB; anything smaller goes as
// an ordinary body.
constexpr std::size_t kBytesByScriptFrom = 64 * 1024;

// The page matches the script call to its response by the token. The counter needs no lock because
// answers are posted to the main loop. Digits and base64 characters need no escaping inside the
// quoted script strings.
void answer_by_script(WebKitURISchemeRequest* request, const Bytes& bytes) {
  static std::uint64_t last_token = 0;
  const std::string token = std::to_string(++last_token);
  std::string script = "window.__PLAVO__.bytes(\"" + token + "\", \"";
  const std::size_t at = script.size();
  // Room for the most the two encoder calls may write, cut to the real length afterwards. For
  // 65536 bytes this reserves 87392 characters; the step writes 87380 for the 21845 full triples,
  // the close 4 more for the byte left over, so 87384 stay.
  script.resize(at + (bytes.size() / 3 + 1) * 4 + 8);
  gint state = 0, save = 0;
  gsize length = g_base64_encode_step(bytes.data(), bytes.size(), FALSE, script.data() + at, &state, &save);
  length += g_base64_encode_close(FALSE, script.data() + at + length, &state, &save);
  script.resize(at + length);
  script += "\")";
  const auto& wk = webkit();
  wk.webkit_web_view_evaluate_javascript(wk.webkit_uri_scheme_request_get_web_view(request), script.data(),
                                         static_cast<gssize>(script.size()), nullptr, nullptr, nullptr, nullptr,
                                         nullptr);
  GBytes* body = g_bytes_new(token.data(), token.size());
  finish(request, 200, std::string(kBytesByScript).c_str(), body);
  g_bytes_unref(body);
}

// Must run on the main loop and consumes the reply. Large bytes go by script only if the page
// asked for it and the request still has a view; otherwise they go as a plain body.
void answer(WebKitURISchemeRequest* request, Answer&& reply, bool bytes_by_script) {
  if (auto* bytes = std::get_if<Bytes>(&reply); bytes != nullptr && bytes_by_script &&
                                                bytes->size() >= kBytesByScriptFrom &&
                                                webkit().webkit_uri_scheme_request_get_web_view(request) != nullptr) {
    answer_by_script(request, *bytes);
  } else if (bytes != nullptr) {
    // The bytes move to the heap and are served from there without a copy; the free function
    // deletes them once the last reference to the body is gone.
    auto* owned = new Bytes(std::move(*bytes));
    GBytes* body = g_bytes_new_with_free_func(owned->data(), owned->size(),
                                              [](gpointer p) { delete static_cast<Bytes*>(p); }, owned);
    finish(request, 200, "application/octet-stream", body);
    g_bytes_unref(body);
  } else if (auto* error = std::get_if<ErrorText>(&reply)) {
    finish_text(request, 400, "application/json", json_string(error->text));
  } else if (auto* written = std::get_if<JsonText>(&reply)) {
    // Already serialized, so it is passed on without being parsed or checked.
    finish_text(request, 200, "application/json", written->text);
  } else {
    std::string text;
    try {
      // Unlike json_string(), this dump throws on invalid UTF-8. It is finished before any
      // response starts, so a failure can still become a 400.
      text = std::get<nlohmann::json>(reply).dump();
    } catch (const nlohmann::json::exception& e) {
      finish_text(request, 400, "application/json", json_string(e.what()));
      return;
    }
    finish_text(request, 200, "application/json", text);
  }
}

void serve_asset(WebKitURISchemeRequest* request, gpointer data) {
  const auto& wk = webkit();
  auto& app = *static_cast<App*>(data);
  const char* path = wk.webkit_uri_scheme_request_get_path(request);
  const Asset* asset = find_asset(app.context().assets, path != nullptr ? path : "/");
  std::optional<std::string> bytes;
  if (asset != nullptr) bytes = decompress(*asset);
  // An unknown path and an asset that fails to unpack both end as 404; only the second is logged.
  if (!bytes) {
    if (asset != nullptr) logger().error("Seite {} lässt sich nicht entpacken", asset->path);
    finish_text(request, 404, "text/plain; charset=utf-8", "Nicht gefunden");
    return;
  }
  auto* owned = new std::string(std::move(*bytes));
  GBytes* body = g_bytes_new_with_free_func(owned->data(), owned->size(),
                                            [](gpointer p) { delete static_cast<std::string*>(p); }, owned);
  auto type = std::string(content_type(asset->path));
  bool html = type.starts_with("text/html");
  // The build names every file under assets/ after its content, so a further window takes the
  // script from the web process's cache instead of loading it again.
  const bool immutable = asset->path.starts_with("/assets/");
  // Only HTML gets the content security policy, as it governs the document that loads the other
  // files.
  finish(request, 200, type.c_str(), body, html ? app.context().config.csp.c_str() : nullptr,
         immutable ? "max-age=31536000, immutable" : "no-store");
  g_bytes_unref(body);
}

// Reads synchronously until the end of the stream. A missing body gives an empty result, and after
// a read error the bytes received so far are returned. Blob bodies must not arrive here, which is
// why the script in shared_view.cpp turns them into bytes first.
Bytes read_body(WebKitURISchemeRequest* request) {
  const auto& wk = webkit();
  Bytes out;
  GInputStream* stream = wk.webkit_uri_scheme_request_get_http_body(request);
  if (stream == nullptr) return out;
  constexpr std::size_t kChunk = 1 << 20;
  for (;;) {
    std::size_t used = out.size();
    // Grows by a full chunk before each read and is cut back to what arrived, since a read may
    // return less than asked.
    out.resize(used + kChunk);
    GError* error = nullptr;
    gssize got = g_input_stream_read(stream, out.data() + used, kChunk, nullptr, &error);
    if (got <= 0) {
      out.resize(used);
      if (error != nullptr) {
        logger().error("Anfragedaten nicht lesbar: {}", error->message);
        g_error_free(error);
      }
      break;
    }
    out.resize(used + static_cast<std::size_t>(got));
  }
  g_object_unref(stream);
  return out;
}

// A header sent several times gives several entries.
std::vector<Header> read_headers(WebKitURISchemeRequest* request) {
  const auto& wk = webkit();
  std::vector<Header> out;
  SoupMessageHeaders* headers = wk.webkit_uri_scheme_request_get_http_headers(request);
  if (headers == nullptr) return out;
  wk.soup_message_headers_foreach(
      headers,
      [](const char* name, const char* value, gpointer data) {
        static_cast<std::vector<Header>*>(data)->push_back({name, value});
      },
      &out);
  return out;
}

// Finds the window by its view pointer, standby windows included; null when no living window owns
// the view.
std::shared_ptr<Window> window_of(App& app, WebKitWebView* view) {
  for (auto& w : AppInternal::windows_and_standby(app))
    if (w->alive() && w->native().view == view) return w;
  return nullptr;
}

void serve_ipc(WebKitURISchemeRequest* request, gpointer data) {
  const auto& wk = webkit();
  auto& app = *static_cast<App*>(data);
  const char* method = wk.webkit_uri_scheme_request_get_http_method(request);
  // The preflight of a cross-origin call only needs the headers finish() adds; it is answered
  // before the window check and runs no command.
  if (method != nullptr && std::strcmp(method, "OPTIONS") == 0) {
    finish_text(request, 204, "text/plain", "");
    return;
  }
  WebKitWebView* view = wk.webkit_uri_scheme_request_get_web_view(request);
  auto window = view != nullptr ? window_of(app, view) : nullptr;
  Invoke call;
  call.headers = read_headers(request);
  const std::string* origin = call.header("Origin");
  // The view must belong to a living window, show an own page, and any Origin sent must be the
  // page origin. Testing the window first also keeps a null view away from the address lookup.
  if (!window || !is_own_page(wk.webkit_web_view_get_uri(view)) || (origin != nullptr && *origin != kPageOrigin)) {
    logger().warn("IPC-Anfrage von fremder Seite abgelehnt");
    finish_text(request, 403, "application/json", json_string("Zugriff verweigert"));
    return;
  }
  const char* path = wk.webkit_uri_scheme_request_get_path(request);
  // Drops the leading slash and decodes escapes: "/a%20b" gives "a b". A malformed escape yields
  // null, which becomes an empty command name.
  char* command = g_uri_unescape_string(path != nullptr && path[0] == '/' ? path + 1 : "", nullptr);
  call.command = command != nullptr ? command : "";
  g_free(command);
  Bytes body = read_body(request);
  const std::string* type = call.header("Content-Type");
  // Binary content is passed on unparsed, even when empty. Otherwise an empty body counts as an
  // empty object, while malformed JSON becomes null rather than an exception.
  if (type != nullptr && type->starts_with("application/octet-stream")) {
    call.body = std::move(body);
  } else if (body.empty()) {
    call.body = nlohmann::json::object();
  } else {
    auto parsed = nlohmann::json::parse(body.begin(), body.end(), nullptr, false);
    call.body = parsed.is_discarded() ? nlohmann::json() : std::move(parsed);
  }
  call.window = std::move(window);
  call.app = &app;
  const std::string* accept = call.header("Accept");
  const bool by_script = accept != nullptr && accept->find(kBytesByScript) != std::string::npos;
  // The responder owns the request through the held reference and always goes through the main
  // loop, whatever thread replies. The inner lambda is mutable so that the reply can be moved out
  // instead of copied.
  call.responder = Responder([held = hold(request), by_script](Answer reply) {
    post_to_main([held, reply = std::move(reply), by_script]() mutable {
      answer(held.get(), std::move(reply), by_script);
    });
  });
  AppInternal::handle_invoke(app, call);
}

}  // namespace

// Both handlers keep a bare pointer to the app with no destroy callback, so the app must outlive
// the requests of this context.
void register_schemes(App& app) {
  const auto& wk = webkit();
  auto* context = web_context(app);
  wk.webkit_web_context_register_uri_scheme(context, "plavo", serve_asset, &app, nullptr);
  wk.webkit_web_context_register_uri_scheme(context, "ipc", serve_ipc, &app, nullptr);
  auto* security = wk.webkit_web_context_get_security_manager(context);
  wk.webkit_security_manager_register_uri_scheme_as_secure(security, "plavo");
  wk.webkit_security_manager_register_uri_scheme_as_secure(security, "ipc");
  // Only ipc is fetched across origins, from pages of the plavo scheme; WebKit allows such fetches
  // just for schemes registered this way.
  wk.webkit_security_manager_register_uri_scheme_as_cors_enabled(security, "ipc");
}

}  // namespace plavo_lib::framework
