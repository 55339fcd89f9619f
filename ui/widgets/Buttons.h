#pragma once
// The buttons of every screen: BaseButton turns a touch item's press, lift and click reports into
// the game's own events with a press feedback and a click sound; SimpleBtn, TooltipBtn, the toggle
// BtnOnOff, MultiBtn (a toggle that fans out child buttons) and TooltipMultiBtn build on it.
// Also the tooltips and the layout of button groups.
#include <map>
#include <string>
#include <vector>

#include "platform/events.h"
#include "platform/input.h"
#include "platform/localization.h"
#include "platform/object.h"
#include "platform/sprites.h"
#include "platform/text.h"
#include "platform/tween.h"
#include "ui/util/AudioClipNameID.h"

namespace DH::UI {

// The size of buttons and cards in a layout.
class IUIElement {
 public:
  virtual ~IUIElement() = default;
  virtual float Border() const = 0;
  virtual float Width() const = 0;
  virtual float Height() const = 0;
};

enum class UIGrowthDirection : int { Left = 0, Right = 1, Up = 2, Down = 3 };

// The press feedback of a touch item: the object grows to `pressScale` while a finger is on it.
class PressScaleItem : public Engine::Component {
 public:
  bool canBeHoldDown = true;
  Engine::Vector3 pressScale{1.05f, 1.05f, 1.05f};
  float tweenDuration = 0.05f;
  Engine::Ref<Engine::UICollider> item;  // the touch item it follows; the object's own when empty

 protected:
  void Start() override;
  void OnDisable() override;

 private:
  Engine::Vector3 rest_{1, 1, 1};
  bool hasRest_ = false;
  Engine::TweenPtr tween_;
};

class BaseTooltip;

class BaseButton : public Engine::Component, public IUIElement {
 public:
  enum class TypeOfResizeCollider : int { None = 0, Width = 1, Height = 2, WidthHeight = 3 };

  static constexpr bool CAN_BE_HOLD_DOWN = true;
  static constexpr float COLLIDER_DEPTH = 0.1f;
  static constexpr float TWEEN_DURATION = 0.05f;
  static inline const Engine::Vector3 ON_DOWN_SCALE{1.05f, 1.05f, 1.05f};

  // Parts bound in the scene, each optional.
  Engine::Ref<Engine::UICollider> btnUIItemInspector;
  Engine::Ref<Engine::Transform> btnTransformInspector;
  Engine::Ref<Engine::SpriteRenderer> btnFirstSpriteInspector;
  Engine::Ref<Engine::SpriteRenderer> btnBaseSpriteInspector;
  Engine::Ref<Engine::SpriteRenderer> btnSecondSpriteInspector;
  Engine::Ref<Engine::TextMesh> btnTextMeshInspector;
  Engine::Ref<Engine::UICollider> btnBoxColliderInspector;
  Engine::Ref<PressScaleItem> btnUITweenItemInspector;
  TypeOfResizeCollider typeOfResizeCollider = TypeOfResizeCollider::WidthHeight;
  bool useDefSound = true;

  // Handlers receive the sender: the button, or a toggle's scene object.
  Engine::Event<Engine::Object*> OnButtonClick;
  Engine::Event<BaseButton*> OnButtonDown;
  Engine::Event<BaseButton*> OnButtonUp;

  // Part lookup: the bound part, else the component of that kind on the button's own object.
  Engine::UICollider* btnUIItem();
  Engine::Transform* btnTransform();
  Engine::SpriteRenderer* btnFirstSprite();
  Engine::SpriteRenderer* btnBaseSprite();
  Engine::SpriteRenderer* btnSecondSprite();
  Engine::UICollider* btnBoxCollider();
  PressScaleItem* btnUITweenItem();

  AudioClipNameID clickType() const { return clickTypeCache; }
  void setClickType(AudioClipNameID id) { clickTypeCache = id; }

