#pragma once
// The rover miniature: a stored design drawn as small part sprites, with the pilot seated in the
// cabin, rendered into a texture that a sprite of the screen shows. The garage slots use it, and
// so do the screens that show other players' rovers.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/state/CoreData.h"
#include "economy/CoreDataShop.h"
#include "platform/object.h"
#include "platform/render.h"
#include "platform/sprites.h"
#include "ui/util/Pool.h"

namespace DH {

class Hero;
class PartManager;

class ViewOfRover : public Engine::Component {
 public:
  using Zone = CoreData::CarConstructor::Zone;
  using Skin = std::map<CoreDataShop::EquipmentPackType, int>;
  // The drawing layer of the miniatures' sprites: only their own cameras draw it.
  static constexpr int MiniatureLayer = 22;

  Engine::Ref<Engine::SpriteRenderer> pref;  // the sprite template of one cell
  Engine::Template prefTemplate;             // how a further copy of it is made
  Engine::Ref<Hero> hero;                    // the pilot figure
  Engine::Vector3 offset{0.1f, 0.1f, 0.1f};  // one cell's step (x, y) and the sprites' depth
  // The picture: a camera that draws the miniature into a texture, and the sprite showing it.
  Engine::Ref<Engine::Camera> miniatureCamera;
  Engine::Ref<Engine::TextureRenderer> picture;
  int textureWidth = 200;
  int textureHeight = 100;
  Engine::Color background{0.11f, 0.16f, 0.27f, 1};
  Engine::Ref<PartManager> partManager;

  // Draws a design with the player's worn equipment.
  void BuildView(const Zone& rover);
  // The same with a given set of equipment (another player's).
  void BuildView(const Zone& rover, const Skin& skin);
  // A design given as its 5 row texts.
  void BuildView(const std::vector<std::string>& loadZone);
  // The rows joined by "#".
  void BuildView(const std::string& zoneString);

  // Draws the miniature into its texture now (the frame does it by itself after a change).
  void RenderNow();
  const Engine::RenderTexturePtr& texture() const { return texture_; }
  // The sprites in use, in drawing order, for tests.
  int SpritesInUse() const;
  Engine::SpriteRenderer* SpriteAt(int index) const;

 protected:
  void LateUpdate() override;
  void OnDestroy() override;

 private:
  DH2::Pool<Engine::SpriteRenderer>& pool();
  void drawCell(int i, int j, CoreDataShop::PartType type, float rotation, bool& cabinDrawn, const Skin& skin);
  void build(const Zone& rover, const Skin& skin);

  std::unique_ptr<DH2::Pool<Engine::SpriteRenderer>> pool_;
  Engine::RenderTexturePtr texture_;
  bool dirty_ = false;
  Engine::Vector3 drawnAt_{};
  Engine::Vector3 drawnScale_{};
};

}  // namespace DH
