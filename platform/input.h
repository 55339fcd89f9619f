#pragma once
// Input as the game sees it: touches (the mouse is touch 0 on the desktop), the hardware back
// key (Escape) and menu key, the multi-touch switch. Events are queued as they arrive (from SDL
// or from a test script) and become this frame's state at the start of each frame, so a frame
// reads one consistent picture. Screen points are pixels from the lower-left corner, y up.
#include <deque>
#include <vector>

#include "platform/render.h"

namespace Engine {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
  int fingerId = 0;
  Vector2 position;       // screen pixels, lower-left origin
  Vector2 deltaPosition;  // movement since the last frame
  TouchPhase phase = TouchPhase::Began;
};

enum class KeyCode { Back, Menu };

class Input {
 public:
  // ---- this frame's state
  static int touchCount();
  static Touch GetTouch(int index);  // a default touch for an index out of range
  static const std::vector<Touch>& touches();
  static bool GetKeyDown(KeyCode key);  // pressed this frame
  static bool GetKey(KeyCode key);      // held
  static bool GetKeyUp(KeyCode key);    // released this frame
  static bool multiTouchEnabled();
  static void SetMultiTouchEnabled(bool on);  // off: only one touch at a time (the default)
  static Vector2 pointerPosition();     // the last known pointer or touch position
  static bool quitRequested();          // the window was closed

  // ---- the frame loop
  // Turns the events queued since the last frame into this frame's state: touches that ended
  // last frame go, the others become stationary, then queued events apply in order. A touch
  // that begins this frame ends at the earliest next frame, so a quick tap is seen both ways.
  static void Update();
  // Moves pending SDL events (window back end) into the queue: the left mouse button as touch
  // 0, Escape (and the Android back key) as Back, the menu key as Menu, closing the window as a
  // quit request. Does nothing when SDL events were never started.
  static void PollSdlEvents();

  // ---- scripted input (tests, replays) and the SDL side
  static void PushTouchDown(Vector2 screen, int fingerId = 0);
  static void PushTouchMove(Vector2 screen, int fingerId = 0);
  static void PushTouchUp(Vector2 screen, int fingerId = 0);
  static void PushTouchCancel(int fingerId = 0);
  static void PushKeyDown(KeyCode key);
  static void PushKeyUp(KeyCode key);
  // A press of one frame: down at the next Update, up at the one after.
  static void Tap(Vector2 screen, int fingerId = 0);
  static void PressKey(KeyCode key);
  static void RequestQuit();
  // Forgets all state and queued events (tests start from here).
  static void Reset();
};

}  // namespace Engine
