#pragma once

#include <string_view>

#include "framework/context.h"
#include "base/app_identity.h"

// The application's compiled-in manifest: configuration, page policy, page permissions, pages.
namespace plavo_lib {

inline constexpr std::string_view kContentSecurityPolicy =
    "default-src 'self'; img-src 'self' blob: data:; style-src 'self' 'unsafe-inline'; connect-src ipc: "
    "ipc://localhost";

// The plug-in commands the pages may call, and the window labels that may call them.
framework::Capability page_capability();

// The embedded pages (generated from dist/ at build time).
framework::AssetTable embedded_assets();

// Builds the context around `assets`.
framework::AppContext app_context(framework::AssetTable assets);

// Runs app_context on a thread of its own with an 8 MiB stack and waits for it.
framework::AppContext context_thread_body(framework::AssetTable assets);

}  // namespace plavo_lib