  // IUIElement: the bounds of the main sprite, else of the background sprite, else 0.
  float Border() const override { return 0.75f; }
  float Width() const override;
  float Height() const override;

  virtual std::string btnFirstSpriteName();
  virtual void setBtnFirstSpriteName(const std::string& name);
  virtual std::string btnSecondSpriteName();
  virtual void setBtnSecondSpriteName(const std::string& name);
  virtual int btnFirstSpriteID();
  virtual void setBtnFirstSpriteID(int id);
  virtual int bbtnSecondSpriteID();
  virtual void setBbtnSecondSpriteID(int id);
  virtual Engine::SpriteRenderer* firstSprite() { return btnFirstSpriteInspector.get(); }
  virtual void setFirstSprite(Engine::SpriteRenderer* s);
  virtual Engine::TextMesh* btnTextMesh() { return btnTextMeshInspector.get(); }
  virtual void setBtnTextMesh(Engine::TextMesh* t);
  // The label fitted to 0.9 x the main sprite's width, at most `maxScale`.
  virtual void SetText(const std::string& text, float maxScale);

  // Replaces every click handler by nothing.
  void UnsubscribeAll() { OnButtonClick.Clear(); }
  // The click sound (unless switched off), then OnButtonClick(sender).
  void sendOnButtonClickEvent(Engine::Object* sender);

 protected:
  void Awake() override;
  void Start() override;
  void OnDestroy() override;
  virtual void onBtnDown(const Engine::TouchInfo& item);
  virtual void onBtnUp(const Engine::TouchInfo& item);
  virtual void onBtnRelease(const Engine::TouchInfo& item);
  virtual void onBtnClick(const Engine::TouchInfo& item);
  void setDefaultConfig();
  void SubscribeTouchItem();

  AudioClipNameID clickTypeCache = AudioClipNameID::Click_base;
  Engine::Ref<Engine::UICollider> btnUIItemCache;
  Engine::Ref<Engine::Transform> btnTransformCache;
  Engine::Ref<Engine::SpriteRenderer> btnFirstSpriteCache;
  Engine::Ref<Engine::SpriteRenderer> btnBaseSpriteCache;
  Engine::Ref<Engine::SpriteRenderer> btnSecondSpriteCache;
  Engine::Ref<Engine::UICollider> btnBoxColliderCache;
  Engine::Ref<PressScaleItem> btnUITweenItemCache;

 private:
  Engine::Ref<Engine::UICollider> subscribedItem_;
};

class SimpleBtn : public BaseButton {
 protected:
  void onBtnClick(const Engine::TouchInfo& item) override;
};

class TooltipBtn : public SimpleBtn {
 public:
  Engine::Ref<BaseTooltip> tooltip;
  virtual void ShowTooltip();
  virtual void HideTooltip();
};

// A two-state toggle: a click flips the state (sprites, OnStateChanged) and then raises
// OnButtonClick with the button's scene object as sender.
class BtnOnOff : public TooltipBtn {
 public:
  bool stateOnCache = true;
  Engine::Event<bool> OnStateChanged;
  bool stateOn() const { return stateOnCache; }
  // Stores the value, shows the matching sprite and raises OnStateChanged, even when unchanged.
  void setStateOn(bool value);

 protected:
  void Start() override;
  void onBtnClick(const Engine::TouchInfo& item) override;
  void ShowStateSprites();
};

// A toggle that fans a row or column of child buttons out when on and gathers them in when off.
class MultiBtn : public BtnOnOff {
 public:
  std::vector<Engine::Ref<SimpleBtn>> buttons;
  UIGrowthDirection growthDirection = UIGrowthDirection::Up;
  Engine::Ref<Engine::Transform> anchorTransform;
  float margin = 0.3f;
  float tweenDuration = 0.3f;
  std::vector<Engine::Ref<IUIElement>> allElements;
  std::vector<Engine::TweenPtr> allPositionTweens;
  std::vector<Engine::TweenPtr> allScaleTweens;
  Engine::Vector3 offset{0, 0, 0.15f};

