/*
 * Turns stored float recipes into tweens, and creators back into floats. Loading walks a list of
 * recipes, makes a default creator for each known kind and passes it a reader, whose cursor feeds
 * the creator's fields through Translate; CreateTween later builds the engine tween and sets its
 * ease. The writer is driven by the same Translate calls, so reordering them breaks recipes
 * already stored. The reader keeps its position between calls and must be reset before each
 * recipe.
 */
#include "ui/anim/DOETweenCreators.h"

#include <cmath>

#include "platform/context.h"
#include "platform/log.h"
#include "platform/sprites.h"
#include "ui/util/DH2Utill.h"

namespace DOE {

namespace {
// A stored float read back as a whole number, truncated toward zero (0 for what is no number).
int Truncate(float v) {
  if (!std::isfinite(v)) return 0;
  // Casting a float beyond int's range is undefined, so large values are held at two thousand
  // million either way: 3e9 gives 2000000000, while 2.9 gives 2 and -2.9 gives -2.
  if (v > 2e9f) return 2000000000;
  if (v < -2e9f) return -2000000000;
  return static_cast<int>(v);
}

// Borrows the vector picker and keeps only x, with y and z zero at both ends, so single numbers
// and vectors are drawn by one routine.
float RandomBetween(float a, float b) {
  return DH2::DH2Utill::GetRandomVector3({a, 0, 0}, {b, 0, 0}).x;
}

const char* KindName(DOETweenCreatorTypes t) {
  switch (t) {
    case DOETweenCreatorTypes::RandMove: return "RandMove";
    case DOETweenCreatorTypes::RandLocalMove: return "RandLocalMove";
    case DOETweenCreatorTypes::RandRotate: return "RandRotate";
    case DOETweenCreatorTypes::RandLocalRotate: return "RandLocalRotate";
    case DOETweenCreatorTypes::RandScale: return "RandScale";
    case DOETweenCreatorTypes::RandFade: return "RandFade";
    case DOETweenCreatorTypes::Fade: return "Fade";
    case DOETweenCreatorTypes::Scale: return "Scale";
  }
  // Reached only by a number outside the enumerators; the loader asks for a name after Make has
  // accepted the kind.
  return "?";
}
}  // namespace

// ---- reader ---------------------------------------------------------------------------------------
void DOEDataReader::Reset(const DOEData& recipe) {
  // The floats are copied, so the recipe may change or go away while the reader still works
  // through them.
  data = recipe.Data;
  Reset();
}

void DOEDataReader::Reset() {
  // Rewinds over the same floats and clears the shortfall mark, which otherwise stays set once
  // raised.
  floatPointer = 0;
  overrun = false;
}

bool DOEDataReader::Next(float& out) {
  // At the end the cursor stays put and `out` is untouched, so later reads fail too. With two
  // floats stored, Duration and Ease are filled and the third read sets overrun.
  if (floatPointer < 0 || floatPointer >= static_cast<int>(data.size())) {
    overrun = true;
    return false;
  }
  out = data[static_cast<size_t>(floatPointer++)];
  return true;
}

void DOEDataReader::Float(const char*, float& value) { Next(value); }

void DOEDataReader::RangFloat(const char*, float& from, float& to) {
  // The two reads are independent: with one float left, `from` takes it and `to` keeps what it
  // held.
  Next(from);
  Next(to);
}

void DOEDataReader::Vector2(const char*, Engine::Vector2& v) {
  Next(v.x);
  Next(v.y);
}

void DOEDataReader::Vector3(const char*, Engine::Vector3& v) {
  Next(v.x);
  Next(v.y);
  Next(v.z);
}

void DOEDataReader::Color(const char*, Engine::Color& c) {
  Next(c.r);
  Next(c.g);
  Next(c.b);
  Next(c.a);
}

// The ease number decides whether curve keys follow. For 33, the floats 33, 2 and eight more give
// two keys; for other eases the cursor stops right after the number, where the kind's own fields
// begin.
void DOEDataReader::Ears(const char*, int& ease, const char*, Engine::AnimationCurve& curve) {
  float e = 0;
  if (!Next(e)) return;
  ease = Truncate(e);
  if (ease != static_cast<int>(Engine::Ease::INTERNAL_Custom)) return;
  // A fresh curve lets the stored keys replace the creator's two default ones instead of joining
  // them.
  curve = Engine::AnimationCurve();
  float k = 0;
  if (!Next(k)) return;
  // A negative count means no keys. One that is too high eats into the fields behind it: with 3
  // stored before two keys and a Fade's value, that value is read as the third key's time, the
  // unfinished key is dropped and the creator keeps its default value.
  const int keys = std::max(0, Truncate(k));
  for (int i = 0; i < keys; ++i) {
    Engine::Keyframe key;
    // A count larger than what follows stops at the end of the recipe.
    if (!Next(key.time) || !Next(key.value) || !Next(key.inTangent) || !Next(key.outTangent)) return;
    curve.AddKey(key);
  }
}

// ---- writer ---------------------------------------------------------------------------------------
void DOEDataWriter::Float(const char*, float& value) { data.push_back(value); }

void DOEDataWriter::RangFloat(const char*, float& from, float& to) {
  data.push_back(from);
  data.push_back(to);
}

void DOEDataWriter::Vector2(const char*, Engine::Vector2& v) {
  data.push_back(v.x);
  data.push_back(v.y);
}

void DOEDataWriter::Vector3(const char*, Engine::Vector3& v) {
  data.push_back(v.x);
  data.push_back(v.y);
  data.push_back(v.z);
}

void DOEDataWriter::Color(const char*, Engine::Color& c) {
  data.push_back(c.r);
  data.push_back(c.g);
  data.push_back(c.b);
  data.push_back(c.a);
}

void DOEDataWriter::Ears(const char*, int& ease, const char*, Engine::AnimationCurve& curve) {
  data.push_back(static_cast<float>(ease));
  if (ease != static_cast<int>(Engine::Ease::INTERNAL_Custom)) return;
  // An empty curve becomes a straight line from 0 to 1, in the caller's object as well, so a
  // custom ease is stored with at least one key.
  if (curve.length() == 0) curve = Engine::AnimationCurve{Engine::Keyframe(0, 0, 1, 1), Engine::Keyframe(1, 1, 1, 1)};
  data.push_back(static_cast<float>(curve.length()));
  for (const Engine::Keyframe& k : curve.keys()) {
    data.push_back(k.time);
    data.push_back(k.value);
    data.push_back(k.inTangent);
    data.push_back(k.outTangent);
  }
}

// ---- creators -------------------------------------------------------------------------------------
void DOETweenCreator::Translate(DOEDataProcessor& p) {
  // The derived versions call this before adding their own fields, so a change here shifts the
  // floats of all kinds.
  p.Float("Duration", Duration);
  p.Ears("Ears", Ease, "Curve", Curve);
}

void DOEFloat::Translate(DOEDataProcessor& p) {
  // For the floats 0.5, 1, 0 the base takes 0.5 as Duration and 1 as Ease, which leaves 0 for
  // value.
  DOETweenCreator::Translate(p);
  p.Float("Rang", value);
}

void DOERangFloat::Translate(DOEDataProcessor& p) {
  DOETweenCreator::Translate(p);
  p.RangFloat("Rang", from, to);
}

void DOERangVector::Translate(DOEDataProcessor& p) {
  // Six floats follow the shared part, so a recipe without curve keys holds eight.
  DOETweenCreator::Translate(p);
  p.Vector3("From", from);
  p.Vector3("To", to);
}

Engine::TweenPtr DOETweenCreator::CreateTween(Engine::Component& component) {
  Engine::TweenPtr t = createTween(component);
  if (!t) return t;
  // Stored numbers may lie outside the known eases: 33 uses Curve, 0 to 32 are cast to the enum,
  // and others, such as -1 or 40, fall back to Unset.
  if (Ease == static_cast<int>(Engine::Ease::INTERNAL_Custom)) t->SetEase(Curve);
  else if (Ease >= 0 && Ease < static_cast<int>(Engine::Ease::INTERNAL_Custom)) t->SetEase(static_cast<Engine::Ease>(Ease));
  else t->SetEase(Engine::Ease::Unset);
  return t;
}

// `from` and `to` bound the random end point; they are not the start and end of the motion. The
// draw happens at each call, so one creator can give several objects different targets.
Engine::TweenPtr DOERangMove::createTween(Engine::Component& c) {
  return Engine::DOMove(c.transform(), DH2::DH2Utill::GetRandomVector3(from, to), Duration, false);
}
Engine::TweenPtr DOERangLocalMove::createTween(Engine::Component& c) {
  return Engine::DOLocalMove(c.transform(), DH2::DH2Utill::GetRandomVector3(from, to), Duration, false);
}
Engine::TweenPtr DOERangRotate::createTween(Engine::Component& c) {
  return Engine::DORotate(c.transform(), DH2::DH2Utill::GetRandomVector3(from, to), Duration,
                          Engine::RotateMode::FastBeyond360);
}
Engine::TweenPtr DOERangLocalRotate::createTween(Engine::Component& c) {
  return Engine::DOLocalRotate(c.transform(), DH2::DH2Utill::GetRandomVector3(from, to), Duration,
                               Engine::RotateMode::FastBeyond360);
}
Engine::TweenPtr DOERangScale::createTween(Engine::Component& c) {
  return Engine::DOScale(c.transform(), RandomBetween(from, to), Duration);
}
Engine::TweenPtr DOERangFade::createTween(Engine::Component& c) {
  // Without a sprite the null passes through CreateTween to the caller, who must test for it.
  auto* sprite = c.GetComponent<Engine::SpriteRenderer>();
  if (!sprite) return nullptr;
  return Engine::DOFade(*sprite, RandomBetween(from, to), Duration);
}
Engine::TweenPtr DOEFade::createTween(Engine::Component& c) {
  auto* sprite = c.GetComponent<Engine::SpriteRenderer>();
  if (!sprite) return nullptr;
  return Engine::DOFade(*sprite, value, Duration);
}
Engine::TweenPtr DOEScale::createTween(Engine::Component& c) { return Engine::DOScale(c.transform(), value, Duration); }

// ---- lists of recipes -----------------------------------------------------------------------------
void DOEListOfTweenCreators::LoadTweenCreators(DOEDataReader* reader) {
  // Refilling with null slots keeps creators[i] paired with serializableData[i]. Raw pointers kept
  // from an earlier load dangle after this.
  creators.clear();
  creators.resize(serializableData.size());
  DOEDataReader local;
  if (!reader) reader = &local;
  for (size_t i = 0; i < serializableData.size(); ++i) {
    const DOEData& recipe = serializableData[i];
    std::unique_ptr<DOETweenCreator> c = DOETweenCreators::Make(recipe.Type);
    if (!c) {
      Engine::Log::Error("DOEListOfTweenCreators.LoadTweenCreators : recipe " + std::to_string(i) + " of " + Name() +
                         " has no kind " + std::to_string(static_cast<int>(recipe.Type)));
      // The slot stays null, so code that walks `creators` must check each entry.
      continue;
    }
    // Also clears the previous recipe's overrun, so the error below names only a recipe that
    // itself fell short.
    reader->Reset(recipe);
    c->Translate(*reader);
    // A short recipe still gets its creator; floats left over after the last field raise no error.
    if (reader->overrun) {
      Engine::Log::Error("DOEListOfTweenCreators.LoadTweenCreators : recipe " + std::to_string(i) + " of " + Name() +
                         " is shorter than a " + KindName(recipe.Type) + " recipe (" +
                         std::to_string(recipe.Data.size()) + " floats)");
    }
    creators[i] = std::move(c);
  }
}

// The position in this array is the kind's enum number, so entries must keep the enum's order.
// Raising the count without adding a maker leaves a null entry that Make would call.
const std::array<DOETweenCreators::Maker, kTweenCreatorTypeCount>& DOETweenCreators::Makers() {
  static const std::array<Maker, kTweenCreatorTypeCount> makers = {
      +[]() -> std::unique_ptr<DOETweenCreator> { return std::make_unique<DOERangMove>(); },
      +[]() -> std::unique_ptr<DOETweenCreator> { return std::make_unique<DOERangLocalMove>(); },
      +[]() -> std::unique_ptr<DOETweenCreator> { return std::make_unique<DOERangRotate>(); },
      +[]() -> std::unique_ptr<DOETweenCreator> { return std::make_unique<DOERangLocalRotate>(); },
      +[]() -> std::unique_ptr<DOETweenCreator> { return std::make_unique<DOERangScale>(); },
      +[]() -> std::unique_ptr<DOETweenCreator> { return std::make_unique<DOERangFade>(); },
      +[]() -> std::unique_ptr<DOETweenCreator> { return std::make_unique<DOEFade>(); },
      +[]() -> std::unique_ptr<DOETweenCreator> { return std::make_unique<DOEScale>(); },
  };
  return makers;
}

std::unique_ptr<DOETweenCreator> DOETweenCreators::Make(DOETweenCreatorTypes type) {
  const int i = static_cast<int>(type);
  // The kind comes from stored data and can be any int, so -1 or 8 must be stopped before it
  // indexes the array.
  if (i < 0 || i >= kTweenCreatorTypeCount) return nullptr;
  return Makers()[static_cast<size_t>(i)]();
}

namespace {
struct TranslatorsCache {
  std::vector<std::unique_ptr<DOETweenCreator>> translatorsCache;
};
}  // namespace

const std::vector<std::unique_ptr<DOETweenCreator>>& DOETweenCreators::Translators() {
  auto& cache = DH::Ctx<TranslatorsCache>().translatorsCache;
  // Filled once, on the first call. The vector is const but the creators in it are not, so
  // changing a field through it is seen by later callers.
  if (cache.empty())
    for (int i = 0; i < kTweenCreatorTypeCount; ++i) cache.push_back(Make(static_cast<DOETweenCreatorTypes>(i)));
  return cache;
}

}  // namespace DOE
