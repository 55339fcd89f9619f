#pragma once
// Small layout components: hiding an object by the kind of build, centring a text block, and
// the safe-area offset of edge elements.
#include "platform/object.h"
#include "platform/text.h"

namespace DH::UI {

class AutoHide : public Engine::Component {
 public:
  enum class WhereHide : int { everywhere = 0, inDevise = 1, inEditor = 2, inRelease = 3 };
  bool HideOnAwake = false;
  bool HideOnStart = false;
  bool HideOnFixedUpdate = false;
  bool HideOnEnable = false;
  WhereHide whereHide = WhereHide::everywhere;

  // Whether this build hides the object: everywhere and in release builds; the device and
  // editor kinds never hide in the game.
  bool HidesHere() const { return whereHide == WhereHide::everywhere || whereHide == WhereHide::inRelease; }

 protected:
  void Awake() override;
  void OnEnable() override;
  void Start() override;
  void FixedUpdate() override;

 private:
  void Hide();
};

// Puts the text block so that its text's middle sits on the parent's origin: local x is half the
// estimated width of the text.
class AlignmentBlock : public Engine::Component {
 public:
  Engine::Ref<Engine::TextMesh> contatinsTextMesh;

 protected:
  void OnEnable() override { Align(); }
  void Start() override { Align(); }

 private:
  void Align();
};

// Moves an edge element by the device's screen-cutout offset (none on this platform).
class iPhoneXOffsetter : public Engine::Component {
 public:
  enum class Side : int { Left = 0, Right = 1 };
  Side _side = Side::Left;

 protected:
  void Start() override;
};

}  // namespace DH::UI

namespace DH {
using UI::AlignmentBlock;
using UI::AutoHide;
using UI::iPhoneXOffsetter;
}  // namespace DH
