/*
 * Implements the helpers that screens share, most of them stateless functions working on the
 * objects passed in. Starting a level creates the run, finds or creates its record and copies the
 * record into the run. Text fitting and side-by-side layout both rest on the estimated width of a
 * mesh's text. Random vectors draw from one generator per game context, while list shuffles take
 * their seed from a separate value that falls back to the clock.
 */
#include "ui/util/DH2Utill.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>

#include "platform/context.h"
#include "core/state/CoreData.h"
#include "ui/util/CameraConfig.h"
#include "core/state/LevelParam.h"
#include "platform/log.h"
#include "platform/prefs.h"
#include "ui/text/ShadowTextMesh.h"
#if __has_include("core/profile/CoreDataSaver.h")
#include "core/profile/CoreDataSaver.h"
#define DH_HAS_LEVEL_SAVER 1
#endif

namespace DH2 {
namespace {

// Copies one record value into the run through whichever form the run offers: its setter
// (which may write through to the record of the current level id) or its plain field.
#define DH_RUN_SET(run, setter, field, value)                              \
  do {                                                                     \
    if constexpr (requires { run.setter(value); }) {                       \
      run.setter(value);                                                   \
    } else if constexpr (requires { run.field = value; }) {                \
      run.field = value;                                                   \
    }                                                                      \
  } while (0)

// Run is a template parameter so that each `requires` test in the macro is settled per type at
// compile time. A value for which the run has neither the setter nor the field is skipped without
// an error, so renaming a member of the run can silently stop its copy.
template <class Run>
void CopyRecordIntoRun(Run& run, int missionId, const DH::LevelData& d,
                       std::vector<DH::CoreDataShop::PartType>& excludeParts) {
  // The level id first: the record setters below write through to the record of that id.
  DH_RUN_SET(run, setLevelID, levelID, missionId);
  DH_RUN_SET(run, setRecordMileage, recordMileage, d.RecordMileage);
  DH_RUN_SET(run, setRecordFlightTime, recordFlightTime, d.RecordFlightTime);
  DH_RUN_SET(run, setPurchased, purchased, d.Purchased);
  DH_RUN_SET(run, setUnlockedByUserLevel, unlockedByUserLevel, d.UnlockedByUserLevel);
  DH_RUN_SET(run, setUserLevel, userLevel, d.UserLevel);
  DH_RUN_SET(run, setMissionWasComplete, missionWasComplete, d.WasComplete);
  DH_RUN_SET(run, setRecordTimePoint, RecordTimePoint, d.RecordTimePoint);  // the same list, shared
  DH_RUN_SET(run, setCountOfTry, countOfTry, d.CountOfTry);
  DH_RUN_SET(run, setTotalRaceStarts, totalRaceStarts, d.TotalRaceStarts);
  DH_RUN_SET(run, setTotalDeathsByGazoline, totalDeathsByGazoline, d.TotalDeathsByGazoline);
  DH_RUN_SET(run, setTotalDeathsByPilotDown, totalDeathsByPilotDown, d.TotalDeathsByPilotDown);
  DH_RUN_SET(run, setTotalPartsWereBrake, totalPartsWereBrake, d.TotalPartsWereBrake);
  DH_RUN_SET(run, setTotalFinishLevelCount, totalFinishLevelCount, d.TotalFinishLevelCount);
  DH_RUN_SET(run, setTotalCoinsCollected, totalCoinsCollected, d.TotalCoinsCollected);
  DH_RUN_SET(run, setTotalJerrycansCollected, totalJerrycansCollected, d.TotalJerrycansCollected);
  DH_RUN_SET(run, setTotalFlyTime, totalFlyTime, d.TotalFlyTime);
  DH_RUN_SET(run, setTotalDistanceTravelled, totalDistanceTravelled, d.TotalDistanceTravelled);
  DH_RUN_SET(run, setTotalDeliveredSkullFrame, totalDeliveredSkullFrame, d.TotalDeliveredSkullFrame);
  DH_RUN_SET(run, setExcludeParts, ExcludeParts, excludeParts);
}
#undef DH_RUN_SET

// The helpers' random draws, one generator per game context.
struct DH2UtillLive {
  // The constant seed makes each fresh context draw the same sequence until SetRandomSeed is
  // called.
  std::mt19937 rng{0x5eedu};
};
std::mt19937& Rng() { return DH::Ctx<DH2UtillLive>().rng; }

float EstimatedWidth(const Engine::TextMesh& mesh, const std::string& text) {
  return mesh.GetEstimatedMeshBoundsForString(text).size.x;
}

// Byte length of the first `count` characters of a UTF-8 text.
size_t PrefixBytes(const std::string& text, size_t count) {
  // The lead byte tells how many bytes a character takes, from 1 to 4. A text cut off in the
  // middle of a character can push the index past the end, which the final min brings back.
  size_t i = 0;
  for (size_t n = 0; n < count && i < text.size(); ++n) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    i += c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
  }
  return std::min(i, text.size());
}
size_t CharCount(const std::string& text) {
  size_t n = 0;
  // Bytes of the form 10xxxxxx continue a character, so counting the others counts characters.
  for (unsigned char c : text)
    if ((c & 0xC0) != 0x80) ++n;
  return n;
}

// Applies a computed scale with 0.45 as the floor. A scale of 0.3 turns on wrapping at `width` and
// becomes 0.45. The cap comes after the floor, so a maxScaleCoeff below 0.45 wins over it.
void FitScale(Engine::TextMesh* mesh, float width, float s, float maxScaleCoeff) {
  if (s < 0.45f) {
    mesh->SetWordWrapWidth(width * DH::CameraConfig::PixelsPerMeter());
    s = 0.45f;
  }
  s = std::min(s, maxScaleCoeff);
  mesh->SetScale({s, s, 1});
  mesh->Commit();
}

}  // namespace

