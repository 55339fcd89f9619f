#pragma once
// Input as the game sees it: touches (the mouse is touch 0 on the desktop), the hardware back
// key (Escape) and menu key, the multi-touch switch. Events are queued as they arrive (from SDL
// or from a test script) and become this frame's state at the start of each frame, so a frame
// reads one consistent picture. Screen points are pixels from the lower-left corner, y up.
// Keys: the back key (Escape), the menu key, the four arrows, the space bar, and for text fields
// Backspace and Enter, and Ctrl, Shift and D for the developer's key chord; typed text arrives
// as UTF-8 apart from the keys.
#include <deque>
#include <string>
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

enum class KeyCode { Back, Menu, Left, Right, Up, Down, Space, Backspace, Return, Control, Shift, D };
enum class MouseAction { Down, Move, Up };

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
  // The text typed this frame (UTF-8, in the order it was typed; empty when none).
  static const std::string& textTyped();
  static bool quitRequested();          // the window was closed, or the process asked to end
  // From now on SIGTERM and SIGINT are quit requests like the window's close (the frame loop
  // ends after its frame and the game quits the usual way) instead of ending the process.
  static void QuitOnTerminationSignals();

  // ---- the frame loop
  // Turns the events queued since the last frame into this frame's state: touches that ended
  // last frame go, the others become stationary, then queued events apply in order. A touch
  // that begins this frame ends at the earliest next frame, so a quick tap is seen both ways.
  static void Update();
  // Moves pending SDL events (window back end) into the queue: the left mouse button as touch
  // 0, Escape (and the Android back key) as Back, the menu key as Menu, the arrows, the space
  // bar and the D key as themselves, either Ctrl or Shift key as Control or Shift, closing the
  // window as a quit request. Does nothing when SDL events were
  // never started.
  static void PollSdlEvents();

  // ---- scripted input (tests, replays) and the SDL side
  static void PushTouchDown(Vector2 screen, int fingerId = 0);
  static void PushTouchMove(Vector2 screen, int fingerId = 0);
  static void PushTouchUp(Vector2 screen, int fingerId = 0);
  static void PushTouchCancel(int fingerId = 0);
  // A left-button report in window points (top-left origin), as the window sends it: touch 0
  // in screen pixels. Moves without the button only update pointerPosition().
  static void PushWindowMouse(MouseAction action, int x, int y);
  static void PushKeyDown(KeyCode key);
  static void PushKeyUp(KeyCode key);
  // Typed text, as the window's text input reports it (at most 256 bytes of one report are kept).
  static void PushText(const std::string& utf8);
  // A press of one frame: down at the next Update, up at the one after.
  static void Tap(Vector2 screen, int fingerId = 0);
  static void PressKey(KeyCode key);
  static void RequestQuit();
  // Forgets all state and queued events (tests start from here).
  static void Reset();

  // Registers the runtime's Input-phase hook once: SDL events, Update, then the interface
  // touches (UICollider). Later calls do nothing.
  static void InstallFrameHook();
  static void UninstallFrameHook();
};

// Thresholds of the touch gestures. Distances are pixels of a 720-line screen and grow with
// the screen's height, so a gesture asks the same movement of the finger at every resolution.
// The process-wide defaults are settings the game may load; each recogniser copies them when it
// is made and may be tuned on its own.
struct GestureSettings {
  float dragThreshold = 12;      // a press that moves this far becomes a drag (and gives no click)
  float flickMinDistance = 40;   // a flick travels at least this far ...
  float flickMaxTime = 0.1f;     // ... within this many seconds before the finger lifts
  float velocityWindow = 0.1f;   // seconds of recent movement that the drag velocity averages

  // The distances in pixels of the current screen.
  float ScaledDragThreshold() const;
  float ScaledFlickMinDistance() const;
  static float PixelScale();     // screen height / 720

  static GestureSettings& Defaults();
  // {"dragThreshold": 12, "flickMinDistance": 30, "flickMaxTime": 0.2, "velocityWindow": 0.1};
  // an absent, null, non-numeric or negative value keeps the current one. False when the text is
  // no JSON object (nothing changes).
  bool ApplyJson(const std::string& jsonText);
};

class UICollider;

struct TouchInfo {
  int fingerId = 0;
  Vector2 screenPosition;
  Vector3 worldPosition;        // through the camera that found the collider
  UICollider* collider = nullptr;
  Camera* camera = nullptr;
};

// Components on an object with a UICollider that implement this receive its touches: down when
// a touch begins on it, up when that touch ends or is cancelled (wherever it is then), and click
// after up when the touch ended over the same collider.
class TouchListener {
 public:
  virtual ~TouchListener() = default;
  virtual void OnTouchDown(const TouchInfo& touch) {}
  virtual void OnTouchUp(const TouchInfo& touch) {}
  virtual void OnTouchClick(const TouchInfo& touch) {}
};

// A touch box on an object, in its local units (centre and size; size.z is its depth and takes
// no part in the test). A screen point hits the front-most box: among the cameras, highest
// depth first, the first camera under which any box is hit wins, and of its boxes the one with
// the smallest world z (nearest the viewer); equal z goes to the one made later.
//
// A press that moves further than the drag threshold is a drag: it still gets its up, but no
// click, so dragging a list never taps the card the finger lifts over. A collider with
// `registerPressFromChildren` also gets the down and up of presses that begin on colliders
// below it in the hierarchy (a scroll area under its cards), and their click when the finger
// lifts over it or one of those colliders.
class UICollider : public Component {
 public:
  bool registerPressFromChildren = false;
  Vector3 center() const { return center_; }
  void SetCenter(Vector3 c) { center_ = c; }
  Vector3 size() const { return size_; }
  void SetSize(Vector3 s) { size_ = s; }
  // Also raised, after the listeners, for code that prefers events to an interface.
  Event<const TouchInfo&> onDown;
  Event<const TouchInfo&> onUp;
  Event<const TouchInfo&> onClick;

  bool ContainsWorldPoint(Vector2 world) const;
  float WorldZ() const;
  bool pressed() const { return pressCount_ > 0; }

  // The front-most collider under a screen point, or nullptr; `info` gets the details.
  static UICollider* Raycast(Vector2 screen, TouchInfo* info = nullptr);
  // The collider a finger went down on (nullptr when none, or once it is up), and the camera
  // it was hit through.
  static UICollider* PressedBy(int fingerId, Camera** camera = nullptr);
  // The press of that finger gives no click when it lifts (a gesture took it over).
  static void CancelClick(int fingerId);
  // Turns this frame's touches into down, up and click reports (called by the Input hook).
  static void DispatchTouches();
  static void ResetTouches();  // forgets pressed colliders

 protected:
  void OnDisable() override;
  void EngineEnabled() override;
  void EngineDisabled() override;

 private:
  friend struct UITouchState;
  void Deliver(int kind, const TouchInfo& info);
  Vector3 center_{0, 0, 0};
  Vector3 size_{1, 1, 0.1f};
  int pressCount_ = 0;
};

}  // namespace Engine
