#pragma once
// A window can be taken away from outside the game: destroyed by another program (a window
// manager's kill, `xdotool windowclose`) or lost with the display's connection (the X server
// ends). The display library's own reaction to either is to print an error and end the process
// at once, without the game's quit step or its final save. The watch turns both into the quit
// request that closing the window makes: the frame loop ends after its frame and the game quits
// the usual way. Main thread only, except where the display library calls its handlers (on the
// main thread too, inside a display call).
struct SDL_Window;

namespace Engine {

class WindowWatch {
 public:
  // Watches the window when it lives on an X display; does nothing for another display kind.
  static void Watch(SDL_Window* window);
  // Stops watching (the window is being destroyed by the game itself). Errors about the window
  // after this are no longer taken for its loss.
  static void Forget(SDL_Window* window);
  // The window was destroyed from outside, or its display went away.
  static bool Lost();
  // Once per loss: the log line that says why the game ends.
  static void ReportLoss();
};

}  // namespace Engine
