#pragma once
// A level whose track is laid at run time from hand-made regions. The scene gives three sets of
// region templates (easy, medium, hard); a seeded draw picks a run of easy regions, then medium,
// then hard, then hard ones without end. They are placed edge to edge along x, and only a small
// window of regions around the cabin is switched on; regions behind and far ahead are switched
// off, never destroyed, so driving back costs no new copies.
#include <cstdint>
#include <map>
#include <vector>

#include "gameplay/level/SeededRandom.h"
#include "platform/events.h"
#include "platform/math.h"
#include "platform/object.h"

namespace DH {

// One region of a generated level: its extent along x (world units) and, for a template, what
// makes a copy of it. The region's position is its centre.
class PartOfLevel : public Engine::Component {
 public:
  enum class LevelDifficult : int { None = 0, Easy = 1, Medium = 2, Hard = 3 };

  int Id = 0;  // the template's number, given when the templates are registered
  Engine::Vector3 RigthArrow{}, LeftArrow{};  // editor data; nothing reads them
  float Length = 0;
  LevelDifficult levelDifficult = LevelDifficult::None;  // editor label; nothing reads it
  // Builds a copy of this region: the whole object tree with its root switched off and a
  // PartOfLevel of the same length on it. Set by the scene on each template.
  Engine::Template copy;
};

class LevelConstructor : public Engine::Component {
 public:
  // The drawn part of a track and its two generators: the draw of a whole level load, kept
  // apart from the scene so that a track can also be laid without one (the level checker, the
  // tournament's comparison of tracks, the tests).
  struct Sequence {
    SeededRandom rnd, rnd2;
    std::vector<int> noiseValues;  // one template number a track index; entry 0 is drawn, never used
    std::vector<int> noiseValuesEasy, noiseValuesMedium, noiseValuesHard;
    int CountOfHardRegions = 0;

    // Draws the sequence for E easy, M medium and H hard templates. Throws std::invalid_argument
    // when a draw has no values (an empty template array).
    static Sequence Draw(std::int32_t seed, int E, int M, int H, int countEasy, int countMedium, int countHard);
    // The template number of a new track region i >= 1. Beyond the drawn sequence it is an
    // endless hard region, drawn from the main generator: ask once per region, in index order,
    // as the level creates them.
    int TemplateOfNewRegion(int i);
  };

  Engine::Event<> CurrentRegionIndexChanged;
  // The track's seed: 1235 until the tournament sets its own; kept for the whole process.
  static std::int32_t& seed();

  Engine::Ref<PartOfLevel> currentRegion;  // at start the scene's first region
  int CountOfEasyRegions = 3, CountOfMediumRegions = 3, CountOfHardRegions = 3;
  int PreloadedObjects = 2;        // the window ahead of the cabin; at least 2
  int StartPreloadedObjects = 20;  // regions created when the level starts
  std::vector<Engine::Ref<PartOfLevel>> easyRegions, mediumRegions, hardRegions;
  Engine::Ref<PartOfLevel> testingRegion;  // not used by any operation
  std::vector<Engine::Ref<PartOfLevel>> allRegions;       // easy, then medium, then hard
  std::map<int, Engine::Ref<PartOfLevel>> usedRegions;    // the track: index to region
  float cockpitPosition = 0;
  int autoIncrementId = 0;
  Sequence sequence;
  Engine::Ref<PartOfLevel> lastRegion;

  int currentRegionIndex() const { return currentRegionIndex_; }
  void setCurrentRegionIndex(int value);
  // Whether the track was drawn (false when a template array is empty: the level is not built).
  bool built() const { return built_; }

  // Creates track region i, or switches on the one the track has.
  void CreateOrRevive(int i, bool on);
  // The window around the current region: the one behind, the current one and those ahead on,
  // the rest off.
  void UpdateWindow();

 protected:
  void Awake() override;
  void Start() override;
  void FixedUpdate() override;

 private:
  int currentRegionIndex_ = 0;
  bool built_ = false;
};

// A register of region templates by number, filled at creation; nothing in the game asks it.
class LevelConstructorManager : public Engine::Component {
 public:
  int CountOfEasyRegions = 3, CountOfMediumRegions = 3, CountOfHardRegions = 3;
  std::vector<Engine::Ref<PartOfLevel>> easyRegions, mediumRegions, hardRegions;
  std::map<int, Engine::Ref<PartOfLevel>> allRegions;
  int autoIncrementId = 0;

  // The template registered under `id`, or none.
  PartOfLevel* GetRegion(int id) const;

 protected:
  void Awake() override;
};

}  // namespace DH
