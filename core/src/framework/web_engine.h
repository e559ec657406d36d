#pragma once

// The web engine's library, which the first page view loads; loading it ahead spares that view
// the wait.
namespace plavo_lib::framework {

// Loads WebKitGTK and the libraries it pulls in, from any thread; a failure is logged, and
// reported again by every window that then cannot be built.
void load_web_engine();

// Sets what the web and network processes read when WebKit starts them: how they allocate large
// blocks. Called before any other thread exists, since it changes the environment.
void prepare_web_processes();

// Leaves this process without EGL, which only the web process draws with. Called before any
// other thread exists, since it changes the environment for a moment.
void keep_egl_out_of_this_process();

}  // namespace plavo_lib::framework
