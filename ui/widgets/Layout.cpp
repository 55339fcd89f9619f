/*
 * Adjusts objects from their lifecycle callbacks: one component deactivates its object, the others
 * shift its local position.
 */
#include "ui/widgets/Layout.h"

#include "ui/util/CameraConfig.h"

namespace DH::UI {

void AutoHide::Hide() {
  if (HidesHere()) gameObject().SetActive(false);
}

void AutoHide::Awake() {
  if (HideOnAwake) Hide();
}

void AutoHide::OnEnable() {
  if (HideOnEnable) Hide();
}

void AutoHide::Start() {
  if (HideOnStart) Hide();
}

void AutoHide::FixedUpdate() {
  if (HideOnFixedUpdate) Hide();
  // Disabling itself whether or not it hid the object limits this check to one fixed step per
  // enabling.
  SetEnabled(false);
}

void AlignmentBlock::Align() {
  Engine::TextMesh* text = contatinsTextMesh.get();
  if (!text) return;
  const float half = text->GetEstimatedMeshBoundsForString(text->text()).size.x / 2;
  Engine::Vector3 p = transform().localPosition();
  transform().SetLocalPosition({half, p.y, p.z});
}

void iPhoneXOffsetter::Start() {
  const Engine::Vector3 off = CameraConfig::GetDeviceOffset();
  Engine::Vector3 p = transform().localPosition();
  // The right side subtracts the offset the left side adds, so both edges move symmetrically; a
  // second run would add the shift again.
  if (_side == Side::Left) transform().SetLocalPosition({p.x + off.x, p.y + off.y, p.z + off.z});
  else transform().SetLocalPosition({p.x - off.x, p.y - off.y, p.z - off.z});
}

}  // namespace DH::UI
