#include "content/parts/PilotContent.h"

#include <nlohmann/json.hpp>

#include "platform/context.h"
#include "economy/CoreDataShop.h"
#include "economy/data/PartData.h"
#include "gameplay/pilot/Head.h"
#include "gameplay/pilot/Hero.h"
#include "gameplay/track/BangFX.h"
#include "platform/log.h"
#include "platform/physics2d.h"
#include "platform/resources.h"
#include "platform/text.h"
#include "ui/presets/Presets.h"
#include "vehicle/parts/Part.h"
#include "vehicle/parts/PartSpecialProperties.h"
#include "vehicle/physics/PartPhysics.h"

namespace DH::Content {

using namespace Engine;
using ET = CoreDataShop::EquipmentElementType;

namespace {

constexpr const char* kTable = "Art/hero_sprites";
// The height of the helmet's centre over the figure's seat.
constexpr float kFigureHeadHeight = 2.1f;

struct Style {
  Color helmet, top, bottom, cockpit;
};

// The style of an equipment item: its name without the slot's prefix ("helmet_cosmonaut").
std::string StyleOf(const std::string& name) {
  for (const char* prefix : {"helmet_", "top_part_", "bottom_part_", "cockpit_"}) {
    const std::string p = prefix;
    if (name.rfind(p, 0) == 0) return name.substr(p.size());
  }
  return name;
}

Color Darker(Color c, float k) { return {c.r * k, c.g * k, c.b * k, c.a}; }

// A colour for a style the table does not list, the same for the same name on every run.
Color HashColour(const std::string& name) {
  std::uint32_t h = 2166136261u;
  for (char ch : name) h = (h ^ static_cast<unsigned char>(ch)) * 16777619u;
  return {0.3f + 0.6f * ((h & 0xff) / 255.f), 0.3f + 0.6f * (((h >> 8) & 0xff) / 255.f),
          0.3f + 0.6f * (((h >> 16) & 0xff) / 255.f), 1};
}

// The styles' colours, read with the table.
struct HeroStyles {
  bool read = false;
  std::map<std::string, Style> styles;
};
std::map<std::string, Style>& Styles() { return Ctx<HeroStyles>().styles; }

void ReadStyles(const std::string& text) {
  Ctx<HeroStyles>().read = true;
  auto doc = nlohmann::json::parse(text, nullptr, false);
  if (!doc.is_object() || !doc.contains("styles") || !doc["styles"].is_object()) return;
  for (auto it = doc["styles"].begin(); it != doc["styles"].end(); ++it) {
    auto colour = [&](const char* key) {
      const auto& v = it.value();
      if (v.contains(key) && v[key].is_string())
        if (auto c = ParseHexColor(v[key].get<std::string>())) return *c;
      return HashColour(it.key() + key);
    };
    Styles()[it.key()] = Style{colour("helmet"), colour("top"), colour("bottom"), colour("cockpit")};
  }
}

// The plain figure's sprite of an element (its id is the element's number + 1).
int PlainIdOf(ET e) { return e == ET::hero_cockpit ? Hero::PlainCabinSpriteID : static_cast<int>(e) + 1; }

bool IsBack(ET e) {
  return e == ET::hero_backarm || e == ET::hero_backfoot || e == ET::hero_backforearm || e == ET::hero_backleg;
}

Color ColourFor(const Style& s, CoreDataShop::EquipmentPackType pack, ET e) {
  using PK = CoreDataShop::EquipmentPackType;
  Color c = pack == PK::helmet ? s.helmet : pack == PK::top_part ? s.top : pack == PK::bottom_part ? s.bottom : s.cockpit;
  if (e == ET::hero_foot || e == ET::hero_backfoot) c = Darker(c, 0.55f);
  if (e == ET::hero_neck) c = Darker(c, 0.8f);
  if (IsBack(e)) c = Darker(c, 0.8f);
  return c;
}

CoreDataShop::EquipmentPackType PackOfName(const std::string& name) {
  using PK = CoreDataShop::EquipmentPackType;
  if (name.rfind("helmet_", 0) == 0) return PK::helmet;
  if (name.rfind("top_part_", 0) == 0) return PK::top_part;
  if (name.rfind("bottom_part_", 0) == 0) return PK::bottom_part;
  return PK::cockpit;
}

void AddEquipmentSprites(SpriteCollection& c) {
  for (const auto& [id, record] : CoreDataShop::AllEquipComplect()) {
    if (!record) continue;
    const std::string style = StyleOf(record->Name);
    auto found = Styles().find(style);
    const Style s = found != Styles().end()
                        ? found->second
                        : Style{HashColour(style + "h"), HashColour(style + "t"), HashColour(style + "b"), HashColour(style + "c")};
    for (const auto& [element, spriteId] : record->Parts) {
      if (c.IsValidSpriteId(spriteId)) continue;
      const SpriteDefinition* plain = c.Get(PlainIdOf(element));
      if (!plain) continue;
      SpriteDefinition def = *plain;
      def.id = spriteId;
      def.name = record->Name + "_" + std::to_string(static_cast<int>(element));
      def.color = ColourFor(s, PackOfName(record->Name), element);
      c.Add(def);
    }
  }
}

// The worn cockpit on the cabin of the build screen and the miniatures: the part table's cabin
// picture in each cockpit item's colour, under the item's sprite id, so the figure there dresses
// its cabin as the race pilot's cockpit is dressed.
void AddCockpitSkins() {
  std::shared_ptr<SpriteCollection> parts = SpriteCollection::Find("parts");
  if (!parts) return;
  const SpriteDefinition* cabin = parts->Get(parts->GetSpriteIdByName("cabin"));
  if (!cabin) return;
  const SpriteDefinition plain = *cabin;
  for (const auto& [id, record] : CoreDataShop::AllEquipComplect()) {
    if (!record || PackOfName(record->Name) != CoreDataShop::EquipmentPackType::cockpit) continue;
    const std::string style = StyleOf(record->Name);
    auto found = Styles().find(style);
    const Color colour = found != Styles().end() ? found->second.cockpit : HashColour(style + "c");
    for (const auto& [element, spriteId] : record->Parts) {
      if (element != ET::hero_cockpit || parts->IsValidSpriteId(spriteId)) continue;
      SpriteDefinition def = plain;
      def.id = spriteId;
      def.name = record->Name;
      // The plain cockpit keeps the cabin's own colour.
      if (spriteId != Hero::PlainCabinSpriteID) def.color = colour;
      parts->Add(def);
    }
  }
}

SpriteRenderer* Piece(const std::string& name, Transform* parent, const SpriteCollectionPtr& sprites, int id,
                      Vector3 local, float rotation = 0) {
  GameObject* go = CreateGameObject(name, parent);
  go->transform().SetLocalPosition(local);
  go->transform().SetLocalRotation(rotation);
  auto* s = go->AddComponent<SpriteRenderer>();
  s->SetSprite(sprites, id);
  return s;
}

}  // namespace

std::shared_ptr<SpriteCollection> HeroSprites() {
  std::shared_ptr<SpriteCollection> c = SpriteCollection::Find("hero");
  if (!c) {
    if (auto text = Resources::LoadText(kTable)) {
      c = SpriteCollection::FromJson(*text, "hero");
      ReadStyles(*text);
    }
    if (!c) {
      Log::Error("Content.HeroSprites : the sprite table Art/hero_sprites could not be read");
      c = std::make_shared<SpriteCollection>("hero");
    }
    SpriteCollection::Register(c);
  }
  if (!Ctx<HeroStyles>().read)
    if (auto text = Resources::LoadText(kTable)) ReadStyles(*text);
  AddEquipmentSprites(*c);
  AddCockpitSkins();
  return c;
}

Hero* MakeFigure(Transform* parent, const std::string& name, Vector3 seatOffset, float scale) {
  auto sprites = HeroSprites();
  GameObject* figure = CreateGameObject(name, parent);
  auto* hero = figure->AddComponent<Hero>();
  Transform* pt = &figure->transform();
  if (seatOffset.x != 0 || seatOffset.y != 0 || seatOffset.z != 0 || scale != 1) {
    GameObject* seat = CreateGameObject("Seat", pt);
    seat->transform().SetLocalPosition(seatOffset);
    seat->transform().SetLocalScale(Vector3{scale, scale, 1});
    pt = &seat->transform();
  }
  // Back elements first (further back), then the body, then the front arm.
  hero->backlegSprite = Ref(Piece("BackLeg", pt, sprites, PlainIdOf(ET::hero_backleg), {0.75f, 0.2f, 0.07f}, 84));
  hero->backfootSprite = Ref(Piece("BackFoot", pt, sprites, PlainIdOf(ET::hero_backfoot), {1.35f, 0.05f, 0.07f}));
  hero->backarmSprite = Ref(Piece("BackArm", pt, sprites, PlainIdOf(ET::hero_backarm), {0.15f, 1.25f, 0.06f}, 35));
  hero->backforearmSprite =
      Ref(Piece("BackForearm", pt, sprites, PlainIdOf(ET::hero_backforearm), {0.55f, 0.95f, 0.06f}, 75));
  hero->assSprite = Ref(Piece("Ass", pt, sprites, PlainIdOf(ET::hero_ass), {-0.05f, 0.15f, 0.04f}));
  hero->legSprite = Ref(Piece("Leg", pt, sprites, PlainIdOf(ET::hero_leg), {0.65f, 0.25f, 0.03f}, 80));
  hero->footSprite = Ref(Piece("Foot", pt, sprites, PlainIdOf(ET::hero_foot), {1.25f, 0.1f, 0.03f}));
  hero->bellySprite = Ref(Piece("Belly", pt, sprites, PlainIdOf(ET::hero_belly), {0.05f, 0.45f, 0.02f}));
  hero->torsoSprite = Ref(Piece("Torso", pt, sprites, PlainIdOf(ET::hero_torso), {0, 1.05f, 0.01f}, -6));
  hero->neckSprite = Ref(Piece("Neck", pt, sprites, PlainIdOf(ET::hero_neck), {0.08f, 1.72f, 0.015f}));
  hero->armSprite = Ref(Piece("Arm", pt, sprites, PlainIdOf(ET::hero_arm), {0.2f, 1.2f, -0.01f}, 40));
  hero->forearmSprite = Ref(Piece("Forearm", pt, sprites, PlainIdOf(ET::hero_forearm), {0.62f, 0.9f, -0.02f}, 78));
  Piece("Glove", pt, sprites, 21, {0.95f, 0.85f, -0.025f});
  GameObject* headObject = CreateGameObject("Head", pt);
  headObject->transform().SetLocalPosition({0.15f, kFigureHeadHeight, 0});
  hero->headSprite = Ref(Piece("Helmet", &headObject->transform(), sprites, PlainIdOf(ET::hero_head), {0, 0, 0}));
  Piece("Visor", &hero->headSprite->transform(), sprites, 20, {0.22f, 0.02f, -0.005f});
  // The slots are read anew from the fields set here (and the carrier's cockpit set later).
  hero->allSprites.clear();
  return hero;
}

void SeatPilot(Part& cabin) {
  GameObject& go = cabin.gameObject();
  auto sprites = HeroSprites();
  // The cabin's shape, as the content made it (already around the builder's pivot).
  auto* box = go.GetComponent<BoxCollider2D>();
  const Vector2 centre = box ? box->offset() : Vector2{0.64f, 0.63f};
  const Vector2 size = box ? box->size() : Vector2{4.9f, 4.9f};
  const float bottom = centre.y - size.y / 2;
  const float top = centre.y + size.y / 2;
  // The cabin keeps its whole box as the rover's body (its mass, balance and contacts stay what
  // the rover was tuned with); the pictures show its lower half as the hull, open above.
  const float hullHeight = size.y * 0.53f;
  const float hullTop = bottom + hullHeight;
  // The plain box picture gives way to the cockpit picture of the figure.
  if (Transform* plain = go.transform().Find("Sprite")) plain->gameObject().SetActive(false);
  SpriteRenderer* hull = Piece("Cockpit", &go.transform(), sprites, Hero::PlainCabinSpriteID,
                               {centre.x, bottom + hullHeight / 2, -0.05f});
  hull->SetScale({size.x * 50 / 246.f, hullHeight * 50 / 130.f, 1});
  Piece("Seat", &go.transform(), sprites, 24, {centre.x - size.x * 0.32f, hullTop + 0.4f, 0.08f});
  Piece("Window", &go.transform(), sprites, 25, {centre.x + size.x * 0.36f, hullTop + 0.55f, -0.06f}, -18);
  Piece("Stick", &go.transform(), sprites, 23, {centre.x + size.x * 0.18f, hullTop + 0.1f, 0.02f}, -25);

  // The pilot rides in the seat as part of the cabin: a body of his own on a hinge shook the
  // rover's balance enough to leave it stuck at steps it otherwise climbs.
  // He sits with the top of his helmet just under the top of the cabin's box. The helmet's shape
  // only senses, so the cabin's box takes every knock; a solid shape the helmet comes to overlap
  // is a hit on the head. The cockpit is open above, so that shape reaches a little past the top
  // of the box: whatever presses onto the top of the cabin (the ground under a rover that lands on
  // its roof) reaches his head, while the box's sides and floor keep it out.
  constexpr float kHeadRadius = 0.5f, kHeadAbove = -0.3f;
  constexpr float kHeadReachAboveBox = 0.15f;
  Hero* hero = MakeFigure(&go.transform(), "Pilot", {}, 1);
  GameObject* pilot = &hero->gameObject();
  const Vector3 seat{centre.x - size.x * 0.1f, top + kHeadAbove - kHeadRadius - kFigureHeadHeight, 0};
  pilot->transform().SetLocalPosition(seat);
  pilot->SetLayer(LayerPresets::BODY);
  pilot->SetTag(TagPresets::Hero);
  hero->cockpitSprite = Ref(hull);
  hero->allSprites.clear();
  hero->cabinProperties = Ref(go.GetComponent<PartSPrCabin>());

  // The head: the helmet picture, its collider, the broken-head picture and the impact word.
  GameObject* headObject = &hero->headSprite->transform().parent()->gameObject();
  headObject->SetLayer(LayerPresets::BODY);
  headObject->SetTag(TagPresets::Hero);
  // The helmet's fire (lit by a perk) burns from the top of the helmet and goes where the head goes.
  if (auto* cabinProps = go.GetComponent<PartSPrCabin>())
    if (GameObject* fire = cabinProps->HeadFireParticles()) {
      fire->transform().SetParent(&headObject->transform(), false);
      fire->transform().SetLocalPosition({-0.05f, kHeadRadius * 0.7f, -0.03f});
    }
  auto* headShape = headObject->AddComponent<CircleCollider2D>();
  headShape->SetRadius(kHeadRadius - kHeadAbove + kHeadReachAboveBox);
  headShape->SetIsTrigger(true);
  headShape->SetDensity(0);
  auto* head = headObject->AddComponent<Head>();
  head->cabinSpecialProperties = hero->cabinProperties;
  SpriteRenderer* broken = Piece("BrokenHead", &headObject->transform(), sprites, 22, {0, 0, -0.01f});
  broken->gameObject().SetActive(false);
  head->BrokenHead = Ref(&broken->gameObject());
  GameObject* word = CreateGameObject("HeadBang", &headObject->transform());
  auto* bang = word->AddComponent<BangFX>();
  auto* burst = word->AddComponent<SpriteRenderer>();
  if (auto fx = SpriteCollection::Find("fx")) burst->SetSprite(fx, static_cast<int>(Fx::FxConfig::EffectsBooble::Smash));
  bang->effectSprite = Ref(burst);
  GameObject* text = CreateGameObject("Word", &word->transform());
  text->transform().SetLocalPosition({0, 0, -0.01f});
  auto* mesh = text->AddComponent<TextMesh>();
  mesh->SetAnchor(Anchor::MiddleCenter);
  mesh->SetScale({0.9f, 0.9f, 1});
  mesh->SetColor(Color::FromRGBA(0x2A1A10FF));
  bang->wordText = Ref(mesh);
  head->bangFx = Ref(bang);
}

}  // namespace DH::Content