// The run becomes current before the record is copied, because the run's setters may write through
// to the current level's record. A record is saved here only when it has just been created; an
// existing one is only read into the run. The result refers to the stored record, not to a copy,
// so changes made through it reach the profile's data.
DH::LevelData& DH2Utill::SetCurrentLevelByMissionId(int missionId,
                                                    std::vector<DH::CoreDataShop::PartType> excludeParts) {
  auto run = std::make_shared<DH::LevelParam>();
  DH::CoreData::setCurrentLevel(run);
  auto it = DH::CoreData::AllLevel().find(missionId);
  if (it == DH::CoreData::AllLevel().end()) {
    it = DH::CoreData::AllLevel().emplace(missionId, DH::LevelData(missionId, true, true)).first;
#ifdef DH_HAS_LEVEL_SAVER
    DH::CoreDataSaver::SaveLevelByID(missionId);
#endif
  }
  CopyRecordIntoRun(*run, missionId, it->second, excludeParts);
  return it->second;
}

void DH2Utill::SetTextWithScaling(Engine::TextMesh* textMesh, float width, const std::string& text,
                                  float maxScaleCoeff) {
  if (!textMesh) return;
  textMesh->SetText(text);
  // Wrapping and scale are reset before measuring, so that an earlier fit of the same mesh does
  // not distort the new one.
  textMesh->SetWordWrapWidth(0);
  textMesh->SetScale({1, 1, 1});
  float w = EstimatedWidth(*textMesh, text);
  // A text 4 units wide in a width of 3 gets 0.75. A text without width, such as an empty one,
  // takes the maximum instead of dividing by zero.
  float s = w > 0 ? width / w : maxScaleCoeff;
  FitScale(textMesh, width, s, maxScaleCoeff);
}

