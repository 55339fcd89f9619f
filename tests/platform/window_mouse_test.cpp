// The window's left mouse button as touch 0, through the SDL event queue as the window delivers
// it: a press, a move with the button held, and the window losing focus in between.
#include <gtest/gtest.h>

#include <SDL.h>

#include "platform/input.h"

namespace {

using namespace Engine;

class WindowMouse : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_EVENTS), 0) << SDL_GetError();
    Input::Reset();
  }
  void TearDown() override {
    Input::Reset();
    SDL_QuitSubSystem(SDL_INIT_EVENTS);
  }
  static void Push(SDL_Event e) { ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError(); }
  static void Button(Uint32 type, int x, int y) {
    SDL_Event e{};
    e.type = type;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = x;
    e.button.y = y;
    Push(e);
  }
  static void Window(Uint8 event) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = event;
    Push(e);
  }
  static void Frame() {
    Input::PollSdlEvents();
    Input::Update();
  }
};

TEST_F(WindowMouse, ALostFocusCancelsTheHeldButtonsTouch) {
  Button(SDL_MOUSEBUTTONDOWN, 100, 200);
  Frame();
  ASSERT_EQ(Input::touchCount(), 1);
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
  EXPECT_FLOAT_EQ(Input::GetTouch(0).position.y, 720 - 200);
  Window(SDL_WINDOWEVENT_FOCUS_LOST);
  Frame();
  ASSERT_EQ(Input::touchCount(), 1);
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Canceled);
  // The release that comes later, once the window has focus again, starts or ends nothing.
  Window(SDL_WINDOWEVENT_FOCUS_GAINED);
  Button(SDL_MOUSEBUTTONUP, 300, 200);
  Frame();
  Frame();
  EXPECT_EQ(Input::touchCount(), 0);
}

TEST_F(WindowMouse, FocusLostWithoutAHeldButtonMakesNoTouch) {
  Window(SDL_WINDOWEVENT_FOCUS_LOST);
  Frame();
  EXPECT_EQ(Input::touchCount(), 0);
}

}  // namespace
