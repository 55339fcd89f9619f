#pragma once
// The standard text component: a text with a shadow copy under it and an optional key that fills
// the text in the current language. Also the small text helpers of every screen: size and colour
// presets for a text, and texts filled from a key.
#include <string>

#include "platform/localization.h"
#include "platform/math.h"
#include "platform/object.h"
#include "platform/text.h"
#include "ui/presets/Presets.h"

class ShadowTextMesh : public Engine::Component, public Engine::ILanguageListener {
 public:
  static constexpr Engine::Vector3 SHADOW_POSITION{-0.04f, -0.04f, 0.01f};

  Engine::Ref<Engine::TextMesh> mainMesh;    // the text shown
  Engine::Ref<Engine::TextMesh> shadowMesh;  // the shadow; found or made when not set
  bool needToTranslate = true;
  std::string keyValue;
  Engine::Color shadowColor = DH::ColorPresets::TEXT_SHADOW_COLOR;
  Engine::Vector3 shadowPosition = SHADOW_POSITION;

  std::string text() const { return mainMesh ? mainMesh->text() : std::string(); }
  Engine::TextMesh* MainMesh() const { return mainMesh.get(); }
  Engine::TextMesh* ShadowMesh();
  Engine::Transform* ShadowMeshtransform();

  // Sets the text when it differs (committed at once), then brings the shadow along.
  void setText(const std::string& str);
  void setText(const std::string& str, Engine::Color textColor);
  template <class T>
    requires(!std::is_convertible_v<T, std::string>)
  void setText(const T& obj) {
    setText(std::to_string(obj));
  }
  void LocalizeTextMesh(const std::string& _keyValue);
  // The width of the current text's estimated bounds.
  float getTextLenght() const;
  // Copies the main text onto the shadow.
  void creatShadow();
  // What the shadow shows of `str`: the same characters, all in the shadow colour.
  std::string ShadowTextOf(const std::string& str) const;

  void ChangedLanguage(Engine::LanguageCode code) override;

 protected:
  void Awake() override;
  void OnEnable() override;

 private:
  void MakeShadow();
  Engine::Ref<Engine::TextMesh> shadowRef_;
  Engine::Ref<Engine::Transform> shadowTransform_;
};

// Size and colour presets for the text mesh on the same object.
class TextMeshConfigurator : public Engine::Component {
 public:
  static constexpr int MAX_CHARS = 160;
  enum class TextColor : int { None = 0, White = 1, Blue = 2, Gold = 3, LightBlue = 4 };
  // A percentage of the text's scale.
  enum class TextSize : int {
    None = 0, Per00 = 100, Per95 = 95, Per90 = 90, Per85 = 85, Per80 = 80, Per75 = 75, Per70 = 70, Per65 = 65,
    Per60 = 60, Per55 = 55, Per50 = 50, Per45 = 45, Per40 = 40, Per35 = 35, Per30 = 30, Per25 = 25, Per20 = 20,
    Per15 = 15, Per10 = 10, Per05 = 5, Per0 = 1, Per110 = 110, Per120 = 120, Per130 = 130,
  };

  TextColor textColorCache = TextColor::None;
  TextColor textColor = TextColor::None;
  TextSize textSizeCache = TextSize::None;
  TextSize textSize = TextSize::None;

  Engine::TextMesh* textMeshCache();

 protected:
  void Awake() override;
  void Update() override;

 private:
  void Apply();
  Engine::Ref<Engine::TextMesh> mesh_;
};

// A text filled from a key, again on every language switch.
class LocalizedKeyTextMesh : public Engine::Component, public Engine::ILanguageListener {
 public:
  std::string key;
  Engine::Ref<Engine::TextMesh> localizedMesh;
  void Localize();
  void ChangedLanguage(Engine::LanguageCode code) override { Localize(); }

 protected:
  void Awake() override;
  void OnEnable() override;
  void Start() override { Localize(); }
};

namespace DH {
// A text filled once, on its first frame, from the key of this platform (the Android key).
class LocalizedTextMeshForDifferentPlatforms : public Engine::Component {
 public:
  Engine::Ref<Engine::TextMesh> textMeshForLocalization;
  std::string keyForAndroid;
  std::string keyForIOS;
  std::string defaultKey;

 protected:
  void Start() override;
};
}  // namespace DH