void DH2Utill::SetTextWithScaling(ShadowTextMesh* shadowTextMesh, float width, const std::string& text,
                                  float maxScaleCoeff) {
  if (!shadowTextMesh || !shadowTextMesh->MainMesh()) return;
  shadowTextMesh->setText(text);
  Engine::TextMesh* meshes[2] = {shadowTextMesh->MainMesh(), shadowTextMesh->ShadowMesh()};
  for (auto* m : meshes) {
    if (!m) continue;
    m->SetWordWrapWidth(0);
    m->SetScale({1, 1, 1});
  }
  // Only the main mesh is measured, and both meshes get that one scale, so the shadow keeps the
  // size of its text. The shadow mesh may be absent.
  float w = EstimatedWidth(*meshes[0], text);
  float s = w > 0 ? width / w : maxScaleCoeff;
  for (auto* m : meshes)
    if (m) FitScale(m, width, s, maxScaleCoeff);
}

// Searches by halving steps for the number of characters whose width comes close to the target,
// then gives up three of them for the dots. With 16 characters of 1 unit each and an excess of 5,
// the target is 11 and the length goes 8, 12, 10, 11, which shows 8 characters and "...". A result
// of three characters or fewer is shown without dots.
void DH2Utill::SetTextAndPastEllipsis(Engine::TextMesh* textMesh, float excessByUnit, const std::string& text) {
  float a = textMesh ? EstimatedWidth(*textMesh, text) : 0;
  float target = a - excessByUnit;
  // A refused call logs the error and leaves the mesh's text as it was.
  if (!textMesh || excessByUnit < 0 || target <= 0) {
    std::ostringstream msg;
    msg << "DH2Utill.SetTextAndPastEllipsis (12b3f9) : Error SetTextAndPastEllipsis (textMesh:"
        << (textMesh ? textMesh->gameObject().name() : std::string("null")) << ", excessByUnit:" << excessByUnit
        << ", text:" << text << ")";
    Engine::Log::Error(msg.str());
    return;
  }
  size_t chars = CharCount(text);
  long length = static_cast<long>(chars), step = length;
  float b = a;
  // The step halves on each pass, so the loop ends even when no length comes within 0.3 units of
  // the target.
  while (step > 1 && std::fabs(b - target) > 0.3f) {
    step /= 2;
    length = b > target ? length - step : length + step;
    length = std::clamp(length, 0L, static_cast<long>(chars));
    // Lengths count characters and are turned into bytes only for the cut, so a multi-byte
    // character is never split.
    b = EstimatedWidth(*textMesh, text.substr(0, PrefixBytes(text, static_cast<size_t>(length))));
  }
  std::string result = length > 3 ? text.substr(0, PrefixBytes(text, static_cast<size_t>(length - 3))) + "..."
                                  : text.substr(0, PrefixBytes(text, static_cast<size_t>(length)));
  textMesh->SetText(result);
  textMesh->Commit();
}

// Treats each local x as the centre of its object. Widths 2 and 4 with a gap of 1 and Middle give
// x = -2.5 and 1.5, so the pair covers -3.5 to 3.5 with 1 unit between. Left adds half the summed
// widths, here 3, to both, and Rigth subtracts it.
void DH2Utill::PositionObjectAndObject(Engine::Transform* obj1, float w1, Engine::Transform* obj2, float w2,
                                       Anchor anchor, float gap, bool resetY) {
  if (!obj1 || !obj2) return;
  float a = (w1 + w2) * static_cast<float>(static_cast<int>(anchor)) * 0.5f;
  Engine::Vector3 p1 = obj1->localPosition(), p2 = obj2->localPosition();
  p1.x = a - (w2 + gap) / 2;
  p2.x = a + (w1 + gap) / 2;
  if (resetY) p1.y = p2.y = 0;
  obj1->SetLocalPosition(p1);
  obj2->SetLocalPosition(p2);
}

