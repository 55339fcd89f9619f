/*
 * Keeps a text mesh and a second mesh behind it, its shadow, showing the same string, and fills
 * texts from localisation keys. Awake finds the main mesh, adopts or builds the shadow and
 * localises; from then on strings reach both meshes through setText. TextMeshConfigurator applies
 * a preset size and colour to the mesh on its own object, and MakeShadow reads the same size for
 * the shadow. LocalizedKeyTextMesh does the key lookup for a mesh without a shadow.
 */
#include "ui/text/ShadowTextMesh.h"

#include "platform/log.h"
#include "ui/text/TextPresets.h"

namespace {
// The enum's number is a percentage: a member with value 65 gives a scale of 0.65.
float SizeScale(TextMeshConfigurator::TextSize size) { return static_cast<float>(static_cast<int>(size)) / 100.f; }
}  // namespace

// The order matters: MakeShadow does nothing without a main mesh, and setText, reached through
// LocalizeTextMesh, writes to the shadow only through shadowRef_.
void ShadowTextMesh::Awake() {
  if (!mainMesh) mainMesh = Engine::Ref(GetComponent<Engine::TextMesh>());
  if (!shadowMesh) MakeShadow();
  shadowRef_ = Engine::Ref(shadowMesh);
  LocalizeTextMesh(keyValue);
}

void ShadowTextMesh::OnEnable() { LocalizeTextMesh(keyValue); }

void ShadowTextMesh::ChangedLanguage(Engine::LanguageCode) { LocalizeTextMesh(keyValue); }

Engine::TextMesh* ShadowTextMesh::ShadowMesh() {
  // Builds the shadow again if its object has been destroyed. MakeShadow copies the look but no
  // string, so a new shadow stays blank until the next setText or creatShadow.
  if (!shadowRef_ && mainMesh) {
    shadowMesh = nullptr;
    MakeShadow();
    shadowRef_ = Engine::Ref(shadowMesh);
  }
  return shadowRef_.get();
}

Engine::Transform* ShadowTextMesh::ShadowMeshtransform() {
  Engine::TextMesh* s = ShadowMesh();
  if (!s) return nullptr;
  // A rebuilt shadow has another transform, so the cached one is compared before it is used.
  if (!shadowTransform_ || &s->transform() != shadowTransform_) shadowTransform_ = Engine::Ref(&s->transform());
  return shadowTransform_.get();
}

void ShadowTextMesh::MakeShadow() {
  if (!mainMesh) return;
  Engine::GameObject& owner = gameObject();
  Engine::TextMesh* found = nullptr;
  for (Engine::Transform* child : owner.transform().children()) {
    // A child left from an earlier build or placed in the scene is reused, so the text does not
    // get a second shadow. A child with this name but no text mesh is passed over.
    if (child->gameObject().name() == "shadow") {
      found = child->gameObject().GetComponent<Engine::TextMesh>();
      if (found) break;
    }
  }
  if (!found) {
    Engine::GameObject* go = Engine::CreateGameObject("shadow", &mainMesh->transform());
    found = go->AddComponent<Engine::TextMesh>();
  }
  shadowMesh = Engine::Ref(found);
  Engine::Transform& st = found->transform();
  Engine::GameObject& sgo = found->gameObject();
  sgo.SetActive(mainMesh->gameObject().activeSelf());
  if (st.parent() != &mainMesh->transform()) st.SetParent(&mainMesh->transform(), false);
  st.SetLocalPosition(shadowPosition);
  st.SetLocalScale({1, 1, 1});
  // World rotation is copied, so a reused child that was turned lines up with the main text again.
  st.SetRotation(mainMesh->transform().rotation());
  sgo.SetLayer(mainMesh->gameObject().layer());
  found->SetColor(shadowColor);
  found->SetFont(mainMesh->font());
  found->SetMaxChars(mainMesh->maxChars());
  found->SetAnchor(mainMesh->anchor());
  found->SetScale(mainMesh->scale());
  found->SetWordWrapWidth(mainMesh->wordWrapWidth());
  found->SetFitWidth(mainMesh->fitWidth());
  found->SetFormatting(mainMesh->formatting());
  found->SetLineSpacing(mainMesh->lineSpacing());
  // The shadow is one colour: it gets the text without the colour codes (see ShadowTextOf), so
  // it needs no codes of its own.
  found->SetInlineStyling(false);
  // A configurator without a size (None) leaves the scale alone rather than shrinking to 0.
  if (auto* conf = GetComponent<TextMeshConfigurator>(); conf && conf->textSize != TextMeshConfigurator::TextSize::None) {
    // Overrides the scale copied above: the configurator may not have run yet, and the main mesh
    // would then still have its old scale.
    float s = SizeScale(conf->textSize);
    found->SetScale({s, s, s});
  }
}

std::string ShadowTextMesh::ShadowTextOf(const std::string& str) const {
  // Codes the main text acts on would paint the shadow in the text's colours; codes it shows as
  // typed are characters, and the shadow shows them too.
  return mainMesh && mainMesh->inlineStyling() ? Engine::StripColorCodes(str) : str;
}

