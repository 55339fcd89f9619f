#include "gameplay/garage/ViewOfRover.h"

#include <algorithm>
#include <cmath>
#include <sstream>

#include "gameplay/pilot/Hero.h"
#include "platform/log.h"
#include "gameplay/garage/BuildScreenParts.h"
#include "gameplay/garage/CellTurn.h"
#include "vehicle/parts/Part.h"

namespace DH {

using PT = CoreDataShop::PartType;

namespace {
// One stored cell "type:rotation": the type as an integer, the rotation as a number; a cell that
// does not read is empty.
bool ReadCell(const std::string& cell, int& type, float& rotation) {
  const size_t colon = cell.find(':');
  if (colon == std::string::npos) return false;
  try {
    size_t used = 0;
    const std::string t = cell.substr(0, colon);
    type = std::stoi(t, &used);
    if (t.find_first_not_of(" \t", used) != std::string::npos) return false;
    std::string r = cell.substr(colon + 1);
    if (const size_t second = r.find(':'); second != std::string::npos) r = r.substr(0, second);
    rotation = std::stof(r, &used);
    return std::isfinite(rotation);
  } catch (...) {
    return false;
  }
}
}  // namespace

DH2::Pool<Engine::SpriteRenderer>& ViewOfRover::pool() {
  if (!pool_) pool_ = std::make_unique<DH2::Pool<Engine::SpriteRenderer>>(pref.get(), true, prefTemplate);
  return *pool_;
}

int ViewOfRover::SpritesInUse() const { return pool_ ? pool_->Count() : 0; }

Engine::SpriteRenderer* ViewOfRover::SpriteAt(int index) const {
  if (!pool_ || index < 0 || index >= pool_->Count()) return nullptr;
  return pool_->Item(index);
}

void ViewOfRover::BuildView(const Zone& rover) { build(rover, CoreDataShop::ActiveEquipmentPack()); }

void ViewOfRover::BuildView(const Zone& rover, const Skin& skin) { build(rover, skin); }

void ViewOfRover::BuildView(const std::vector<std::string>& loadZone) {
  Zone zone{};
  for (int i = 0; i < 5 && i < static_cast<int>(loadZone.size()); ++i) {
    std::stringstream row(loadZone[static_cast<size_t>(i)]);
    std::string cell;
    for (int j = 0; j < 10 && std::getline(row, cell, '|'); ++j) {
      int type = 0;
      float rotation = 0;
      if (!ReadCell(cell, type, rotation)) continue;
      PT t;
      if (!CoreDataShop::TryPartType(type, t)) t = static_cast<PT>(type);  // drawn hidden: no such sprite
      zone[static_cast<size_t>(i)][static_cast<size_t>(j)] = CoreData::CarConstructor::PartShortInfo(t, rotation);
    }
  }
  build(zone, CoreDataShop::ActiveEquipmentPack());
}

void ViewOfRover::BuildView(const std::string& zoneString) {
  std::vector<std::string> rows;
  std::stringstream in(zoneString);
  std::string row;
  while (std::getline(in, row, '#')) rows.push_back(row);
  BuildView(rows);
}

void ViewOfRover::build(const Zone& rover, const Skin& skin) {
  pool().SetCount(0);
  if (Hero* h = hero.get()) h->gameObject().SetActive(false);
  bool cabinDrawn = false;
  for (int i = 0; i < 5; ++i)
    for (int j = 0; j < 10; ++j) {
      const auto& cell = rover[static_cast<size_t>(i)][static_cast<size_t>(j)];
      const PT type = cell ? cell->ObjectType : PT::None;
      const float rotation = cell ? std::trunc(cell->RotatePosition) : 0;
      drawCell(i, j, type, rotation, cabinDrawn, skin);
    }
  dirty_ = true;
}

void ViewOfRover::drawCell(int i, int j, PT type, float rotation, bool& cabinDrawn, const Skin& skin) {
  if (type == PT::Locked || type == PT::None) return;
  if (type == PT::cabin && cabinDrawn) return;
  Engine::SpriteRenderer* sprite = pool().GetNew();
  if (!sprite) return;
  sprite->gameObject().SetLayer(MiniatureLayer);
  const PartIcon art = PartIcon::Of(type, partManager.get());
  // The sprite stands over the middle of the kind's shape, turned with the part.
  const Engine::Vector2 centre =
      type == PT::cabin ? Engine::Vector2{0.5f, 0.5f} : TurnByQuarters(art.shapeCentre, rotation);
  const Engine::Vector3 cellPlace{offset.x * static_cast<float>(j), offset.y * static_cast<float>(i), offset.z};
  sprite->transform().SetLocalPosition({cellPlace.x + centre.x * offset.x, cellPlace.y + centre.y * offset.y, offset.z});
  sprite->transform().SetLocalRotation(type == PT::cabin ? 0 : rotation);
  const float s = offset.x / Part::PartSize;
  sprite->transform().SetLocalScale(Engine::Vector3{s, s, 1});
  if (art.Valid()) {
    sprite->SetSprite(art.collection, art.spriteId);
  } else {
    sprite->gameObject().SetActive(false);
  }
  if (type != PT::cabin) return;
  if (Hero* h = hero.get()) {
    h->gameObject().SetActive(true);
    h->SetCocpitSprite(sprite);
    h->UpdateSprite(skin, true);
    // In front of the cabin, over the middle of its block.
    h->transform().SetLocalPosition({cellPlace.x + offset.x / 2, cellPlace.y + offset.y / 2, offset.z - offset.z / 2});
  }
  cabinDrawn = true;
}

void ViewOfRover::LateUpdate() {
  // Drawn again after a change of the design and whenever the miniature moved or was scaled (a
  // dialog's opening animation scales it from nothing), so the picture always frames the grid.
  const Engine::Vector3 at = transform().position();
  const Engine::Vector3 scale = transform().lossyScale();
  if (dirty_ || at.x != drawnAt_.x || at.y != drawnAt_.y || scale.x != drawnScale_.x || scale.y != drawnScale_.y)
    RenderNow();
}

void ViewOfRover::RenderNow() {
  Engine::Renderer* renderer = Engine::Renderer::Current();
  Engine::Camera* cam = miniatureCamera.get();
  if (!renderer || !cam) return;
  const Engine::Vector3 origin = transform().position();
  const Engine::Vector3 scale = transform().lossyScale();
  drawnAt_ = origin;
  drawnScale_ = scale;
  // Nothing to frame while the miniature has no size: it is drawn once it has one.
  if (std::fabs(scale.x) < 1e-4f || std::fabs(scale.y) < 1e-4f) {
    dirty_ = true;
    return;
  }
  if (!texture_) {
    texture_ = renderer->CreateRenderTexture(textureWidth, textureHeight);
    if (Engine::TextureRenderer* p = picture.get()) p->SetRenderTexture(texture_);
  }
  // The camera frames the whole 5 x 10 grid as it stands in the world.
  const float cellW = offset.x * std::fabs(scale.x), cellH = offset.y * std::fabs(scale.y);
  const float ppu = std::min(static_cast<float>(textureWidth) / (10 * cellW), static_cast<float>(textureHeight) / (5 * cellH));
  cam->SetBasePixelsPerUnit(50);
  cam->SetZoom(ppu / 50);
  cam->SetCullingMask(1u << MiniatureLayer);
  cam->SetClearColor(background);
  cam->SetTargetTexture(texture_);
  cam->transform().SetPosition({origin.x + 4.5f * cellW, origin.y + 2.f * cellH, origin.z - 10});
  cam->RenderWith(*renderer);
  dirty_ = false;
}

void ViewOfRover::OnDestroy() { pool_.reset(); }

}  // namespace DH
