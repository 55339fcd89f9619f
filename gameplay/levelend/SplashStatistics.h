#pragma once
// The player's lifetime statistics in a scrolling list: the whole game, each planet bought and
// raced on, the rover and the challenges. Rows are pooled, so opening it again makes no new
// objects once enough exist; only the play-time row changes while it is open.
#include <map>
#include <stack>
#include <string>
#include <variant>
#include <vector>

#include "core/state/LevelData.h"
#include "core/state/LevelInfo.h"
#include "platform/datetime.h"
#include "platform/render.h"
#include "platform/scroll.h"
#include "platform/text.h"
#include "ui/dialogs/SplashBase.h"

namespace DH {

class SplashStatistics : public SplashBase {
 public:
  struct Title {
    std::string key;
    Engine::Ref<Engine::GameObject> gameObject;
    Engine::Ref<Engine::TextMesh> textMesh;
  };
  struct Line {
    std::string key;
    Engine::Ref<Engine::GameObject> gameObject;
    Engine::Ref<Engine::TextMesh> labelTextMesh, valueTextMesh;
    Engine::Ref<Engine::SpriteRenderer> lighting;
  };
  using Value = std::variant<Engine::TimeSpan, float, int, std::string>;
  static constexpr float LINE_SIZE = 0.8f;
  static constexpr float TITLE_SIZE = 2.0f;

  Engine::SpriteRenderer* background = nullptr;
  Engine::Ref<Engine::UICollider> backgroundCollider;
  Engine::Ref<Engine::ScrollableArea> scrollableArea;
  Engine::Ref<Engine::GameObject> textRoot;
  // The window the rows show through (optional): kept as tall as the screen, under the list's top.
  Engine::Ref<Engine::ClipMask> rowsMask;
  Engine::Template titleTemplate, lineTemplate;
  Engine::Color titleColor{1, 0.9f, 0.2f, 1}, labelColor{1, 1, 1, 1}, valueColor{0.6f, 1, 0.6f, 1};
  std::string titleHex, labelHex, valueHex;
  std::vector<Title> titles;
  std::vector<std::vector<Line>> lines;
  std::stack<Title> unusedTitles;
  std::stack<Line> unusedLines;
  std::map<std::string, std::map<std::string, Line>> lineDictionary;
  std::vector<LevelData> levelDatas;
  float contentLength = 0;

  // Opens the registry's statistics dialog with the planets in menu order.
  static void OpenAndSetContent();
  void SetContent(const std::vector<std::shared_ptr<LevelInfo>>& levels);
  bool updateValue(const std::string& titleKey, const std::string& labelKey, const Value& value,
                   const std::string& valueCounter = "");
  static std::string valueToString(const Value& value);

 protected:
  void Awake() override;
  void OnEnable() override;
  void Start() override;
  void Update() override;
  void OnDisable() override;

 private:
  void removeText();
  void fillLevelDatas(const std::vector<std::shared_ptr<LevelInfo>>& levels);
  void createTitle(const std::string& text, bool translate);
  void createLine(const std::string& key, const Value& value, const std::string& valueCounter = "");
  void createGameStatisticsText();
  void createLevelsStatisticsText();
  void createRoverStatisticsText();
  void createDailyStatisticsText();
  void createLineDictionary();
  // Lays the list and its panel out on the present screen size.
  void Fit();
  // The eight sums shared by the game section and each planet's.
  void createTotals(const std::vector<const LevelData*>& levels);
  Engine::Subscription resized_;
};

}  // namespace DH
