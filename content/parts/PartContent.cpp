/*
 * Parses the part table into kind records and builds game objects from them. Load reads the table
 * once per game context and hands the text to LoadFromText, which keeps the rows and the sprite
 * collection in that context for Kinds, Find and Sprites to read. BuildPart turns one record into
 * one object, and the templates, the part manager and the vehicle setup all go through it. Find
 * does not load by itself, so the table must be loaded before it can answer. Pointers and
 * references to kinds hold only until the next LoadFromText, which clears the list.
 */
#include "content/parts/PartContent.h"

#include "core/config/CoreDataAssetLoader.h"

#include <nlohmann/json.hpp>
#include <sstream>

#include "platform/context.h"
#include "core/profile/RoverDesignText.h"
#include "gameplay/controller/GameController.h"
#include "platform/log.h"
#include "platform/physics2d.h"
#include "ui/presets/Presets.h"
#include "platform/resources.h"
#include "vehicle/model/RoverDataModel.h"
#include "vehicle/parts/PartManager.h"
#include "vehicle/parts/PartSpecialProperties.h"

namespace DH {

using PT = CoreDataShop::PartType;
using PC = CoreDataShop::PartCategory;
using Json = nlohmann::ordered_json;

struct PartContent::Cache {
  // Also set when the table could not be read or parsed, so a failure is logged once and not
  // retried on every call.
  bool loaded = false;
  std::vector<PartKindData> kinds;
  // Null until a table's text has parsed as an object; whoever calls Sprites has to test for that.
  std::shared_ptr<Engine::SpriteCollection> sprites;
};

namespace {
using Table = PartContent::Cache;
Table& T() { return Ctx<Table>(); }

// Compares the name with that of each listed part type; `out` is left untouched when nothing
// matches.
bool ParseType(const std::string& name, PT& out) {
  for (PT t : CoreDataShop::AllPartTypes())
    if (CoreDataShop::PartTypeName(t) == name) {
      out = t;
      return true;
    }
  return false;
}

// Accepts only the categories in the braces, so a new category has to be added there before the
// table can use it.
bool ParseCategory(const std::string& name, PC& out) {
  for (PC c : {PC::None, PC::Wheel, PC::Box, PC::Special, PC::Energy, PC::Buff})
    if (name == ToString(c)) {
      out = c;
      return true;
    }
  return false;
}

// Throws when a required entry ("type", "special" or its "kind") is absent or a value has the
// wrong type; LoadFromText catches that and drops just this row. Optional entries fall back to the
// defaults given here or in PartKindData.
PartKindData ParseKind(const Json& j) {
  PartKindData k;
  std::string name = j.at("type").get<std::string>();
  // None and Locked have names like the other types, but they are not buildable parts, so a row
  // for them is refused as well.
  if (!ParseType(name, k.type) || k.type == PT::None || k.type == PT::Locked)
    throw std::runtime_error("unknown part type " + name);
  // One letter per side in any order: "LR" sets Left and Right. A missing entry yields an empty
  // string and the loop sets nothing.
  for (char c : j.value("connectors", "")) {
    if (c == 'T') k.connectors.Top = true;
    else if (c == 'B') k.connectors.Bottom = true;
    else if (c == 'L') k.connectors.Left = true;
    else if (c == 'R') k.connectors.Right = true;
    else throw std::runtime_error(name + ": unknown connector side");
  }
  if (j.contains("cells"))
    for (const auto& c : j.at("cells")) {
      Part::PartMatrixCell cell(c.at(0).get<int>(), c.at(1).get<int>());
      if (cell.Xoffset == 0 && cell.Yoffset == 0) continue;  // the anchor is not a further cell
      k.cells.push_back(cell);
    }
  k.mass = j.value("mass", 1.f);
  // LoadFromText has already written the table-wide defaults into the row, so for these four
  // values the fallback matters only to a row that did not pass through it.
  k.health = j.value("health", k.health);
  k.breakForce = j.value("breakForce", k.breakForce);
  k.healthUpgradeStep = j.value("healthUpgradeStep", k.healthUpgradeStep);
  k.breakForceUpgradeStep = j.value("breakForceUpgradeStep", k.breakForceUpgradeStep);
  k.friction = j.value("friction", 1.f);
  // The contains check has to come first: operator[] on a const JSON object must not be asked for
  // an absent key. Fewer than two numbers makes at() throw, which drops the row.
  if (j.contains("moodResistance"))
    k.moodResistance = {j["moodResistance"].at(0).get<float>(), j["moodResistance"].at(1).get<float>()};
  const Json& sp = j.at("special");
  k.specialKind = sp.at("kind").get<std::string>();
  // Both objects are flattened into float maps. Booleans become 1 or 0, so "destroyable": false is
  // stored as 0; other non-numeric entries are ignored, apart from the list of categories.
  for (const char* part : {"values", "upgrade"}) {
    if (!sp.contains(part)) continue;
    for (auto it = sp[part].begin(); it != sp[part].end(); ++it) {
      auto& target = std::string(part) == "values" ? k.values : k.upgrade;
      if (it.value().is_number()) target[it.key()] = it.value().get<float>();
      else if (it.value().is_boolean()) target[it.key()] = it.value().get<bool>() ? 1.f : 0.f;
      else if (it.key() == "categories")
        for (const auto& c : it.value()) {
          PC cat;
          if (!ParseCategory(c.get<std::string>(), cat)) throw std::runtime_error(name + ": unknown buff category");
          k.buffCategories.push_back(cat);
        }
    }
  }
  // The count check is needed because Value returns 0 for a missing key, which would make every
  // part without the entry indestructible.
  k.destroyable = !k.values.count("destroyable") || k.Value("destroyable") != 0;
  k.enableGyro = sp.value("enableGyro", false);
  if (sp.contains("gyro")) {
    k.gyroMax = sp["gyro"].value("max", 0);
    k.gyroPower = sp["gyro"].value("power", 0);
  }
  k.sprite = j.value("sprite", "");
  k.debris = j.value("debris", 0);
  return k;
}

Engine::GameObject* Child(const std::string& name, Engine::Transform* parent, Engine::Vector3 local = {}) {
  Engine::GameObject* go = Engine::CreateGameObject(name, parent);
  go->transform().SetLocalPosition(local);
  return go;
}

// The box around a kind's cells, in world units relative to the anchor cell's centre.
struct Bounds {
  Engine::Vector2 centre, size;
};
// The minimum and maximum start at 0 so that the anchor cell is always included. With one further
// cell at (1, 0), x runs from 0 to 1: the centre lies half a cell to the right and the size is two
// cells by one.
Bounds BoundsOf(const PartKindData& k) {
  // The cabin is a fixed two by two block up and right of its anchor, whatever cells its row
  // lists; ShapeCentre makes the same exception and the two must agree.
  if (k.type == PT::cabin) return {{Part::PartSize * 0.5f, Part::PartSize * 0.5f}, {Part::PartSize * 2, Part::PartSize * 2}};
  int minX = 0, maxX = 0, minY = 0, maxY = 0;
  for (const auto& c : k.cells) {
    minX = std::min(minX, c.Xoffset);
    maxX = std::max(maxX, c.Xoffset);
    minY = std::min(minY, c.Yoffset);
    maxY = std::max(maxY, c.Yoffset);
  }
  return {{(minX + maxX) * 0.5f * Part::PartSize, (minY + maxY) * 0.5f * Part::PartSize},
          {(maxX - minX + 1) * Part::PartSize, (maxY - minY + 1) * Part::PartSize}};
}

// Colliders a little inside the cell, so that neighbours that are not joined only touch.
constexpr float kColliderInset = 0.96f;

// The centre of mass is passed in because a part's origin is its anchor cell, not the middle of
// its shape.
void AddBody(Engine::GameObject* go, float mass, Engine::Vector2 centre) {
  auto* body = go->AddComponent<Engine::Rigidbody2D>();
  body->SetMass(mass);
  body->SetCenterOfMass(centre);
}

// The art decides first (a triangle), then the connector sides (a half box), and everything else
// gets the full bounding box. An L-shaped kind therefore also collides in its empty corner.
void AddShape(Engine::GameObject* go, const PartKindData& k, const std::string& spriteShape) {
  Bounds b = BoundsOf(k);
  // Half of 0.96 is 0.48, so a one-cell part reaches 0.48 of a cell each way and leaves a gap of
  // 0.02 at each edge.
  Engine::Vector2 half = b.size * (0.5f * kColliderInset);
  if (spriteShape == "triangle") {
    // The right angle sits where the two connector sides meet: bottom-left or bottom-right.
    float l = b.centre.x - half.x, r = b.centre.x + half.x, bot = b.centre.y - half.y, top = b.centre.y + half.y;
    auto* poly = go->AddComponent<Engine::PolygonCollider2D>();
    // Only a right side without a left one puts the corner bottom-right; both sides or neither
    // give the bottom-left form.
    if (k.connectors.Right && !k.connectors.Left)
      poly->SetPoints({{l, bot}, {r, bot}, {r, top}});
    else
      poly->SetPoints({{l, bot}, {r, bot}, {l, top}});
    return;
  }
  auto* box = go->AddComponent<Engine::BoxCollider2D>();
  // A box that joins on every side but the top is taken for a half box, so changing a box row's
  // connectors also changes its collider.
  if (!k.connectors.Top && k.connectors.Bottom && k.connectors.Left && k.connectors.Right && k.specialKind == "box") {
    box->SetSize({half.x * 2, half.y});  // a half box lies on its bottom side
    // For a one-cell box half.y is 0.48 of a cell: the height becomes 0.48 and the centre moves
    // down by 0.24, so the shape spans from -0.48 to 0.
    box->SetOffset({b.centre.x, b.centre.y - half.y * 0.5f});
    return;
  }
  box->SetSize(half * 2);
  box->SetOffset(b.centre);
}

void AddSprite(Engine::GameObject* go, const std::string& spriteName) {
  auto sprites = PartContent::Sprites();
  auto* r = go->AddComponent<Engine::SpriteRenderer>();
  if (sprites) r->SetSprite(sprites, sprites->GetSpriteIdByName(spriteName));
}

// Chooses the component by the kind's word and fills it from the value and upgrade maps. Only
// wheel and generator read `wheelParts`, in the order anchor, wheel, engine, background; for other
// kinds BuildPart leaves the entries null.
PartSpecialProperties* AddSpecial(Engine::GameObject* go, const PartKindData& k, Engine::Transform* wheelParts[4]) {
  const std::string& s = k.specialKind;
  // A key missing from the table reads as 0 without an error, so a misspelt key shows up only as a
  // property that does nothing.
  auto f = [&](const char* key) { return k.Value(key); };
  auto u = [&](const char* key) { return k.Upgrade(key); };
  // Cuts off the fraction: 2.9 becomes 2, and an upgrade step of 0.5 for a capacity becomes 0.
  auto i = [](float v) { return static_cast<int>(v); };
  if (s == "wheel") {
    auto* c = go->AddComponent<PartSPrWheel>();
    // The values are matched by position, so their order here and in the upgrade line must follow
    // the property struct.
    c->properties = {f("maxRPM"), f("acceleration"), f("consumption"), f("maxTorque")};
    c->upgradeCoeff = {u("maxRPM"), u("acceleration"), u("consumption"), u("maxTorque")};
    c->anchorWheelTransform = Engine::Ref(wheelParts[0]);
    c->wheelTransform = Engine::Ref(wheelParts[1]);
    c->engineTransform = Engine::Ref(wheelParts[2]);
    c->bgTransform = Engine::Ref(wheelParts[3]);
    return c;
  }
  if (s == "generator") {
    auto* c = go->AddComponent<PartSPrGenerator>();
    c->properties = {f("reconsumption"), i(f("capacity"))};
    c->upgradeCoeff = {u("reconsumption"), i(u("capacity"))};
    c->anchorWheelTransform = Engine::Ref(wheelParts[0]);
    c->wheelTransform = Engine::Ref(wheelParts[1]);
    c->engineTransform = Engine::Ref(wheelParts[2]);
    c->bgTransform = Engine::Ref(wheelParts[3]);
    return c;
  }
  if (s == "tank") {
    auto* c = go->AddComponent<PartSPrTank>();
    c->properties = PartSPrTank::TankSpecialProperties(i(f("capacity")));
    c->upgradeCoeff = PartSPrTank::TankSpecialProperties(i(u("capacity")));
    return c;
  }
  if (s == "turbo") {
    auto* c = go->AddComponent<PartSPrTurbo>();
    c->properties = {f("power"), f("consumption")};
    c->upgradeCoeff = {u("power"), u("consumption")};
    c->fireParticle = Engine::Ref(Child("Fire", &go->transform(), {-Part::PartSize * 0.5f, 0, 0}));
    PartContent::MakeFlame(c->fireParticle.get());
    return c;
  }
  if (s == "gyro") {
    auto* c = go->AddComponent<PartSPrGyro>();
    c->properties = {i(f("max")), i(f("power"))};
    c->upgradeCoeff = {i(u("max")), i(u("power"))};
    return c;
  }
  if (s == "spoiler") {
    auto* c = go->AddComponent<PartSPrSpoiler>();
    c->properties = PartSPrSpoiler::SpoilerSpecialProperties(f("liftCoefficient"));
    c->upgradeCoeff = PartSPrSpoiler::SpoilerSpecialProperties(u("liftCoefficient"));
    return c;
  }
  if (s == "cabin") {
    auto* c = go->AddComponent<PartSPrCabin>();
    c->properties = PartSPrCabin::CabinSpecialProperties(f("consumption"));
    c->upgradeCoeff = PartSPrCabin::CabinSpecialProperties(u("consumption"));
    // The cabin's gyro comes from its own entries under "special", not from the value map, and is
    // 0 for both numbers when the row has no "gyro" object.
    c->EnableSPhGiro = k.enableGyro;
    c->gyroProperties = {k.gyroMax, k.gyroPower};
    // Off until a perk lights it; the pilot's seating moves it onto the helmet.
    c->headFireParticles = Engine::Ref(Child("HeadFire", &go->transform(), {Part::PartSize * 0.5f, Part::PartSize, 0}));
    PartContent::MakeHeadFire(c->headFireParticles.get());
    // MakeHeadFire sets its system to play on awake, so it is the inactive object that keeps the
    // fire out.
    c->headFireParticles->SetActive(false);
    return c;
  }
  if (s == "buff") {
    auto* c = go->AddComponent<PartSPrBuff>();
    c->properties = {k.buffCategories, f("buffEffect")};
    c->upgradeCoeff = {k.buffCategories, u("buffEffect")};
    c->gasParticle = Engine::Ref(PartContent::MakeGas(Child("Gas", &go->transform(), {-Part::PartSize * 0.5f, 0, 0})));
    return c;
  }
  // Reached by "box" and by any word not matched above; an unknown kind is not reported and
  // behaves as a plain box.
  auto* c = go->AddComponent<PartSPrBox>();
  c->properties = PartSPrBox::BoxSpecialProperties(k.destroyable);
  c->upgradeCoeff = c->properties;
  return c;
}
}  // namespace

// Looks up with find because operator[] would insert the missing key and cannot be used on a const
// map.
float PartKindData::Value(const std::string& key) const {
  auto it = values.find(key);
  return it == values.end() ? 0.f : it->second;
}
float PartKindData::Upgrade(const std::string& key) const {
  auto it = upgrade.find(key);
  return it == upgrade.end() ? 0.f : it->second;
}
// Averages the cell centres, which is not the middle of the bounding box: for an L with further
// cells (1, 0) and (0, 1) it gives a third of a cell each way, where BoundsOf gives a half.
Engine::Vector2 PartKindData::ShapeCentre() const {
  if (type == PT::cabin) return {Part::PartSize * 0.5f, Part::PartSize * 0.5f};
  float x = 0, y = 0;
  for (const auto& c : cells) {
    x += static_cast<float>(c.Xoffset);
    y += static_cast<float>(c.Yoffset);
  }
  // The anchor adds nothing to the sums but counts as a cell, which also keeps the divisor from
  // being zero.
  float n = static_cast<float>(cells.size() + 1);
  return {x / n * Part::PartSize, y / n * Part::PartSize};
}

// Replaces the kinds held so far. True means only that the text was a JSON object; rows may still
// have been skipped.
bool PartContent::LoadFromText(const std::string& text) {
  Table& t = T();
  t.kinds.clear();
  t.loaded = true;
  // With exceptions turned off, bad text comes back as a discarded value, which the next check
  // catches.
  Json doc = Json::parse(text, nullptr, false);
  if (doc.is_discarded() || !doc.is_object()) {
    Engine::Log::Error("PartContent.Load : the part table is not a JSON object");
    return false;
  }
  if (doc.contains("sprites")) t.sprites = Engine::SpriteCollection::FromJson(doc["sprites"].dump(), SpriteCollectionName);
  // The pointer must not be null past this point, since each row looks up its sprite id through
  // it.
  if (!t.sprites) t.sprites = std::make_shared<Engine::SpriteCollection>(SpriteCollectionName);
  // Registering makes the collection available by name; the pilot content finds it as "parts" and
  // adds the cockpit skins to it.
  Engine::SpriteCollection::Register(t.sprites);
  // Values are settled in three layers: the row, then the table's "defaults", then PartKindData. A
  // row without health gets 80 if the defaults say 80, and 100 if they say nothing.
  PartKindData defaults;
  if (doc.contains("defaults")) {
    const Json& d = doc["defaults"];
    defaults.health = d.value("health", defaults.health);
    defaults.breakForce = d.value("breakForce", defaults.breakForce);
    defaults.healthUpgradeStep = d.value("healthUpgradeStep", defaults.healthUpgradeStep);
    defaults.breakForceUpgradeStep = d.value("breakForceUpgradeStep", defaults.breakForceUpgradeStep);
  }
  for (const auto& row : doc.value("parts", Json::array())) {
    // Caught per row, so one bad row does not cost the rest of the table.
    try {
      Json merged = row;
      for (const char* key : {"health", "breakForce", "healthUpgradeStep", "breakForceUpgradeStep"})
        if (!merged.contains(key)) {
          // The last branch takes whatever key is left, so a key added to the list above needs a
          // branch of its own here.
          float v = std::string(key) == "health"              ? defaults.health
                    : std::string(key) == "breakForce"        ? defaults.breakForce
                    : std::string(key) == "healthUpgradeStep" ? defaults.healthUpgradeStep
                                                              : defaults.breakForceUpgradeStep;
          merged[key] = v;
        }
      PartKindData k = ParseKind(merged);
      // The first row of a type wins; later ones are logged and dropped.
      if (Find(k.type)) {
        Engine::Log::Error("PartContent.Load : part " + CoreDataShop::PartTypeName(k.type) + " is listed twice");
        continue;
      }
      k.spriteId = t.sprites->GetSpriteIdByName(k.sprite);
      // The kind's shape, for what draws a design without the part templates.
      std::vector<RoverDesignText::Offset> offsets;
      for (const auto& c : k.cells) offsets.push_back({c.Xoffset, c.Yoffset});
      RoverDesignText::SetFootprint(k.type, std::move(offsets));
      // Moved last, because the footprint above still reads the record's type and cells.
      t.kinds.push_back(std::move(k));
    } catch (const std::exception& e) {
      Engine::Log::Error(std::string("PartContent.Load : skipped a part row: ") + e.what());
    }
  }
  return true;
}

bool PartContent::Load() {
  // Later calls answer from what was kept: true as long as at least one kind is held.
  if (T().loaded) return !T().kinds.empty();
  auto text = Engine::Resources::LoadText(TablePath);
  if (!text) {
    T().loaded = true;
    Engine::Log::Error("PartContent.Load : the part table Parts/parts could not be read");
    return false;
  }
  return LoadFromText(*text);
}

const std::vector<PartKindData>& PartContent::Kinds() {
  Load();
  return T().kinds;
}

// Returns a pointer into the kinds list, or null for a kind it lacks. LoadFromText calls this in
// the middle of loading to spot duplicates.
const PartKindData* PartContent::Find(PT type) {
  for (const auto& k : T().kinds)
    if (k.type == type) return &k;
  return nullptr;
}

std::shared_ptr<Engine::SpriteCollection> PartContent::Sprites() {
  Load();
  return T().sprites;
}


void PartContent::FillCatalogue() {
  Load();
  CoreDataAssetLoader::AddMissingParts();
}

// Sets the part's data first, then builds body, collider and art by kind, then the special
// component and the debris. The object's origin is the anchor cell's centre; everything visible is
// offset by ShapeCentre.
Part* PartContent::BuildPart(const PartKindData& k, Engine::Transform* parent) {
  Engine::GameObject* go = Engine::CreateGameObject(CoreDataShop::PartTypeName(k.type), parent);
  auto* part = go->AddComponent<Part>();
  part->info.type = k.type;
  part->info.isCabin = k.type == PT::cabin;
  part->info.moodResistance = k.moodResistance;
  part->moodResistance = k.moodResistance;
  part->PartMatrix = k.cells;
  PartProperties& p = part->properties;
  p.health = k.health;
  p.breakForce = k.breakForce;
  p.healthUpgradeStep = k.healthUpgradeStep;
  p.breakForceUpgradeStep = k.breakForceUpgradeStep;
  p.connectors = k.connectors;
  p.icon = k.spriteId;
  p.partTransform = Engine::Ref(&go->transform());

  Engine::Vector3 centre = k.ShapeCentre();
  go->SetLayer(LayerPresets::PARTS);
  Engine::Transform* wheelParts[4] = {nullptr, nullptr, nullptr, nullptr};
  const auto sprites = PartContent::Sprites();
  // May be null; a wheel then takes a default size and other parts a rectangular collider.
  const Engine::SpriteDefinition* art = sprites ? sprites->Get(k.spriteId) : nullptr;
  if (k.specialKind == "wheel" || k.specialKind == "generator") {
    // Housing and motor stay on the part's body; the wheel is a body of its own under its anchor.
    Engine::GameObject* bg = Child("Background", &go->transform(), centre + Engine::Vector3{0, 0.3f, 0.1f});
    // A larger z lies further back: the background at 0.1 is behind the motor at 0.05, and both
    // are behind the wheel.
    Engine::GameObject* engine = Child("Engine", &go->transform(), centre + Engine::Vector3{0, 0.3f, 0.05f});
    Engine::GameObject* anchor = Child("WheelAnchor", &go->transform(), centre);
    Engine::GameObject* wheel = Child("Wheel", &anchor->transform());
    AddSprite(wheel, k.sprite);
    wheelParts[0] = &anchor->transform();
    wheelParts[1] = &wheel->transform();
    wheelParts[2] = &engine->transform();
    wheelParts[3] = &bg->transform();
    // The row's mass is split between the two bodies, 0.3 here and 0.7 on the wheel: a mass of 2
    // gives 0.6 and 1.4. The two factors must keep adding up to 1.
    AddBody(go, k.mass * 0.3f, centre);
    auto* housing = go->AddComponent<Engine::BoxCollider2D>();
    housing->SetSize({Part::PartSize * 0.6f, Part::PartSize * 0.4f});
    // With a height of 0.4 cells and this shift, the housing covers 0.05 to 0.45 cells above the
    // centre and stays clear of the axle.
    housing->SetOffset(Engine::Vector2(centre) + Engine::Vector2{0, Part::PartSize * 0.25f});
    wheel->SetLayer(LayerPresets::WHEEL);
    AddBody(wheel, k.mass * 0.7f, {});
    auto* rim = wheel->AddComponent<Engine::CircleCollider2D>();
    // The wheel's physical size follows its picture: 100 pixels at 50 pixels per unit make a
    // diameter of 2 and a radius of 1, so new wheel art changes how the rover drives.
    float diameter = art ? static_cast<float>(art->width) / sprites->pixelsPerUnit() : Part::PartSize * 0.9f;
    rim->SetRadius(diameter * 0.5f);
    // The row's friction scales a base of 0.4: 1.5 in the table gives 0.6.
    rim->SetFriction(0.4f * k.friction);
  } else {
    // The name matters: SeatPilot looks up the cabin's "Sprite" child to hide the plain picture.
    AddSprite(Child("Sprite", &go->transform(), centre), k.sprite);
    AddBody(go, k.mass, centre);
    AddShape(go, k, art ? ToString(art->shape) : "rect");
  }
  // Has to follow the branches above, which create the wheel objects it refers to.
  p.SpecialProperties = Engine::Ref(AddSpecial(go, k, wheelParts));

  // Debris, hidden until the part breaks: a main broken object and further pieces.
  for (int d = 0; d < k.debris; ++d) {
    float spread = Part::PartSize * 0.25f;
    // The pieces go round four corners: upper left, upper right, lower left, lower right. The
    // fifth starts again at the upper left.
    Engine::Vector3 at = centre + Engine::Vector3{(d % 2 ? spread : -spread), (d / 2 % 2 ? -spread : spread), 0};
    Engine::GameObject* piece = Child(d == 0 ? "BrokenObject" : "Debris_" + std::to_string(d), &go->transform(), at);
    piece->SetActive(false);
    piece->SetLayer(LayerPresets::BROKEN_PARTS);
    AddSprite(piece, d % 2 ? "debris_chunk" : "debris_shard");
    // The pieces share half the part's mass, with a floor of 0.05 each: a mass of 1 in four pieces
    // gives 0.125, a mass of 0.2 would give 0.025 and is raised to 0.05.
    AddBody(piece, std::max(0.05f, k.mass * 0.5f / static_cast<float>(k.debris)), {});
    piece->AddComponent<Engine::BoxCollider2D>()->SetSize({Part::PartSize * 0.35f, Part::PartSize * 0.35f});
  }
  return part;
}

Engine::Template PartContent::TemplateOf(PT type) {
  // Tries the table as it stands, then loads and looks again; a kind still not found gives an
  // empty template.
  if (!Find(type) && !(Load() && Find(type))) return Engine::Template{};
  // Captures the type rather than the record, because a reload would leave a stored pointer
  // dangling. The kind must still be in the table when the template is used.
  return Engine::Template{CoreDataShop::PartTypeName(type), [type] { return &BuildPart(*Find(type))->gameObject(); }};
}

std::vector<Part*> PartContent::CreateTemplates(Engine::Transform* parent) {
  Engine::GameObject* holder = Engine::CreateGameObject("PartTemplates", parent);
  // Switched off before the parts are built, so they are created under an inactive parent.
  holder->SetActive(false);
  std::vector<Part*> out;
  for (const auto& k : Kinds()) out.push_back(BuildPart(k, &holder->transform()));
  return out;
}

PartManager* PartContent::CreatePartManager(Engine::Transform* parent) {
  Engine::GameObject* go = Engine::CreateGameObject("PartManager", parent);
  auto templates = CreateTemplates(&go->transform());
  auto* pm = go->AddComponent<PartManager>();
  // The templates must be in place before loadData fills the registry.
  pm->parts = Engine::Refs(templates);
  pm->loadData();
  return pm;
}

// Reuses a running GameController but makes a new part manager and rover model on every call and
// points the controller at them.
RoverDataModel* PartContent::AddVehicleToScene() {
  GameController* controller = GameController::Instance();
  if (!controller) controller = Engine::CreateGameObject("GameController")->AddComponent<GameController>();
  FillCatalogue();
  PartManager* pm = CreatePartManager();
  auto* model = Engine::CreateGameObject("RoverDataModel")->AddComponent<RoverDataModel>();
  model->partManager = Engine::Ref(pm);
  controller->partManager = Engine::Ref(pm);
  controller->roverDataModel = Engine::Ref(model);
  return model;
}

RoverDesignCheck::ShapeLookup PartContent::ShapeLookup() {
  // Loaded up front because the returned function uses Find, which does not load. The function
  // yields the further cells without the anchor, or null for an unknown kind.
  Load();
  return [](PT type) -> const std::vector<Part::PartMatrixCell>* {
    const PartKindData* k = Find(type);
    return k ? &k->cells : nullptr;
  };
}

// Flame: yellow at the nozzle, orange, then a fading red, thrown backwards along the part.
Engine::ParticleSystem* PartContent::MakeFlame(Engine::GameObject* at) {
  if (!at) return nullptr;
  auto* p = at->AddComponent<Engine::ParticleSystem>();
  p->playOnAwake = false;
  // With a rate of 0 the system emits nothing by itself; particles appear only when the part's
  // physics asks for them.
  p->rateOverTime = 0;
  p->maxParticles = 60;
  p->startLifetime = Engine::RandomRange(0.18f, 0.32f);
  p->startSpeed = Engine::RandomRange(7, 11);
  p->startSize = Engine::RandomRange(0.6f, 1.0f);
  p->startColor = Engine::Color{1, 1, 1, 1};
  p->colorOverLifetime = Engine::Gradient{{0, Engine::Color::FromRGBA(0xFFF27AFF)},
                                          {0.35f, Engine::Color::FromRGBA(0xFF9A2EE6)},
                                          {1, Engine::Color::FromRGBA(0xD8301800)}};
  // Angles are in degrees, with 90 pointing up as in MakeHeadFire, so 180 points to the part's
  // left, its back.
  p->direction = 180;
  p->spread = 18;
  p->simulateInWorldSpace = true;
  p->zOffset = 0.05f;
  return p;
}

// Exhaust gas: grey puffs pushed out backwards that swell, rise a little and thin out. The part
// emits them one a frame while it works.
Engine::ParticleSystem* PartContent::MakeGas(Engine::GameObject* at) {
  if (!at) return nullptr;
  auto* p = at->AddComponent<Engine::ParticleSystem>();
  p->playOnAwake = false;
  p->rateOverTime = 0;
  // One puff a frame at 60 frames a second, each living at most 1.3 seconds, makes up to 78 at
  // once, which fits under this cap.
  p->maxParticles = 90;
  p->startLifetime = Engine::RandomRange(0.9f, 1.3f);
  p->startSpeed = Engine::RandomRange(1.5f, 2.6f);
  p->startSize = Engine::RandomRange(0.35f, 0.55f);
  p->startColor = Engine::Color::FromRGBA(0xB8BCC4FF);
  p->colorOverLifetime = Engine::Gradient{{0, Engine::Color{1, 1, 1, 0.85f}}, {1, Engine::Color{1, 1, 1, 0}}};
  // Puffs grow to 3.2 times their starting size: one of 0.5 ends at 1.6.
  p->sizeOverLifetime = Engine::AnimationCurve::Linear(0, 1, 1, 3.2f);
  p->direction = 175;
  p->spread = 24;
  // The positive y is what makes the gas rise.
  p->gravity = {0, 1.2f};
  p->simulateInWorldSpace = true;
  p->zOffset = 0.06f;
  return p;
}

// The helmet's fire: tongues of flame licking upwards from the top of the helmet, always burning.
Engine::ParticleSystem* PartContent::MakeHeadFire(Engine::GameObject* at) {
  if (!at) return nullptr;
  auto* p = at->AddComponent<Engine::ParticleSystem>();
  p->playOnAwake = true;
  p->looping = true;
  // Unlike the other effects this one feeds itself: 75 a second living at most 0.45 seconds keeps
  // about 34 alive, well under the cap.
  p->rateOverTime = 75;
  p->maxParticles = 80;
  p->startLifetime = Engine::RandomRange(0.25f, 0.45f);
  p->startSpeed = Engine::RandomRange(1.0f, 2.0f);
  p->startSize = Engine::RandomRange(0.5f, 0.8f);
  p->startColor = Engine::Color{1, 1, 1, 1};
  p->colorOverLifetime = Engine::Gradient{{0, Engine::Color::FromRGBA(0xFFF4A0FF)},
                                          {0.3f, Engine::Color::FromRGBA(0xFFA126F0)},
                                          {0.7f, Engine::Color::FromRGBA(0xE0401AB0)},
                                          {1, Engine::Color::FromRGBA(0x60201000)}};
  p->sizeOverLifetime = Engine::AnimationCurve::Linear(0, 1, 1, 0.2f);
  p->direction = 90;
  p->spread = 30;
  p->radius = 0.25f;
  p->gravity = {0, 3};
  // The flames trail behind a moving head instead of riding on it.
  p->simulateInWorldSpace = true;
  p->zOffset = -0.03f;
  return p;
}

// Dirt: brown crumbs that fly up behind the wheel and fall back; snow swaps the colour.
Engine::ParticleSystem* PartContent::MakeDirt(Engine::Transform* parent) {
  // Makes its own child object, where the other effects are added to an object the caller
  // supplies.
  Engine::GameObject* go = Child("DirtEmit", parent);
  auto* p = go->AddComponent<Engine::ParticleSystem>();
  p->playOnAwake = false;
  p->rateOverTime = 0;
  p->maxParticles = 40;
  p->startLifetime = Engine::RandomRange(0.4f, 0.7f);
  p->startSize = Engine::RandomRange(0.25f, 0.45f);
  p->startColor = Engine::Color::FromRGBA(0x7A5A36FF);
  // White that only fades, so the hue rests with startColor and that is the one value to swap.
  p->colorOverLifetime = Engine::Gradient::FadeOut(Engine::Color{1, 1, 1, 1});
  p->spread = 40;
  // The strong downward pull brings the crumbs back down within their short life.
  p->gravity = {0, -20};
  p->simulateInWorldSpace = true;
  p->zOffset = -0.05f;
  return p;
}

}  // namespace DH
