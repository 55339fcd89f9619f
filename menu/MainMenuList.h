#pragma once
// The older form of the main page: a horizontal list of large feature cards (planets, challenges,
// tournaments, trophies, mini-games and, in the Christmas season, the Christmas event with its
// countdown), each of which moves the menu to its page. Cards that join while the page is in view
// slide in and push the cards behind them one slot to the right. The scene content chooses this
// list or the carousel as its main page.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/context.h"
#include "platform/routines.h"
#include "ui/lists/Cards.h"
#include "ui/lists/PlaneGenerator.h"
#include "ui/pages/PageController.h"
#include "ui/text/ShadowTextMesh.h"

namespace DH2 {

// One card of the list.
class InfoOfPlane {
 public:
  std::string NameOfGame;  // the card's title, also its object's name
  std::string Info;        // second line
  std::string SpriteName;  // the card's background
  int TextСontourColor = 0;   // 0xRRGGBB of the text outline (the С is the Cyrillic capital Es)
  int TextGradientColor = 0;  // 0xRRGGBB of the text
  std::function<void()> OnClick;
  int Position = 0;  // sort key, ascending
  // The localization key of the title the player reads (the name is the card's identity).
  std::string TitleKey;
};

class MainMenuPlane : public DH2StandartPlane {
 public:
  static constexpr float WIDTH = 5.3f;
  Engine::Ref<::ShadowTextMesh> titleText, InfoText;
  std::function<void()> onClick;

  float Width() const override { return WIDTH; }
  void SetContent(const InfoOfPlane& info);
  void SetContent(const std::string& name, const std::string& sprite, int outline, int gradient,
                  std::function<void()> click, const std::string& titleKey = "");
  void SetInfoText(const std::string& text);

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  Engine::Subscription click_;
};

class MainMenuPlaneGenerator : public PlaneGenerator<MainMenuPlane> {
 public:
  struct Live {
    Engine::Ref<MainMenuPlaneGenerator> instance;
    float oldScollPosition = 0;
    // The shared records of the class: the tournaments card and the Christmas card.
    std::shared_ptr<InfoOfPlane> tournamentPlane, specialEventInfoOfButton;
  };
  static Live& S();

  static constexpr float SLIDE_IN = 0.3f;
  static constexpr float CLICK_DELAY = 0.1f;

  Engine::Ref<Page> page;
  float startPauseTime = 0.1f;
  float intervalTime = 0.08f;
  Engine::Ref<Engine::GameObject> xmasLogo;
  std::vector<std::shared_ptr<InfoOfPlane>> infoOfButtos;
  std::vector<std::shared_ptr<InfoOfPlane>> stackToOpen;  // back() is the top
  Engine::Ref<MainMenuPlane> specialEventPlane;
  float realTime = 0;
  bool updateTimer = false;
  bool isOpening = false, isClosing = false, isNewPlaneOpening = false;

  MainMenuPlaneGenerator();
  static MainMenuPlaneGenerator* Instance();
  static std::shared_ptr<InfoOfPlane> TournamentPlane() { return S().tournamentPlane; }
  static std::shared_ptr<InfoOfPlane> SpecialEventInfoOfButton() { return S().specialEventInfoOfButton; }

  void Open();
  void addInfoOfPlane(const std::shared_ptr<InfoOfPlane>& info);
  void removInfoOfPlane(const std::shared_ptr<InfoOfPlane>& info);
  void openNewPlane(const std::shared_ptr<InfoOfPlane>& info, float duration);
  void updateInfoOfButtos();
  bool Lists(const std::shared_ptr<InfoOfPlane>& info) const;
  MainMenuPlane* Card(int i) const;
  // The visible length for the present screen width.
  void Refit();

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;
  void preGenerationInitialize() override;
  void postGenerationInitialize() override;
  void setContentOfPlane(MainMenuPlane* plane, int index) override;

 private:
  void ComeIn();
  void CloseStep();
  void XmasCheck();
  void CountdownStep();
  Engine::Routine OpenRoutine();
  Engine::Routine SlideIn(float duration);
  Engine::Routine CloseRoutine();
};

}  // namespace DH2