void DH2Utill::PositionIconAndText(Engine::SpriteRenderer* icon, Engine::TextMesh* text, Anchor anchor,
                                   float spaceBetween, bool swap, bool resetY) {
  if (!icon || !text) return;
  float iconWidth = icon->GetBounds().size.x;
  float textWidth = EstimatedWidth(*text, text->text());
  // The object passed first lands on the left, so swapping is done by the order of the arguments.
  if (!swap)
    PositionObjectAndObject(&icon->transform(), iconWidth, &text->transform(), textWidth, anchor, spaceBetween, resetY);
  else
    PositionObjectAndObject(&text->transform(), textWidth, &icon->transform(), iconWidth, Anchor::Middle, spaceBetween,
                            resetY);
}

void DH2Utill::PositionTextAndText(Engine::TextMesh* text1, Engine::TextMesh* text2, Anchor anchor,
                                   float spaceBetween, bool resetY) {
  if (!text1 || !text2) return;
  PositionObjectAndObject(&text1->transform(), EstimatedWidth(*text1, text1->text()), &text2->transform(),
                          EstimatedWidth(*text2, text2->text()), anchor, spaceBetween, resetY);
}

// Does not touch a cache kept for GetBool, so a caller that has one must store the returned value
// in it, or GetBool goes on answering the old flag.
int DH2Utill::SetBool(const std::string& prefsPresets, bool value) {
  int v = value ? 1 : 0;
  Engine::Prefs::SetInt(prefsPresets, v);
  return v;
}

bool DH2Utill::GetBool(const std::string& prefsPresets, int defaultValue, int& cache) {
  // A cache of 0 or more is final and later changes to the stored key are not seen. A negative
  // defaultValue leaves the cache unread while the key is absent, so the key is looked up again on
  // the next call.
  if (cache < 0) cache = Engine::Prefs::HasKey(prefsPresets) ? Engine::Prefs::GetInt(prefsPresets, defaultValue) : defaultValue;
  return cache > 0;
}

namespace {
// The parameters are taken by value because the routine outlives the call that started it; a
// reference could dangle by the time the wait ends.
Engine::Routine WaitAndInvoke(float seconds, std::function<void()> actions) {
  co_await Engine::WaitForSeconds{seconds};
  if (actions) actions();
}
}  // namespace

Engine::RoutineId DH2Utill::WaitAndInvokeAction(Engine::Component* obj, float seconds, std::function<void()> actions) {
  if (!obj) return {};
  return obj->StartCoroutine(WaitAndInvoke(seconds, std::move(actions)));
}

// The ends may come in either order on each axis. The components are drawn in the order x, y, z,
// so a fixed seed repeats the same vectors; an axis whose ends are equal draws nothing from the
// generator.
Engine::Vector3 DH2Utill::GetRandomVector3(Engine::Vector3 from, Engine::Vector3 to) {
  auto range = [](float a, float b) {
    float lo = std::min(a, b), hi = std::max(a, b);
    if (lo == hi) return lo;
    // Both ends included, as the engine's float range is.
    return std::uniform_real_distribution<float>(lo, std::nextafter(hi, std::numeric_limits<float>::max()))(Rng());
  };
  return {range(from.x, to.x), range(from.y, to.y), range(from.z, to.z)};
}

// Affects only the generator behind GetRandomVector3; ListExtensions::Shuffle has its own seed.
void DH2Utill::SetRandomSeed(unsigned seed) { Rng().seed(seed); }

// For example, 5 in the range 0 to 10 maps to 150 in the range 100 to 200. A reversed range works
// too, since only the differences count.
float DH2Utill::RemapValue(float value, float low1, float high1, float low2, float high2) {
  if (std::fabs(high1 - low1) <= std::numeric_limits<float>::denorm_min()) {
    Engine::Log::Error("Error in remapping value! High1 must not be equal Low1 value!");
    return std::numeric_limits<float>::quiet_NaN();
  }
  return (value - low1) * (high2 - low2) / (high1 - low1) + low2;
}

