#pragma once
// Animation recipes: one tween described by a kind (move, rotate, scale or fade, to a fixed or a
// random end), a duration and an ease, stored as a flat array of floats and turned into a tween
// maker (a creator) when first needed. The same translation both reads a recipe and writes one,
// which fixes the layout:
//   Duration, Ease, [key count K and K keys of time, value, in-tangent, out-tangent when the
//   ease is 33], then the kind's fields: Fade and Scale one value; RandScale and RandFade from
//   and to; the moves and rotations from x, y, z and to x, y, z.
#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/math.h"
#include "platform/object.h"
#include "platform/tween.h"
#include "platform/tween_ease.h"

namespace DOE {

enum class DOETweenCreatorTypes : int {
  RandMove = 0,
  RandLocalMove = 1,
  RandRotate = 2,
  RandLocalRotate = 3,
  RandScale = 4,
  RandFade = 5,
  Fade = 6,
  Scale = 7,
};
constexpr int kTweenCreatorTypeCount = 8;

// One recipe field at a time; each operation takes a label (ignored by reader and writer).
class DOEDataProcessor {
 public:
  virtual ~DOEDataProcessor() = default;
  virtual void Float(const char* label, float& value) = 0;
  virtual void RangFloat(const char* label, float& from, float& to) = 0;
  virtual void Vector2(const char* label, Engine::Vector2& value) = 0;
  virtual void Vector3(const char* label, Engine::Vector3& value) = 0;
  virtual void Color(const char* label, Engine::Color& value) = 0;
  virtual void Ears(const char* label, int& ease, const char* curveLabel, Engine::AnimationCurve& curve) = 0;
};

class DOEDataTranslator {
 public:
  virtual ~DOEDataTranslator() = default;
  virtual void Translate(DOEDataProcessor& processor) = 0;
};

// One stored recipe.
struct DOEData {
  DOETweenCreatorTypes Type = DOETweenCreatorTypes::Fade;
  bool forSave = false;  // editor data, not read
  std::vector<float> Data;
};

// Reads a recipe's floats in order. Reading past the end gives nothing: the fields it would
// have filled keep what they held, and the reader notes the shortfall (`overrun`).
class DOEDataReader : public DOEDataProcessor {
 public:
  std::vector<float> data;
  int floatPointer = 0;
  bool overrun = false;

  void Reset(const DOEData& recipe);
  void Reset();
  void Float(const char* label, float& value) override;
  void RangFloat(const char* label, float& from, float& to) override;
  void Vector2(const char* label, Engine::Vector2& value) override;
  void Vector3(const char* label, Engine::Vector3& value) override;
  void Color(const char* label, Engine::Color& value) override;
  void Ears(const char* label, int& ease, const char* curveLabel, Engine::AnimationCurve& curve) override;

 private:
  bool Next(float& out);
};

// Writes recipes (for the content tools; nothing in the game writes recipes while it runs).
class DOEDataWriter : public DOEDataProcessor {
 public:
  std::vector<float> data;

  void Reset() { data.clear(); }
  std::vector<float> ToArray() const { return data; }
  void Float(const char* label, float& value) override;
  void RangFloat(const char* label, float& from, float& to) override;
  void Vector2(const char* label, Engine::Vector2& value) override;
  void Vector3(const char* label, Engine::Vector3& value) override;
  void Color(const char* label, Engine::Color& value) override;
  void Ears(const char* label, int& ease, const char* curveLabel, Engine::AnimationCurve& curve) override;
};

class DOETweenCreator : public DOEDataTranslator {
 public:
  float Duration = 0;
  int Ease = 0;  // an ease number; 33 eases by Curve
  Engine::AnimationCurve Curve{Engine::Keyframe(0, 0, 0, 0), Engine::Keyframe(1, 1, 0, 0)};
  std::function<void()> OnChange = [] {};

  virtual DOETweenCreatorTypes Type() const = 0;
  void Translate(DOEDataProcessor& processor) override;
  // The tween on the component's object, eased by Curve (ease 33) or the ease number; none when
  // the object lacks what the kind animates (a fade without a sprite).
  Engine::TweenPtr CreateTween(Engine::Component& component);

