/*
 * Turns SDL events and scripted pushes into per-frame touch and key state, then turns touches into
 * down, up and click calls on the colliders they hit. Pushed events wait in one queue that
 * Update() plays out, holding back those that would start and end a touch or key press within one
 * frame. The frame hook polls, updates and dispatches in that order, as each step reads what the
 * earlier ones left. Presses are kept per finger, so an up goes to the collider first hit,
 * wherever the finger lifts. No lock guards this state; just the signal flag is atomic.
 */
#include "platform/input.h"

#include <SDL.h>

#include <algorithm>
#include <csignal>
#include <atomic>
#include <cmath>
#include <map>

#include <nlohmann/json.hpp>

#include "platform/engine.h"
#include "platform/window_watch.h"

namespace Engine {
namespace {

enum class EventKind { TouchDown, TouchMove, TouchUp, TouchCancel, KeyDown, KeyUp, Text };

// One input waiting for Update(). The kind decides which fields count: finger and position for
// touches, key for keys, text for typed text; the rest keep their defaults.
struct QueuedEvent {
  EventKind kind;
  int finger = 0;
  Vector2 position;
  KeyCode key = KeyCode::Back;
  std::string text{};
};

// Size of the per-key arrays below. A KeyCode needs a value under this to have a slot of its own.
constexpr int kKeyCount = 12;

struct InputState {
  // Includes touches that ended or were cancelled this frame; the next Update() removes them.
  std::vector<Touch> touches;
  std::deque<QueuedEvent> queue;
  // held lasts from press to release, while down and up are true for just the frame of the change.
  bool held[kKeyCount] = {};
  bool down[kKeyCount] = {};
  bool up[kKeyCount] = {};
  bool multiTouch = false;
  bool quit = false;
  Vector2 pointer;
  // Follows the mouse button as SDL events are read, so it runs ahead of the touches list, which
  // changes when Update() plays the queue.
  bool mouseDown = false;
  std::string typed;  // this frame's text
};

InputState& InputData() {
  static InputState s;
  return s;
}

// Keeps each lookup inside the arrays: a value outside 0 to 11 shares slot 0.
int KeyIndex(KeyCode k) {
  const int i = static_cast<int>(k);
  return i >= 0 && i < kKeyCount ? i : 0;
}

// Also finds a touch that ended this frame and is still listed. The pointer goes stale once
// touches gains or loses an entry, so Update() looks it up again for each event.
Touch* HeldTouch(int finger) {
  for (Touch& t : InputData().touches)
    if (t.fingerId == finger) return &t;
  return nullptr;
}

bool IsTouchEvent(EventKind k) {
  return k == EventKind::TouchDown || k == EventKind::TouchMove || k == EventKind::TouchUp ||
         k == EventKind::TouchCancel;
}

void Push(QueuedEvent e) { InputData().queue.push_back(std::move(e)); }

}  // namespace

int Input::touchCount() { return static_cast<int>(InputData().touches.size()); }

Touch Input::GetTouch(int index) {
  // A bad index gives a default Touch rather than reading past the list.
  if (index < 0 || index >= touchCount()) return Touch{};
  return InputData().touches[static_cast<size_t>(index)];
}

const std::vector<Touch>& Input::touches() { return InputData().touches; }
bool Input::GetKeyDown(KeyCode key) { return InputData().down[KeyIndex(key)]; }
bool Input::GetKey(KeyCode key) { return InputData().held[KeyIndex(key)]; }
bool Input::GetKeyUp(KeyCode key) { return InputData().up[KeyIndex(key)]; }
bool Input::multiTouchEnabled() { return InputData().multiTouch; }
void Input::SetMultiTouchEnabled(bool on) { InputData().multiTouch = on; }
Vector2 Input::pointerPosition() { return InputData().pointer; }
namespace {
// Set by the signal handler: lock-free, and nothing else is touched there.
std::atomic<bool> g_quitSignal{false};
// A signal handler may interrupt a thread that holds a lock, so the flag must work without one.
static_assert(std::atomic<bool>::is_always_lock_free);
extern "C" void OnTerminationSignal(int) { g_quitSignal.store(true, std::memory_order_relaxed); }
}  // namespace

// Quit has three sources: a lost window, the quit flag set by SDL or RequestQuit(), and a
// termination signal.
bool Input::quitRequested() {
  if (WindowWatch::Lost()) {
    WindowWatch::ReportLoss();
    return true;
  }
  return InputData().quit || g_quitSignal.load(std::memory_order_relaxed);
}

void Input::QuitOnTerminationSignals() {
  struct sigaction action {};
  action.sa_handler = OnTerminationSignal;
  sigemptyset(&action.sa_mask);
  // System calls interrupted by the signal are restarted where the platform allows it, instead of
  // failing with EINTR; the frame loop learns of the signal through quitRequested().
  action.sa_flags = SA_RESTART;
  sigaction(SIGTERM, &action, nullptr);
  sigaction(SIGINT, &action, nullptr);
}

// Starts a new frame of input. Clearing last frame's one-frame states comes first, then the queue
// is played in order. Once an event is held back, later ones of the same finger or key are held
// back too, so their order survives.
void Input::Update() {
  InputState& s = InputData();
  // Ended and cancelled touches were visible for one full frame and go now, which also frees their
  // finger ids for a new touch.
  s.touches.erase(std::remove_if(s.touches.begin(), s.touches.end(),
                                 [](const Touch& t) {
                                   return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
                                 }),
                  s.touches.end());
  for (Touch& t : s.touches) {
    // The default for a held finger; a move in the queue below raises it to Moved.
    t.phase = TouchPhase::Stationary;
    t.deltaPosition = {0, 0};
  }
  for (int k = 0; k < kKeyCount; ++k) s.down[k] = s.up[k] = false;
  s.typed.clear();

  std::deque<QueuedEvent> later;
  std::vector<int> deferredFingers;
  bool deferredKeys[kKeyCount] = {};
  while (!s.queue.empty()) {
    QueuedEvent e = s.queue.front();
    s.queue.pop_front();
    // Text is never held back: all of it queued for this frame is joined in order.
    if (e.kind == EventKind::Text) {
      s.typed += e.text;
      continue;
    }
    if (IsTouchEvent(e.kind)) {
      bool deferred = std::find(deferredFingers.begin(), deferredFingers.end(), e.finger) != deferredFingers.end();
      Touch* t = HeldTouch(e.finger);
      if (!deferred && (e.kind == EventKind::TouchUp || e.kind == EventKind::TouchCancel) && t &&
          t->phase == TouchPhase::Began) {
        deferred = true;  // began this very frame: let the game see it held for one frame
      }
      // The same finger pressing again in the frame it lifted waits, so the game sees the Ended
      // phase before the new Began. Down, up, down, up pushed together thus show as Began, Ended,
      // Began, Ended over four frames.
      if (!deferred && e.kind == EventKind::TouchDown && t && t->phase == TouchPhase::Ended) deferred = true;
      if (deferred) {
        // Remember the finger once, so that its remaining events in this pass follow into the
        // later queue.
        if (std::find(deferredFingers.begin(), deferredFingers.end(), e.finger) == deferredFingers.end())
          deferredFingers.push_back(e.finger);
        later.push_back(e);
        continue;
      }
      switch (e.kind) {
        case EventKind::TouchDown: {
          if (t) break;  // already down
          // With multi-touch off, a second finger is dropped while any touch is listed. Its later
          // moves and up find no touch and change just the pointer.
          if (!s.multiTouch && !s.touches.empty()) break;
          Touch n;
          n.fingerId = e.finger;
          n.position = e.position;
          n.phase = TouchPhase::Began;
          s.touches.push_back(n);
          s.pointer = e.position;
          break;
        }
        case EventKind::TouchMove:
          if (t) {
            // Several moves in one frame add up. From x = 10, moves to 14 and then 20 give a delta
            // of 4 and then 10, with the position ending at 20.
            t->deltaPosition = {t->deltaPosition.x + e.position.x - t->position.x,
                                t->deltaPosition.y + e.position.y - t->position.y};
            t->position = e.position;
            // A touch that began this frame stays Began even when it moves, or the game would miss
            // its start.
            if (t->phase == TouchPhase::Stationary) t->phase = TouchPhase::Moved;
          }
          s.pointer = e.position;
          break;
        case EventKind::TouchUp:
          if (t) {
            t->deltaPosition = {t->deltaPosition.x + e.position.x - t->position.x,
                                t->deltaPosition.y + e.position.y - t->position.y};
            t->position = e.position;
            t->phase = TouchPhase::Ended;
          }
          s.pointer = e.position;
          break;
        case EventKind::TouchCancel:
          // Position and delta stay as they were, because a cancel event carries no position.
          if (t) t->phase = TouchPhase::Canceled;
          break;
        default:
          break;
      }
    } else {
      const int k = KeyIndex(e.key);
      // A release in the same frame as its press waits one frame, so held and down are both seen
      // true. Further events of that key queue up behind it.
      if (deferredKeys[k] || (e.kind == EventKind::KeyUp && s.down[k])) {
        deferredKeys[k] = true;
        later.push_back(e);
        continue;
      }
      if (e.kind == EventKind::KeyDown) {
        // A second press without a release between does not raise down again.
        if (!s.held[k]) s.down[k] = true;
        // A release of a key that is not held is ignored, so up follows a real press.
        s.held[k] = true;
      } else if (s.held[k]) {
        s.held[k] = false;
        s.up[k] = true;
      }
    }
  }
  // Held-back events start the next frame's queue, ahead of anything pushed from now on.
  s.queue = std::move(later);
}

// Drains SDL's events into the queue. Touches, keys and text take effect at the following
// Update(); quit, window changes and a hovering pointer act at once.
void Input::PollSdlEvents() {
  // Without SDL's event system there is nothing to poll, while pushed input still works through
  // the queue.
  if (!SDL_WasInit(SDL_INIT_EVENTS)) return;
  InputState& s = InputData();
  // A window taken away from outside asks to quit as its close does; its display is not asked
  // for more events.
  if (WindowWatch::Lost()) {
    WindowWatch::ReportLoss();
    return;
  }
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    switch (e.type) {
      case SDL_QUIT:
        s.quit = true;
        break;
      case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED || e.window.event == SDL_WINDOWEVENT_RESIZED) {
          if (Renderer* r = Renderer::Current()) r->FollowWindowSize();
        }
        // A button held while the window loses focus never sends its release here: the touch
        // it makes is cancelled, as a phone cancels touches when an app goes to the background.
        if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST && s.mouseDown) {
          s.mouseDown = false;
          PushTouchCancel(0);
        }
        break;
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP:
        if (e.button.button == SDL_BUTTON_LEFT)
          PushWindowMouse(e.type == SDL_MOUSEBUTTONDOWN ? MouseAction::Down : MouseAction::Up, e.button.x, e.button.y);
        break;
      case SDL_MOUSEMOTION:
        PushWindowMouse(MouseAction::Move, e.motion.x, e.motion.y);
        break;
      case SDL_TEXTINPUT:
        PushText(e.text.text);
        break;
      case SDL_KEYDOWN:
      case SDL_KEYUP: {
        // Auto-repeat is dropped here, as GetKey() already tells that a key stays down.
        if (e.key.repeat) break;
        SDL_Keycode k = e.key.keysym.sym;
        std::optional<KeyCode> key;
        if (k == SDLK_ESCAPE || k == SDLK_AC_BACK) key = KeyCode::Back;
        if (k == SDLK_MENU || k == SDLK_APPLICATION) key = KeyCode::Menu;
        if (k == SDLK_LEFT) key = KeyCode::Left;
        if (k == SDLK_RIGHT) key = KeyCode::Right;
        if (k == SDLK_UP) key = KeyCode::Up;
        if (k == SDLK_DOWN) key = KeyCode::Down;
        if (k == SDLK_SPACE) key = KeyCode::Space;
        if (k == SDLK_BACKSPACE) key = KeyCode::Backspace;
        if (k == SDLK_RETURN || k == SDLK_KP_ENTER) key = KeyCode::Return;
        if (k == SDLK_LCTRL || k == SDLK_RCTRL) key = KeyCode::Control;
        if (k == SDLK_LSHIFT || k == SDLK_RSHIFT) key = KeyCode::Shift;
        if (k == SDLK_d) key = KeyCode::D;
        // Other keys leave no key event; what they type still arrives as SDL_TEXTINPUT.
        if (!key) break;
        if (e.type == SDL_KEYDOWN) PushKeyDown(*key);
        else PushKeyUp(*key);
        break;
      }
      default:
        break;
    }
  }
}

