#pragma once

// WebKitGTK, loaded when the first page view is made: the library and the many it pulls in
// (JavaScriptCore, libsoup, GStreamer, ICU, ...) stay out of the program's start-up. Its headers
// give the types; every function the framework calls is looked up in the loaded library.

#include <webkit2/webkit2.h>

#include <string>

namespace plavo_lib::framework {

#define PLAVO_WEBKIT_FUNCTIONS(X)                                  \
  X(webkit_web_context_new)                                        \
  X(webkit_web_context_set_web_extensions_directory)               \
  X(webkit_user_message_new)                                       \
  X(webkit_user_message_get_parameters)                            \
  X(webkit_web_view_send_message_to_page)                          \
  X(webkit_web_view_send_message_to_page_finish)                   \
  X(webkit_web_context_register_uri_scheme)                        \
  X(webkit_web_context_get_security_manager)                       \
  X(webkit_security_manager_register_uri_scheme_as_secure)         \
  X(webkit_security_manager_register_uri_scheme_as_cors_enabled)   \
  X(webkit_user_content_manager_new)                               \
  X(webkit_user_content_manager_add_script)                        \
  X(webkit_user_content_manager_register_script_message_handler)   \
  X(webkit_javascript_result_get_js_value)                         \
  X(jsc_value_is_string)                                           \
  X(jsc_value_to_string)                                           \
  X(webkit_user_script_new)                                        \
  X(webkit_user_script_unref)                                      \
  X(webkit_web_view_get_type)                                      \
  X(webkit_web_view_get_settings)                                  \
  X(webkit_web_view_load_html)                                     \
  X(webkit_web_view_load_uri)                                      \
  X(webkit_web_view_get_uri)                                       \
  X(webkit_web_view_evaluate_javascript)                           \
  X(webkit_web_view_get_background_color)                          \
  X(webkit_web_view_set_background_color)                          \
  X(webkit_settings_set_javascript_can_open_windows_automatically) \
  X(webkit_settings_set_hardware_acceleration_policy)              \
  X(webkit_settings_set_enable_write_console_messages_to_stdout)   \
  X(webkit_navigation_policy_decision_get_navigation_action)       \
  X(webkit_navigation_action_get_request)                          \
  X(webkit_navigation_action_get_navigation_type)                  \
  X(webkit_uri_request_get_uri)                                    \
  X(webkit_policy_decision_use)                                    \
  X(webkit_policy_decision_ignore)                                 \
  X(webkit_uri_scheme_request_get_path)                            \
  X(webkit_uri_scheme_request_get_http_method)                     \
  X(webkit_uri_scheme_request_get_http_headers)                    \
  X(webkit_uri_scheme_request_get_http_body)                       \
  X(webkit_uri_scheme_request_get_web_view)                        \
  X(webkit_uri_scheme_request_finish_with_response)                \
  X(webkit_uri_scheme_response_new)                                \
  X(webkit_uri_scheme_response_set_status)                         \
  X(webkit_uri_scheme_response_set_content_type)                   \
  X(webkit_uri_scheme_response_set_http_headers)                   \
  X(soup_message_headers_new)                                      \
  X(soup_message_headers_append)                                   \
  X(soup_message_headers_foreach)

// The library's functions under their own names, with their own signatures.
struct WebKitLibrary {
  std::string error;  // why it is not there; empty when loaded
#define PLAVO_WEBKIT_POINTER(name) decltype(&::name) name = nullptr;
  PLAVO_WEBKIT_FUNCTIONS(PLAVO_WEBKIT_POINTER)
#undef PLAVO_WEBKIT_POINTER
};

// Loaded on the first call, from any thread, and kept. Code that runs only once a page view
// exists uses it without looking at `error`.
const WebKitLibrary& webkit();

}  // namespace plavo_lib::framework