  void AddSimpleBtn(SimpleBtn* btn);
  virtual void ShowButtons();
  virtual void HideButtons();
  virtual void OnButtonVisibleAction(SimpleBtn* button) {}
  virtual void OnButtonInvisibleAction(SimpleBtn* button);

 protected:
  void Start() override;
  void OnDestroy() override;
  void InitChildren();
};

class TooltipMultiBtn : public MultiBtn {
 public:
  Engine::Ref<Engine::SpriteRenderer> buttonFader;
  Engine::TweenPtr buttonFaderTweenCache;

  void ShowButtons() override;
  void HideButtons() override;
  void OnButtonVisibleAction(SimpleBtn* button) override;

 protected:
  void Start() override;
};

// ---- tooltips ---------------------------------------------------------------------------------
class BaseTooltip : public Engine::Component {
 public:
  Engine::Ref<Engine::Transform> tooltipTransform;  // the tooltip object; this object when empty
  bool visible = false;

  void ShowTooltip(Engine::Transform* parentTransform);
  void HideTooltip(Engine::Transform* parentTransform);

 protected:
  void Start() override;
  virtual void ShowTooltipAction(Engine::Transform* parentTransform) {}
  virtual void HideTooltipAction(Engine::Transform* parentTransform) {}
  Engine::Transform& TooltipObject() { return tooltipTransform ? *tooltipTransform : transform(); }
};

class TextTooltip : public BaseTooltip, public Engine::ILanguageListener {
 public:
  static constexpr const char* DEFAULT_KEY = "ENTER LOCALISATION KEY";
  Engine::Ref<Engine::TextMesh> tooltipMesh;
  float tweenDuration = 0.3f;
  bool needToTranslate = true;
  std::string LocalizationKey = DEFAULT_KEY;
  std::string cachedText;

  virtual std::string TooltipText();
  virtual void setTooltipText(const std::string& value);
  void ChangedLanguage(Engine::LanguageCode code) override;

 protected:
  void ShowTooltipAction(Engine::Transform* parentTransform) override;
  void RunShowTweens();
  Engine::TweenPtr moveTween_, scaleTween_;
};

class TextOnOffTooltip : public TextTooltip {
 public:
  Engine::Ref<BtnOnOff> buttonOnOff;
  bool cachedEnabled = false;

  bool Enabled() const { return cachedEnabled; }
  void setEnabled(bool value);
  void setTooltipText(const std::string& value) override;
  void ChangedLanguage(Engine::LanguageCode code) override { WriteText(); }

 protected:
  void Start() override;
  void ShowTooltipAction(Engine::Transform* parentTransform) override;
  void WriteText();
};

// ---- layout of groups ---------------------------------------------------------------------------
class UIDirection {
 public:
  static const std::map<UIGrowthDirection, Engine::Vector3>& DirectionDelta();
  static const std::map<Engine::Anchor, Engine::Vector3>& AnchorDelta();
  static std::vector<Engine::Vector3> CalculateChildrenPositions(const std::vector<IUIElement*>& children,
                                                                UIGrowthDirection growthDirection, float margin);
  static Engine::Vector3 CalculateAnchorPosition(const std::vector<IUIElement*>& children,
                                                 UIGrowthDirection growthDirection, Engine::Anchor anchorPoint,
                                                 float margin);
  static std::vector<Engine::Vector3> NormalizePositions(std::vector<Engine::Vector3> source);
};

class UIStackPanel : public Engine::Component {
 public:
  std::vector<Engine::Ref<BaseButton>> buttons;
  float margin = 0;
  UIGrowthDirection growthDirection = UIGrowthDirection::Right;
  Engine::Anchor anchorPoint = Engine::Anchor::UpperLeft;
  Engine::Ref<Engine::Transform> anchorTransform;

  void BuildPanel();

 protected:
  void OnEnable() override { BuildPanel(); }
  void Update() override;
};

}  // namespace DH::UI