// Maps a mouse event to finger 0. With a 1280x720 window and a 2560x1440 output, both factors are
// 2, so a click at (100, 50) becomes (200, 1440 - 100) = (200, 1340), measured from the bottom
// left.
void Input::PushWindowMouse(MouseAction action, int x, int y) {
  InputState& s = InputData();
  // Window points to screen pixels (they differ on high-density screens), y flipped.
  Renderer* r = Renderer::Current();
  // Height assumed when no renderer exists; the factors then stay 1 and y is still flipped.
  const int oh = r ? r->outputHeight() : 720;
  float kx = 1, ky = 1;
  if (r && r->window()) {
    int ww = 0, wh = 0;
    SDL_GetWindowSize(r->window(), &ww, &wh);
    // A window reporting a zero size keeps the factors at 1 and avoids a division by zero.
    if (ww > 0 && wh > 0) {
      kx = static_cast<float>(r->outputWidth()) / static_cast<float>(ww);
      ky = static_cast<float>(oh) / static_cast<float>(wh);
    }
  }
  const Vector2 p{static_cast<float>(x) * kx, static_cast<float>(oh) - static_cast<float>(y) * ky};
  switch (action) {
    case MouseAction::Down:
      s.mouseDown = true;
      PushTouchDown(p, 0);
      break;
    case MouseAction::Up:
      // A release counts just when its press was seen here. After a focus loss cancelled the
      // touch, the late release adds nothing.
      if (s.mouseDown) PushTouchUp(p, 0);
      s.mouseDown = false;
      break;
    case MouseAction::Move:
      // Without the button down, a move is mere hovering: it sets the pointer directly and makes
      // no touch event.
      if (s.mouseDown) PushTouchMove(p, 0);
      else s.pointer = p;
      break;
  }
}