void ShadowTextMesh::setText(const std::string& str) {
  if (!mainMesh) return;
  // The two meshes are compared separately. LocalizeTextMesh and creatShadow pass in the main
  // mesh's own text, so the main mesh is skipped and only the shadow is updated.
  if (mainMesh->text() != str) {
    mainMesh->SetText(str);
    mainMesh->Commit();
  }
  // With inline styling on, "^CFFE702FF50" gives a gold 50 in the main text and a plain "50" in
  // the shadow.
  const std::string shadowText = ShadowTextOf(str);
  if (Engine::TextMesh* s = shadowRef_.get(); s && s->text() != shadowText) {
    s->SetText(shadowText);
    s->Commit();
  }
}

void ShadowTextMesh::setText(const std::string& str, Engine::Color textColor) {
  setText(str);
  if (!mainMesh) return;
  // Only the main mesh is coloured; the shadow keeps shadowColor.
  mainMesh->SetColor(textColor);
  mainMesh->Commit();
}

void ShadowTextMesh::LocalizeTextMesh(const std::string& _keyValue) {
  // Without needToTranslate, or with an empty key, the main mesh keeps its present text, which is
  // still passed on to the shadow below.
  if (needToTranslate) {
    if (!_keyValue.empty()) {
      if (mainMesh) mainMesh->SetText(TextPresets::Get(_keyValue));
    } else {
      Engine::Log::Error("ShadowTextMesh.LocalizeTextMesh : Please set the KeyValue that should be used for this TextMesh (" +
                         gameObject().name() + ")");
    }
  }
  if (mainMesh) {
    mainMesh->Commit();
    setText(mainMesh->text());
  }
}

float ShadowTextMesh::getTextLenght() const {
  // Measures the main text alone, without the shadow's offset; 0 without a main mesh.
  return mainMesh ? mainMesh->GetEstimatedMeshBoundsForString(mainMesh->text()).size.x : 0.f;
}

// Copies the main text into a shadow that exists; it does not build one.
void ShadowTextMesh::creatShadow() {
  if (mainMesh) setText(mainMesh->text());
}

// ---------------------------------------------------------------------------------------------

Engine::TextMesh* TextMeshConfigurator::textMeshCache() {
  if (!mesh_) {
    mesh_ = Engine::Ref(GetComponent<Engine::TextMesh>());
    if (!mesh_) Engine::Log::Warning("TextMeshConfigurator : no text mesh on " + gameObject().name());
  }
  return mesh_.get();
}

void TextMeshConfigurator::Awake() {
  // Only ever raises the limit, so a mesh set up for longer texts keeps its room.
  if (auto* m = textMeshCache()) m->SetMaxChars(std::max(m->maxChars(), MAX_CHARS));
  Apply();
}

// Size and colour are plain fields, so changes are found by polling; the cached copies keep an
// unchanged frame down to two comparisons.
void TextMeshConfigurator::Update() { Apply(); }

void TextMeshConfigurator::Apply() {
  if (textSize != textSizeCache) {
    textSizeCache = textSize;
    // None is cached too but leaves the scale alone, so choosing the earlier size again afterwards
    // counts as a change and is applied.
    if (textSize != TextSize::None) {
      if (auto* m = textMeshCache()) {
        float s = SizeScale(textSize);
        m->SetScale({s, s, s});
      }
    }
  }
  if (textColor != textColorCache) {
    textColorCache = textColor;
    if (textColor != TextColor::None) {
      Engine::Color c = DH::ColorPresets::NORMAL;
      if (textColor == TextColor::Blue) c = DH::ColorPresets::DARK_BLUE;
      if (textColor == TextColor::Gold) c = DH::ColorPresets::GOLD;
      if (textColor == TextColor::LightBlue) c = DH::ColorPresets::LIGHT_BLUE;
      // White never changes the colour the text already has.
      if (!(c == DH::ColorPresets::NORMAL))
        if (auto* m = textMeshCache()) m->SetColor(c);
    }
  }
}

// ---------------------------------------------------------------------------------------------

void LocalizedKeyTextMesh::Awake() {
  // A mesh assigned beforehand takes precedence over the one on this object.
  if (!localizedMesh) localizedMesh = Engine::Ref(GetComponent<Engine::TextMesh>());
}

void LocalizedKeyTextMesh::OnEnable() { Localize(); }

void LocalizedKeyTextMesh::Localize() {
  if (!localizedMesh) return;
  // An empty key clears the text, unlike ShadowTextMesh, which logs an error and keeps it.
  localizedMesh->SetText(key.empty() ? std::string() : TextPresets::Get(key));
  if (auto* conf = GetComponent<TextMeshConfigurator>(); conf && conf->textSize != TextMeshConfigurator::TextSize::None) {
    float s = SizeScale(conf->textSize);
    localizedMesh->SetScale({s, s, s});
  }
}

void DH::LocalizedTextMeshForDifferentPlatforms::Start() {
  if (textMeshForLocalization) textMeshForLocalization->SetText(TextPresets::Get(keyForAndroid));
}
