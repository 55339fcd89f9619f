#pragma once
// The part kinds' content: the data table "Parts/parts" (shape, connector sides, mass, health,
// joint force, special values, placeholder art, debris) and the part templates
// built from it, the way an editor would have made them.
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "economy/data/PartData.h"
#include "platform/object.h"
#include "platform/particles.h"
#include "platform/sprites.h"
#include "vehicle/model/RoverDesignCheck.h"
#include "vehicle/parts/Part.h"

namespace DH {

class PartManager;
class RoverDataModel;

// One row of the table.
struct PartKindData {
  CoreDataShop::PartType type = CoreDataShop::PartType::None;
  std::vector<Part::PartMatrixCell> cells;  // further cells, x right and y up
  PartProperties::PartConnectors connectors;
  float mass = 1;
  float health = 100;
  float breakForce = 20;
  float healthUpgradeStep = 2;
  float breakForceUpgradeStep = 1.5f;
  float friction = 1;
  Engine::Vector2 moodResistance{1, 1};
  std::string specialKind;  // wheel, generator, tank, turbo, gyro, spoiler, cabin, box, buff
  std::map<std::string, float> values;
  std::map<std::string, float> upgrade;
  std::vector<CoreDataShop::PartCategory> buffCategories;
  bool destroyable = true;
  bool enableGyro = false;
  int gyroMax = 0, gyroPower = 0;
  std::string sprite;
  int spriteId = -1;
  int debris = 0;

  float Value(const std::string& key) const;
  float Upgrade(const std::string& key) const;
  // The centre of the shape relative to the anchor cell's centre, in world units.
  Engine::Vector2 ShapeCentre() const;
};

class PartContent {
 public:
  struct Cache;  // the table as read, kept in the game context
  static constexpr const char* TablePath = "Parts/parts";
  static constexpr const char* SpriteCollectionName = "parts";

  // Reads the table once (again in a new game context); false when it is missing or unreadable.
  static bool Load();
  // Reads a table from its text; rows that do not parse are skipped with an error line.
  static bool LoadFromText(const std::string& text);
  static const std::vector<PartKindData>& Kinds();
  static const PartKindData* Find(CoreDataShop::PartType type);
  static std::shared_ptr<Engine::SpriteCollection> Sprites();

  // Adds the catalogue record ("DataStorage/Parts") of every kind the catalogue lacks, for scenes
  // built without the boot's content load.
  static void FillCatalogue();
  // A fresh part object of the kind (nothing for a kind the table lacks).
  static Engine::Template TemplateOf(CoreDataShop::PartType type);
  // Builds one part object under `parent` now.
  static Part* BuildPart(const PartKindData& kind, Engine::Transform* parent = nullptr);
  // Inactive template objects of every kind under one holder object, for PartManager::parts.
  static std::vector<Part*> CreateTemplates(Engine::Transform* parent = nullptr);
  // A "PartManager" object holding the templates (registry filled).
  static PartManager* CreatePartManager(Engine::Transform* parent = nullptr);
  // The vehicle's objects of the "Game" scene: the race controller's references, the part
  // registry with its templates and the rover model, which fills its grid on the first frame.
  static RoverDataModel* AddVehicleToScene();
  // The shapes of the table, for design checks made without a scene.
  static RoverDesignCheck::ShapeLookup ShapeLookup();

  // The parts' particle looks: the flame a turbo or jet spits out backwards while it pushes, and
  // the dirt a wheel throws up; each is fed one particle at a time by the part's own physics.
  static Engine::ParticleSystem* MakeFlame(Engine::GameObject* at);
  static Engine::ParticleSystem* MakeDirt(Engine::Transform* parent);
  static Engine::ParticleSystem* MakeGas(Engine::GameObject* at);
  static Engine::ParticleSystem* MakeHeadFire(Engine::GameObject* at);
};

}  // namespace DH