// The push functions take screen pixels with y running up, and change nothing until Update() plays
// the queue.
void Input::PushTouchDown(Vector2 screen, int fingerId) { Push({EventKind::TouchDown, fingerId, screen}); }
void Input::PushTouchMove(Vector2 screen, int fingerId) { Push({EventKind::TouchMove, fingerId, screen}); }
void Input::PushTouchUp(Vector2 screen, int fingerId) { Push({EventKind::TouchUp, fingerId, screen}); }
void Input::PushTouchCancel(int fingerId) { Push({EventKind::TouchCancel, fingerId, {}}); }
void Input::PushKeyDown(KeyCode key) { Push({EventKind::KeyDown, 0, {}, key}); }
void Input::PushKeyUp(KeyCode key) { Push({EventKind::KeyUp, 0, {}, key}); }
void Input::PushText(const std::string& utf8) {
  if (utf8.empty()) return;
  Push({EventKind::Text, 0, {}, KeyCode::Back, utf8.substr(0, 256)});
}
const std::string& Input::textTyped() { return InputData().typed; }

// Both events may be pushed in one frame: Update() begins the touch, then holds the up back, so
// the touch begins in one frame and ends in the next.
void Input::Tap(Vector2 screen, int fingerId) {
  PushTouchDown(screen, fingerId);
  PushTouchUp(screen, fingerId);
}

