#pragma once
// The open and close animation of dialogs, pages and cards: Open activates the object and runs the
// opening bindings, Close runs the closing bindings and deactivates the object when the last of
// its runs has ended. OnComplete is raised whenever a run of its animations ends.
#include "ui/anim/DOEAnimation.h"
#include "ui/anim/DOEExecutorComponent.h"

namespace DOE {

class DOEOpeningClosing : public DOEExecutorComponent {
 public:
  bool HasOnOpen = false;
  bool HasOnClose = false;
  Engine::EditorEvent OnOpen;
  Engine::EditorEvent OnClose;
  Engine::Ref<DOEAnimation> source;  // editor data, not read
  bool isClosing = false;
  bool isOpening = false;

  bool IsOpening() const { return isOpening; }
  bool IsClosing() const { return isClosing; }

  void Open();
  void Close();
  void Complete();
  void CompleteOpen();
  void ComplateClose();

  int CountOfPlayingDOE() const override { return countOfPlayingDOECache; }
  void DOEStoped(IDOEExecutable* executable) override;

 protected:
  const char* ClassName() const override { return "DOEOpeningClosing"; }
  void OnDisable() override;
};

}  // namespace DOE
