#pragma once
// Card lists as an editor would have made them: the usual card (a panel with an icon and a
// title, opened and closed as it enters and leaves the visible window) and a horizontal list
// screen of such cards across the width of the screen, clipped to its viewport, with a scroll
// indicator under it. The list follows the screen's size.
#include <functional>
#include <string>

#include "platform/events.h"
#include "platform/object.h"
#include "platform/scroll.h"
#include "platform/sprites.h"
#include "platform/text.h"
#include "ui/lists/Cards.h"
#include "ui/lists/PlaneGenerator.h"
#include "ui/pages/PageController.h"
#include "ui/widgets/Bars.h"

namespace DOE {
class DOEOpeningClosing;
}

namespace DH::Content {

// The menu's sprite table (ids the framework's bars and page dots use).
std::shared_ptr<Engine::SpriteCollection> MenuSprites();
// A sprite of the menu's table by its id on a new object.
Engine::SpriteRenderer* MenuSprite(const std::string& name, Engine::Transform* parent, int id, Engine::Vector3 pos,
                                   Engine::Color color = {});

// The card's parts, found on its root.
class StandardCardParts : public Engine::Component {
 public:
  int index = -1;
  Engine::Ref<Engine::SpriteRenderer> panel;
  Engine::Ref<Engine::SpriteRenderer> icon;
  Engine::Ref<Engine::TextMesh> title;
};

// A card: root with the card component and its touch box, a face that opens and closes.
Engine::GameObject* BuildStandardCard(Engine::Transform* parent);
Engine::Template StandardCardTemplate();

class CardList : public DH2::PlaneGenerator<DH2::DH2StandartPlane> {
 public:
  int cardCount = 0;
  // The title of card i (its number when not set).
  std::function<std::string(int)> titleOf;
  // Where the list was left; kept by the screen for its next visit.
  float savedScroll = 0;
  Engine::Ref<Engine::ClipMask> viewport;
  Engine::Ref<Engine::UICollider> back;
  Engine::Ref<DH::UI::SlicedScrollBar> scrollBar;
  float height = 5.6f;

  // The card of index i when it is in the pool (nullptr out of range).
  DH2::DH2StandartPlane* Card(int i) const;
  // The viewport and the visible length for the present screen width.
  void Refit();

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void preGenerationInitialize() override;
  void postGenerationInitialize() override;
  void setContentOfPlane(DH2::DH2StandartPlane* plane, int index) override;

 private:
  // Switches on the cards of the visible window that are off and off the others, after the window
  // was laid without enter and exit calls (at the start and after a new width).
  void SyncWindow();
  Engine::Subscription resized_;
};

// The frame of a horizontal scrolling list of cards on `root`: the scroll area, optionally clipped
// to its viewport, the touch area behind the cards (on `backOwner`, else on the root; it hears the
// cards' presses too) and the offset and content objects the cards go in.
struct CardScroll {
  Engine::ScrollableArea* area = nullptr;
  Engine::ClipMask* mask = nullptr;
  Engine::UICollider* back = nullptr;
  Engine::Transform* offset = nullptr;
  Engine::Transform* content = nullptr;
};
CardScroll MakeCardScroll(Engine::GameObject* root, bool clipped, Engine::GameObject* backOwner = nullptr);
// Hands a card generator its frame, its first card and the template of the others.
template <class Generator, class Plane>
void BindCardScroll(Generator* list, const CardScroll& frame, Plane* firstCard, Engine::Template cardTemplate) {
  list->container = Engine::Ref(frame.content);
  list->scroll = Engine::Ref(frame.area);
  list->uiItemOfScroll = Engine::Ref(frame.back);
  list->planePref = Engine::Ref(firstCard);
  list->planeTemplate = std::move(cardTemplate);
  list->contentOffset = Engine::Ref(frame.offset);
}

// The opening and closing of a card's face: it pops in as the card enters the visible window and
// shrinks away as it leaves.
DOE::DOEOpeningClosing* CardFaceAnimation(Engine::GameObject* face);
// A list of `count` cards under `parent` at local y; inactive until its owner shows it.
CardList* BuildCardList(Engine::Transform* parent, const std::string& name, float y, int count);
// A list of `count` cards across the middle of a page, shown whenever the page comes in.
CardList* AddCardListToPage(DH2::Page* page, int count, float y = 1.4f);

}  // namespace DH::Content