void Input::PressKey(KeyCode key) {
  PushKeyDown(key);
  PushKeyUp(key);
}

void Input::RequestQuit() { InputData().quit = true; }

// Drops touches, keys, queued events and the quit flag, and turns multi-touch off. A termination
// signal already received still counts, as its flag lives outside this state, and collider presses
// are cleared by ResetTouches().
void Input::Reset() { InputData() = InputState{}; }

namespace {
FrameHook& InputHook() {
  static auto* hook = new FrameHook();  // never destroyed: the hook table outlives statics
  return *hook;
}
}  // namespace

// Calling this again while the hook is active does nothing, so input is not processed twice in a
// frame.
void Input::InstallFrameHook() {
  if (InputHook().active()) return;
  InputHook() = FrameHooks::Add(FramePhase::Input, HookOrder::Input, [] {
    // The order matters: events must be queued before Update() plays them, and DispatchTouches()
    // reads the phases that Update() sets.
    PollSdlEvents();
    Screen::Poll();
    Update();
    UICollider::DispatchTouches();
  });
}

void Input::UninstallFrameHook() { InputHook().reset(); }

// ---- gesture settings ---------------------------------------------------------------------------
GestureSettings& GestureSettings::Defaults() {
  static GestureSettings s;
  return s;
}

// Thresholds are stated for a screen 720 pixels high. At 1440 the scale is 2, so a threshold of 10
// becomes 20 pixels.
float GestureSettings::PixelScale() { return static_cast<float>(Screen::height()) / 720.0f; }
float GestureSettings::ScaledDragThreshold() const { return dragThreshold * PixelScale(); }
float GestureSettings::ScaledFlickMinDistance() const { return flickMinDistance * PixelScale(); }

