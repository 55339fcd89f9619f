#pragma once
// The bigfoot offer: the player's progress on the bigfoot trophy and the way to it, the trophy page
// with the trophy's dialog.
#include "economy/offers/OfferWindows.h"
#include "platform/object.h"
#include "platform/text.h"
#include "ui/text/ShadowTextMesh.h"
#include "ui/widgets/Buttons.h"

namespace DH {

class BigfootOffer : public OfferWindow {
 public:
  static constexpr int BIGFOOT_TROPHY_ID = 561;
  Engine::Ref<UI::SimpleBtn> btn_open;
  Engine::Ref<ShadowTextMesh> progressTextMesh;
  Engine::Ref<Engine::TextMesh> headerTextMesh;

  // A tap on the backdrop leaves the offer open.
  void menuUIItemClick() override {}

 protected:
  void OnEnable() override;

 private:
  void open();
};

}  // namespace DH