void DH2Utill::SetOrthoMatrix(Engine::Camera* camera, float widthPerUnit, float heightPerUnit) {
  if (!camera) return;
  const float n = camera->nearClipPlane(), f = camera->farClipPlane();
  // The matrix is laid out by rows, with the depth offset in the last column of the third. With
  // near 1 and far 11 the depth terms are -0.2 and -1.2, which take z = -1 to -1 and z = -11 to 1.
  Engine::Camera::Matrix4 m{};
  m[0] = 2.f / widthPerUnit;
  m[5] = 2.f / heightPerUnit;
  m[10] = -2.f / (f - n);
  m[11] = -(f + n) / (f - n);
  m[15] = 1;
  camera->SetProjectionMatrix(m);  // a zero width or height is refused and changes nothing
}

Engine::TexturePtr DH2Utill::ConvertRenderTextureToTexture2D(const Engine::RenderTexturePtr& texture) {
  Engine::Renderer* renderer = Engine::Renderer::Current();
  if (!renderer || !texture) return nullptr;
  // ReadPixels takes no source, so the texture is made the render target for the read and the
  // target is set back to null after it.
  renderer->SetTarget(texture);
  renderer->Flush();
  Engine::RgbaImage pixels = renderer->ReadPixels();
  renderer->SetTarget(nullptr);
  // A texture smaller than the screen gives what it has.
  int w = std::min(static_cast<int>(DH::CameraConfig::ScreenWidth()), pixels.width());
  int h = std::min(static_cast<int>(DH::CameraConfig::ScreenHeight()), pixels.height());
  Engine::RgbaImage out(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      Engine::Rgba8 c = pixels.At(x, y);
      c.a = 255;  // an RGB picture: no transparency
      out.Set(x, y, c);
    }
  return Engine::Texture::FromImage(std::move(out));
}

std::string DH2Utill::EditorEventToString(const Engine::EditorEvent& editorEvent) {
  std::string out;
  for (int i = 0; i < editorEvent.GetPersistentEventCount(); ++i) {
    Engine::Object* target = editorEvent.GetPersistentTarget(i);
    std::string name;
    // A target that is null or neither an object nor a component leaves the name empty, and its
    // entry reads ".Method()".
    if (auto* go = dynamic_cast<Engine::GameObject*>(target))
      name = go->name();
    else if (auto* c = dynamic_cast<Engine::Component*>(target))
      name = c->name();
    if (!out.empty()) out += ", ";
    out += name + "." + editorEvent.GetPersistentMethodName(i) + "()";
  }
  return out;
}

char* StringUtils::AllocNativeUtf8FromString(const std::string& managedString) {
  const size_t counted = managedString.size();
  char* buffer = new char[counted + 1];
  size_t written = managedString.copy(buffer, counted);
  // std::string::copy adds no terminator, so it is written here, in the extra byte allocated
  // above. A zero byte inside the text is copied as well, and GetStringFromNativeUtf8 would stop
  // there.
  buffer[written] = '\0';
  if (written != counted) {
    Engine::Log::Error("StringUtils.AllocNativeUtf8FromString : UTF8.GetBytes returned " + std::to_string(written) +
                       ", but expected " + std::to_string(counted));
  }
  return buffer;
}

std::string StringUtils::GetStringFromNativeUtf8(const char* nativeUtf8) {
  return nativeUtf8 ? std::string(nativeUtf8) : std::string();
}

}  // namespace DH2

namespace {
struct ListExtensionsLive {
  unsigned fixedSeed = 0;
};
unsigned& FixedSeed() { return DH::Ctx<ListExtensionsLive>().fixedSeed; }
}  // namespace

void ListExtensions::SetSeedForTests(unsigned seed) { FixedSeed() = seed; }

// Folds the upper half of the 64-bit tick count into the lower one before the cast keeps 32 bits.
// With a fixed seed, each Shuffle starts an identical generator, so lists of equal length are
// reordered in the same way.
unsigned ListExtensions::Seed() {
  if (FixedSeed() != 0) return FixedSeed();
  return static_cast<unsigned>(Engine::Clocks::UtcNowTicks() ^ (Engine::Clocks::UtcNowTicks() >> 32));
}