// Overrides the fields named in the text and leaves the others alone. False means the text was not
// a JSON object; true does not promise that any field changed.
bool GestureSettings::ApplyJson(const std::string& jsonText) {
  // The last argument turns parse exceptions off: bad text gives a discarded value, which fails
  // the object test below.
  nlohmann::json j = nlohmann::json::parse(jsonText, nullptr, false);
  if (!j.is_object()) return false;
  auto take = [&](const char* key, float& field) {
    auto it = j.find(key);
    if (it == j.end() || !it->is_number()) return;
    const float v = it->get<float>();
    // Negative or non-finite numbers are skipped, and the field keeps its earlier value.
    if (v >= 0 && std::isfinite(v)) field = v;
  };
  take("dragThreshold", dragThreshold);
  take("flickMinDistance", flickMinDistance);
  take("flickMaxTime", flickMaxTime);
  take("velocityWindow", velocityWindow);
  return true;
}

// ---- interface touches --------------------------------------------------------------------------
struct UITouchState {
  struct Press {
    Ref<UICollider> collider;  // the collider hit
    Ref<Camera> camera;
    std::vector<Ref<UICollider>> parents;  // colliders above it that take presses from children
    // Screen position at the press; the drag distance is measured from here, not from the previous
    // frame.
    Vector2 start;
    // Once set it stays for the whole press, so moving back to the start does not bring the click
    // back.
    bool clickCancelled = false;
  };
  // Keyed by finger id. A finger that began over no collider has no entry, and sliding onto one
  // later does not press it.
  std::map<int, Press> pressed;
};

namespace {
UITouchState& TS() {
  static UITouchState s;
  return s;
}
enum { kDown = 0, kUp = 1, kClick = 2 };

// Touch boxes join this when enabled, so a touch walks the enabled ones instead of the scene.
EnabledRegistry<UICollider>& Colliders() {
  static auto* r = new EnabledRegistry<UICollider>();
  return *r;
}
}  // namespace

void UICollider::EngineEnabled() { Colliders().Add(this); }
void UICollider::EngineDisabled() { Colliders().Remove(this); }

// Tests the point in the box's own space, so rotation and scale are handled by the inverse
// transform. Edges count as inside: a size of 100 by 50 centred on zero covers x from -50 to 50
// and y from -25 to 25.
bool UICollider::ContainsWorldPoint(Vector2 world) const {
  // A box scaled to nothing (a button shrunk away) covers no point; its inverse map would put
  // every point at its centre.
  const Vector3 scale = transform().lossyScale();
  // Written as a negated comparison so that a NaN scale is refused as well.
  if (!(std::fabs(scale.x) > 1e-6f) || !(std::fabs(scale.y) > 1e-6f)) return false;
  // Using the box's own z keeps depth out of the test.
  Vector3 local = transform().InverseTransformPoint({world.x, world.y, transform().position().z});
  float hx = std::fabs(size_.x) / 2, hy = std::fabs(size_.y) / 2;
  return local.x >= center_.x - hx && local.x <= center_.x + hx && local.y >= center_.y - hy &&
         local.y <= center_.y + hy;
}

float UICollider::WorldZ() const { return transform().position().z + center_.z; }

