/*
 * Drives an object's opening and closing through two flags and the run counter. Open and Close set
 * a flag and fire their bindings; the animations then report back to DOEStoped, which uses the
 * flag to decide what the end of the last run means. Starting one direction cancels the other's
 * flag, so the two are not set together by these calls.
 */
#include "ui/anim/DOEOpeningClosing.h"

#include "platform/log.h"

namespace DOE {

void DOEOpeningClosing::Open() {
  // Activation comes first, because a run controller on an inactive object completes its tween at
  // once instead of playing it.
  gameObject().SetActive(true);
  isClosing = false;
  if (!isOpening && HasOnOpen) {
    isOpening = true;
    execut(OnOpen);
  }
}

void DOEOpeningClosing::Close() {
  isOpening = false;
  if (isClosing) return;
  if (!HasOnClose) {
    gameObject().SetActive(false);
    return;
  }
  // Set before the bindings fire, so that a stop reported while they run is already treated as
  // part of closing.
  isClosing = true;
  execut(OnClose);
}

void DOEOpeningClosing::DOEStoped(IDOEExecutable* executable) {
  if (countOfPlayingDOECache <= 0) {
    Engine::Log::Error("DOEOpeningClosing.DOEStoped : CountOfPlayingDOE is less than or equal to 0. Manager[" +
                       ManagerText() + "], KinetraExtended[" + (executable ? executable->ExecutableText() : "null") +
                       "]");
    countOfPlayingDOECache = 0;
    return;
  }
  // With two closing animations the first stop takes the counter from 2 to 1 and returns; the
  // second reaches 0 and goes on. OnComplete is raised before the flags change, so listeners can
  // still ask which direction ended.
  if (--countOfPlayingDOECache != 0) return;
  OnComplete.Raise();
  if (isClosing) {
    isClosing = false;  // cleared first: deactivating disables this component, which clears it anyway
    gameObject().SetActive(false);
  } else {
    isOpening = false;
  }
}

void DOEOpeningClosing::CompleteOpen() {
  if (!isOpening) return;
  isOpening = false;
  for (int i = 0; i < OnOpen.GetPersistentEventCount(); ++i)
    if (auto* a = dynamic_cast<DOEAnimation*>(OnOpen.GetPersistentTarget(i))) a->DOEComplete();
}

void DOEOpeningClosing::ComplateClose() {
  if (!isClosing) return;
  isClosing = false;
  // Bindings to other kinds of target fail the cast and are skipped. The qualified call runs the
  // base version of DOComplete even if a derived class overrides it.
  for (int i = 0; i < OnClose.GetPersistentEventCount(); ++i)
    if (auto* a = dynamic_cast<Engine::TweenAnimation*>(OnClose.GetPersistentTarget(i))) a->TweenAnimation::DOComplete();
}

void DOEOpeningClosing::Complete() {
  if (isClosing) ComplateClose();
  if (isOpening) CompleteOpen();
}

// A flag left set would make the next Open or Close skip its bindings as already under way.
void DOEOpeningClosing::OnDisable() {
  isClosing = false;
  isOpening = false;
}

}  // namespace DOE