 protected:
  virtual Engine::TweenPtr createTween(Engine::Component& component) = 0;
};

class DOEFloat : public DOETweenCreator {
 public:
  float value = 0;
  void Translate(DOEDataProcessor& processor) override;
};

class DOERangFloat : public DOETweenCreator {
 public:
  float from = 0, to = 0;
  void Translate(DOEDataProcessor& processor) override;
};

class DOERangVector : public DOETweenCreator {
 public:
  Engine::Vector3 from, to;
  void Translate(DOEDataProcessor& processor) override;
};

class DOERangMove : public DOERangVector {
 public:
  DOETweenCreatorTypes Type() const override { return DOETweenCreatorTypes::RandMove; }

 protected:
  Engine::TweenPtr createTween(Engine::Component& component) override;
};
class DOERangLocalMove : public DOERangVector {
 public:
  DOETweenCreatorTypes Type() const override { return DOETweenCreatorTypes::RandLocalMove; }

 protected:
  Engine::TweenPtr createTween(Engine::Component& component) override;
};
class DOERangRotate : public DOERangVector {
 public:
  DOETweenCreatorTypes Type() const override { return DOETweenCreatorTypes::RandRotate; }

 protected:
  Engine::TweenPtr createTween(Engine::Component& component) override;
};
class DOERangLocalRotate : public DOERangVector {
 public:
  DOETweenCreatorTypes Type() const override { return DOETweenCreatorTypes::RandLocalRotate; }

 protected:
  Engine::TweenPtr createTween(Engine::Component& component) override;
};
class DOERangScale : public DOERangFloat {
 public:
  DOETweenCreatorTypes Type() const override { return DOETweenCreatorTypes::RandScale; }

 protected:
  Engine::TweenPtr createTween(Engine::Component& component) override;
};
class DOERangFade : public DOERangFloat {
 public:
  DOETweenCreatorTypes Type() const override { return DOETweenCreatorTypes::RandFade; }

 protected:
  Engine::TweenPtr createTween(Engine::Component& component) override;
};
class DOEFade : public DOEFloat {
 public:
  DOETweenCreatorTypes Type() const override { return DOETweenCreatorTypes::Fade; }

 protected:
  Engine::TweenPtr createTween(Engine::Component& component) override;
};
class DOEScale : public DOEFloat {
 public:
  DOETweenCreatorTypes Type() const override { return DOETweenCreatorTypes::Scale; }

 protected:
  Engine::TweenPtr createTween(Engine::Component& component) override;
};

// The recipes of one particle type (or anything else that keeps recipes), and their creators.
class DOEListOfTweenCreators {
 public:
  DOEListOfTweenCreators() = default;
  DOEListOfTweenCreators(DOEListOfTweenCreators&&) noexcept = default;
  DOEListOfTweenCreators& operator=(DOEListOfTweenCreators&&) noexcept = default;
  virtual ~DOEListOfTweenCreators() = default;
  std::vector<DOEData> serializableData;
  std::vector<std::unique_ptr<DOETweenCreator>> creators;

  virtual std::string Name() const { return "None"; }
  // Builds `creators` from `serializableData`, one per recipe (a reader is made when none is
  // given). A recipe shorter than its kind's layout keeps its creator's defaults for what is
  // missing and writes an error line.
  void LoadTweenCreators(DOEDataReader* reader = nullptr);
};

class DOETweenCreators {
 public:
  using Maker = std::unique_ptr<DOETweenCreator> (*)();
  // Indexed by the type number.
  static const std::array<Maker, kTweenCreatorTypeCount>& Makers();
  // A new creator of the kind with construction defaults; none for a number that is no kind.
  static std::unique_ptr<DOETweenCreator> Make(DOETweenCreatorTypes type);
  // One creator per kind, in type order, made on first read and kept.
  static const std::vector<std::unique_ptr<DOETweenCreator>>& Translators();
};

}  // namespace DOE