// Finds the collider under a screen point. Cameras are tried from the last in the list to the
// first, and the first with a hit decides, whatever the depth of colliders seen by other cameras.
// On a miss, info is left untouched.
UICollider* UICollider::Raycast(Vector2 screen, TouchInfo* info) {
  std::vector<UICollider*> colliders = Colliders().Live();
  if (colliders.empty()) return nullptr;
  std::vector<Camera*> cams = Camera::allCameras();
  for (auto it = cams.rbegin(); it != cams.rend(); ++it) {
    Camera* cam = *it;
    if (cam->targetTexture()) continue;  // off-screen views are not touched
    const CameraView view = cam->View();
    const Vector2 world = view.ScreenToWorld(screen);
    UICollider* best = nullptr;
    for (UICollider* c : colliders) {
      int layer = c->gameObject().layer();
      // The range test comes first because shifting a 32-bit mask by a negative or too large count
      // is undefined.
      if (layer < 0 || layer > 31 || !((cam->cullingMask() >> layer) & 1u)) continue;
      if (!c->ContainsWorldPoint(world)) continue;
      // The lowest world z wins; on a tie, the collider later in the list.
      if (!best || c->WorldZ() <= best->WorldZ()) best = c;
    }
    if (best) {
      if (info) {
        info->screenPosition = screen;
        info->worldPosition = {world.x, world.y, best->WorldZ()};
        info->collider = best;
        info->camera = cam;
      }
      return best;
    }
  }
  return nullptr;
}

// Calls the listener components in component order, then raises the matching event. Delivery stops
// as soon as a handler has destroyed this collider.
void UICollider::Deliver(int kind, const TouchInfo& info) {
  // Listeners may destroy or disable things; work from a snapshot.
  std::vector<Component*> comps;
  for (const auto& c : gameObject().components()) comps.push_back(c.get());
  Ref<UICollider> self(this);
  for (Component* c : comps) {
    if (!self.get()) return;
    auto* l = dynamic_cast<TouchListener*>(c);
    // Checked at each call, not when the snapshot is made, so a component disabled by an earlier
    // listener is skipped.
    if (!l || c->IsDestroying() || !c->isActiveAndEnabled()) continue;
    if (kind == kDown) l->OnTouchDown(info);
    else if (kind == kUp) l->OnTouchUp(info);
    else l->OnTouchClick(info);
  }
  if (!self.get()) return;
  if (kind == kDown) onDown.Raise(info);
  else if (kind == kUp) onUp.Raise(info);
  else onClick.Raise(info);
}

namespace {
bool IsSelfOrBelow(const UICollider* c, const UICollider* maybeChild) {
  if (!c || !maybeChild) return false;
  return maybeChild == c || maybeChild->transform().IsChildOf(&c->transform());
}
}  // namespace

