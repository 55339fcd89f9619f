#include "platform/window_watch.h"

#include <SDL.h>
#include <SDL_syswm.h>

#include <atomic>
#include <csignal>

#include "platform/log.h"

#if defined(SDL_VIDEO_DRIVER_X11)
#include <X11/Xlib.h>
#endif

namespace Engine {

namespace {

// Read by the quit check of each frame and written from the display library's handlers, which
// run inside display calls of the main thread; atomics keep them plain to reason about.
std::atomic<bool> g_windowLost{false};
std::atomic<bool> g_displayLost{false};
std::atomic<bool> g_reported{false};

#if defined(SDL_VIDEO_DRIVER_X11)
Display* g_display = nullptr;
::Window g_window = 0;
XErrorHandler g_previousError = nullptr;
bool g_installed = false;

// A request about the watched window that fails (BadWindow, BadDrawable ...) means the window is
// gone: every later error is a consequence of that and is let pass. Errors about anything else
// go where they went before.
int OnXError(Display* display, XErrorEvent* e) {
  if (g_windowLost.load() || g_displayLost.load() || (g_window != 0 && e->resourceid == g_window)) {
    g_windowLost.store(true);
    return 0;
  }
  return g_previousError ? g_previousError(display, e) : 0;
}

// The connection to the display is gone. The library calls the exit handler afterwards instead of
// ending the process; both only mark the loss, and the library refuses further requests on that
// connection from then on.
int OnXIOError(Display*) {
  g_displayLost.store(true);
  return 0;
}
void OnXIOErrorExit(Display*, void*) { g_displayLost.store(true); }
#endif

}  // namespace

void WindowWatch::Watch(SDL_Window* window) {
#if defined(SDL_VIDEO_DRIVER_X11)
  if (!window) return;
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return;
  g_display = info.info.x11.display;
  g_window = info.info.x11.window;
  g_windowLost.store(false);
  g_displayLost.store(false);
  g_reported.store(false);
  if (!g_installed) {
    // A write to the connection of a display that went away would end the process by the signal
    // of a broken pipe; ignored, the write fails and the library reports the lost connection.
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    struct sigaction before {};
    if (sigaction(SIGPIPE, nullptr, &before) == 0 && before.sa_handler == SIG_DFL) sigaction(SIGPIPE, &ignore, nullptr);
    g_previousError = XSetErrorHandler(OnXError);
    XSetIOErrorHandler(OnXIOError);
    g_installed = true;
  }
  XSetIOErrorExitHandler(g_display, OnXIOErrorExit, nullptr);
#else
  (void)window;
#endif
}

void WindowWatch::Forget(SDL_Window* window) {
#if defined(SDL_VIDEO_DRIVER_X11)
  if (!window) return;
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  // After a loss the display may be gone: its handle is not asked again.
  if (!Lost() && SDL_GetWindowWMInfo(window, &info) && info.subsystem == SDL_SYSWM_X11 && info.info.x11.window != g_window)
    return;
  g_window = 0;
#else
  (void)window;
#endif
}

bool WindowWatch::Lost() { return g_windowLost.load() || g_displayLost.load(); }

void WindowWatch::ReportLoss() {
  if (!Lost() || g_reported.exchange(true)) return;
  Log::Warning(g_displayLost.load() ? "Renderer : the connection to the display was lost; the game ends as when its window is closed"
                                    : "Renderer : the window was destroyed from outside; the game ends as when it is closed");
}

}  // namespace Engine
