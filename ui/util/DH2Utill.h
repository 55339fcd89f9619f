#pragma once
// Game-wide helpers shared by many screens: the step that makes a level the current run, text
// fitting, laying out an icon and a text side by side, bool flags in stored settings, a delayed
// action, the cached scene singleton, and small math and array helpers.
#include <functional>
#include <random>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "platform/editor_events.h"
#include "platform/object.h"
#include "platform/render.h"
#include "platform/sprites.h"
#include "platform/text.h"
#include "platform/time.h"

class ShadowTextMesh;

namespace DH {
class LevelData;
enum class PartType : int;
}  // namespace DH

namespace DH2 {

class DH2Utill {
 public:
  // Used as a number in the layout of PositionObjectAndObject.
  enum class Anchor : int { Left = 1, Middle = 0, Rigth = -1 };
  template <class T>
  using DHGetter = std::function<T()>;
  template <class TResult, class TArg>
  using DHAction = std::function<TResult(TArg)>;

  // Makes a new run of `missionId` the current level, creating and storing the level's record
  // (purchased and unlocked) when the profile has none, and copies the record into the run.
  // Returns the record. The run and the records are the race's and the core's: the race registers
  // this step at start (RegisterCurrentLevelStep), so that every layer, the boot included, starts a
  // level through here.
  static DH::LevelData& SetCurrentLevelByMissionId(int missionId, std::vector<DH::PartType> excludeParts = {});
  using CurrentLevelStep = DH::LevelData&(int missionId, std::vector<DH::PartType> excludeParts);
  static bool RegisterCurrentLevelStep(const std::string& owner, CurrentLevelStep* step);

  // Sets the text and scales it to fit `width` (local units), at most `maxScaleCoeff`; below
  // 0.45 the text wraps at the width and keeps 0.45.
  static void SetTextWithScaling(Engine::TextMesh* textMesh, float width, const std::string& text, float maxScaleCoeff);
  static void SetTextWithScaling(ShadowTextMesh* shadowTextMesh, float width, const std::string& text,
                                 float maxScaleCoeff);
  // Shortens `text` so that it is about `excessByUnit` narrower and ends in "...".
  static void SetTextAndPastEllipsis(Engine::TextMesh* textMesh, float excessByUnit, const std::string& text);

  // Places two objects side by side around the anchor, `spaceBetween` apart.
  static void PositionObjectAndObject(Engine::Transform* obj1, float obj1Width, Engine::Transform* obj2,
                                      float obj2Width, Anchor anchor, float spaceBetween, bool resetY);
  static void PositionIconAndText(Engine::SpriteRenderer* icon, Engine::TextMesh* text, Anchor anchor,
                                  float spaceBetween, bool swap, bool resetY);
  static void PositionTextAndText(Engine::TextMesh* text1, Engine::TextMesh* text2, Anchor anchor,
                                  float spaceBetween, bool resetY);

  // A flag in stored settings as the integer 1 or 0; returns that integer for the caller's cache.
  static int SetBool(const std::string& prefsPresets, bool value);
  // Reads the stored flag once into `cache` (below 0 = not read; `defaultValue` when the key is
  // absent) and answers cache > 0.
  static bool GetBool(const std::string& prefsPresets, int defaultValue, int& cache);

  // On `obj`, waits `seconds` of game time, then runs `actions` once. The routine ends without
  // running it when `obj` is destroyed or deactivated first.
  static Engine::RoutineId WaitAndInvokeAction(Engine::Component* obj, float seconds, std::function<void()> actions);

  // The cached scene singleton: searches the loaded scenes for the first active T only while the
  // cache is empty or its object is gone.
  template <class T>
  static T* GetInstance(Engine::Ref<T>& _instance) {
    if (!_instance) _instance = Engine::Ref(Engine::FindObjectOfType<T>());
    return _instance.get();
  }

  // A copy of `original` built from its template, under the same parent at the same local
  // position (objects are copied through their templates in this engine).
  template <class T>
  static T* CopyToSameParent(const Engine::Template& originalTemplate, T* original) {
    if (!original || !originalTemplate) return nullptr;
    Engine::Transform& t = original->transform();
    Engine::GameObject* go = Engine::Instantiate(originalTemplate, t.parent());
    if (!go) return nullptr;
    go->transform().SetLocalPosition(t.localPosition());
    return go->GetComponent<T>();
  }

  // Each component a uniform random value between the matching components (both ends included).
  static Engine::Vector3 GetRandomVector3(Engine::Vector3 from, Engine::Vector3 to);
  static void SetRandomSeed(unsigned seed);
  // (value - low1) * (high2 - low2) / (high1 - low1) + low2, not clamped; NaN and an error line
  // when the first range is empty.
  static float RemapValue(float value, float low1, float high1, float low2, float high2);
  // Gives the camera the orthographic projection of a view `widthPerUnit` x `heightPerUnit` world
  // units centred on its axis, with its own near and far clip planes.
  static void SetOrthoMatrix(Engine::Camera* camera, float widthPerUnit, float heightPerUnit);

  // The first screen-sized rectangle of `texture` as an opaque picture (RGB, alpha 1); the
  // render target is cleared afterwards. Nothing without a renderer or a texture.
  static Engine::TexturePtr ConvertRenderTextureToTexture2D(const Engine::RenderTexturePtr& texture);

  template <class T>
  static std::vector<T>& FillArray(std::vector<T>& arr, const T& element) {
    for (auto& e : arr) e = element;
    return arr;
  }
  // The text forms of the items joined by `separator`, appended to `sb` (or a new builder).
  template <class T>
  static std::ostringstream& Join(const std::vector<T>& objs, const std::string& separator, std::ostringstream& sb) {
    for (size_t i = 0; i < objs.size(); ++i) {
      if (i) sb << separator;
      sb << objs[i];
    }
    return sb;
  }
  template <class T>
  static std::string DebugArray(const T&) {
    return "";
  }
  template <class T>
  static std::string DebugList(const T&) {
    return "";
  }
  // "Target.Operation()" for each binding of the event, joined by ", ".
  static std::string EditorEventToString(const Engine::EditorEvent& editorEvent);
};

// UTF-8 text to and from plain zero-terminated byte buffers, for calls into native code.
class StringUtils {
 public:
  // A new buffer of the text's UTF-8 bytes and one zero byte; the caller frees it with delete[].
  static char* AllocNativeUtf8FromString(const std::string& managedString);
  // The bytes up to the first zero byte; the empty text for a null or empty buffer.
  static std::string GetStringFromNativeUtf8(const char* nativeUtf8);
};

}  // namespace DH2

namespace DH {
using DH2::DH2Utill;
using DH2::StringUtils;
}

// In-place Fisher-Yates shuffle with a new time-seeded generator; returns the same list.
class ListExtensions {
 public:
  template <class List>
  static List& Shuffle(List& list) {
    if (list.size() < 2) return list;
    std::mt19937 rng(Seed());
    for (size_t n = list.size(); n > 1;) {
      size_t k = std::uniform_int_distribution<size_t>(0, n - 1)(rng);
      --n;
      std::swap(list[k], list[n]);
    }
    return list;
  }
  // Tests fix the seed; 0 goes back to the clock.
  static void SetSeedForTests(unsigned seed);

 private:
  static unsigned Seed();
};