// Turns this frame's touch phases into calls. The collider hit hears first, then the colliders
// above it that take presses from children, from nearest to farthest.
void UICollider::DispatchTouches() {
  UITouchState& s = TS();
  for (const Touch& t : Input::touches()) {
    if (t.phase == TouchPhase::Began) {
      TouchInfo info;
      info.fingerId = t.fingerId;
      info.screenPosition = t.position;
      UICollider* hit = Raycast(t.position, &info);
      if (!hit) continue;
      info.fingerId = t.fingerId;
      UITouchState::Press press{Ref<UICollider>(hit), Ref<Camera>(info.camera), {}, t.position, false};
      for (Transform* p = hit->transform().parent(); p; p = p->parent()) {
        for (UICollider* c : p->gameObject().GetComponents<UICollider>()) {
          if (c->registerPressFromChildren && c->isActiveAndEnabled()) press.parents.emplace_back(c);
        }
      }
      // Stored before any handler runs, so a down handler can already use PressedBy() or
      // CancelClick() for this finger.
      s.pressed[t.fingerId] = press;
      ++hit->pressCount_;
      Ref<UICollider> hitRef(hit);
      hit->Deliver(kDown, info);
      // This walks the local copy, because a handler that disables a collider makes OnDisable()
      // edit the stored list.
      for (const Ref<UICollider>& parent : press.parents) {
        if (UICollider* c = parent.get(); c && c->isActiveAndEnabled()) {
          ++c->pressCount_;
          c->Deliver(kDown, info);
        }
      }
    } else if (t.phase == TouchPhase::Moved) {
      auto it = s.pressed.find(t.fingerId);
      if (it == s.pressed.end() || it->second.clickCancelled) continue;
      const Vector2 d{t.position.x - it->second.start.x, t.position.y - it->second.start.y};
      const float limit = GestureSettings::Defaults().ScaledDragThreshold();
      // Squares are compared to avoid a root, and the limit itself still clicks. With a limit of
      // 10, a move of (6, 8) gives 100 and keeps the click, while (8, 8) gives 128 and cancels it.
      if (d.x * d.x + d.y * d.y > limit * limit) it->second.clickCancelled = true;
    } else if (t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled) {
      auto it = s.pressed.find(t.fingerId);
      if (it == s.pressed.end()) continue;
      // Copied and erased before the up handlers run: they may disable colliders, which edits the
      // map, and PressedBy() no longer reports this finger to them.
      UITouchState::Press press = it->second;
      s.pressed.erase(it);
      UICollider* c = press.collider.get();
      Camera* pressCamera = press.camera.get();
      TouchInfo over;
      // A cancelled touch skips the raycast, so nothing counts as lifted over: its colliders get
      // an up but no click.
      UICollider* now = t.phase == TouchPhase::Ended ? Raycast(t.position, &over) : nullptr;
      Ref<UICollider> nowRef(now);
      // Ends the press for one collider: an up wherever the finger lifted, then a click if the
      // press was not dragged and lifted over the right place. Press one child and lift over its
      // sibling, and neither child clicks, but a parent taking their presses does.
      auto release = [&](UICollider* target, bool clickWhenOverChildren) {
        if (!target) return;
        // The count may already be zero, because OnDisable() clears it.
        if (target->pressCount_ > 0) --target->pressCount_;
        TouchInfo info;
        info.fingerId = t.fingerId;
        info.screenPosition = t.position;
        info.collider = target;
        // Where the finger left, through the camera it pressed through.
        info.camera = now ? over.camera : pressCamera;
        if (now) {
          info.worldPosition = over.worldPosition;
        } else if (pressCamera) {
          Vector3 w = pressCamera->ScreenToWorldPoint({t.position.x, t.position.y, 0});
          info.worldPosition = {w.x, w.y, target->WorldZ()};
        }
        Ref<UICollider> ref(target);
        target->Deliver(kUp, info);
        // Read again after the up handlers, since one of them may have destroyed the collider
        // under the finger.
        UICollider* lifted = nowRef.get();
        const bool liftedOver = clickWhenOverChildren ? IsSelfOrBelow(target, lifted) : lifted == target;
        // The up handler may have destroyed or disabled the target, and then no click follows.
        if (!press.clickCancelled && liftedOver && ref.get() && target->isActiveAndEnabled())
          target->Deliver(kClick, info);
      };
      release(c, false);
      for (const Ref<UICollider>& parent : press.parents) release(parent.get(), true);
    }
  }
}

// Null when the finger has no press, and also when its collider was disabled while parents still
// wait for their up. The camera argument is written just when a press exists.
UICollider* UICollider::PressedBy(int fingerId, Camera** camera) {
  auto it = TS().pressed.find(fingerId);
  if (it == TS().pressed.end()) return nullptr;
  if (camera) *camera = it->second.camera.get();
  return it->second.collider.get();
}

// Lets a handler claim the gesture, for example as a drag: the up still comes, the click does not.
void UICollider::CancelClick(int fingerId) {
  auto it = TS().pressed.find(fingerId);
  if (it != TS().pressed.end()) it->second.clickCancelled = true;
}

// Forgets the presses without sending an up to anyone.
void UICollider::ResetTouches() { TS().pressed.clear(); }

void UICollider::OnDisable() {
  pressCount_ = 0;
  // A disabled collider gets no up for a press it is in; the colliders above it still do.
  for (auto it = TS().pressed.begin(); it != TS().pressed.end();) {
    UITouchState::Press& p = it->second;
    std::erase_if(p.parents, [this](const Ref<UICollider>& c) { return c.get() == this; });
    if (p.collider.get() == this) p.collider.reset();
    // An entry goes when neither the collider nor any parent is left to hear the up; erase()
    // returns the next entry, so the walk goes on.
    if (!p.collider.get() && p.parents.empty()) it = TS().pressed.erase(it);
    else ++it;
  }
}

}  // namespace Engine
