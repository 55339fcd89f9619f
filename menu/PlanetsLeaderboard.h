#pragma once
// The planet leaderboard panel: a planet card's leaderboard button fills it with its planet and
// moves to its page. The panel fetches the planet's board from the sync server and shows the
// planet's name and picture, the three best players, the player's own place between its two
// neighbours and the first place with its rover; its play button starts a run on the planet.
// A status machine of six states drives it, as the tournament launcher's drives that page.
#include <array>
#include <functional>
#include <string>

#include "core/state/Level.h"
#include "platform/events.h"
#include "platform/object.h"
#include "platform/sprites.h"
#include "platform/text.h"
#include "ui/widgets/Buttons.h"

namespace DH {
class ViewOfRover;
}

namespace DH2 {

class Page;

class PlanetsLeaderboard : public Engine::Component {
 public:
  enum class TournamentsStatus { Start = 0, Wait = 1, Unavailable = 2, Available = 3, TryPlay = 4, Play = 5 };
  static constexpr int DEFAULT_COUNT_OF_LEADERS = 3;
  static constexpr int kLines = 6;

  // One list line: the place, the name and the result.
  struct Line {
    Engine::Ref<Engine::GameObject> root;
    Engine::Ref<Engine::TextMesh> place, name, value;
    float width = 6;
    Line& SetText(int position, const std::string& nameText, const std::string& valueText);
    Line& SetColor(Engine::Color c);
    Line& SetPosition(float offset);
    void Hide();
  };

  struct Live {
    Engine::Ref<PlanetsLeaderboard> instance;
    DH::Level::LevelName levelName = DH::Level::LevelName::None;
  };

  Engine::Ref<Page> page;
  Engine::Ref<Engine::TextMesh> planetName;
  Engine::Ref<DH::ViewOfRover> rover;
  float spaceBetweenLines = 0.8f;
  Engine::Ref<Engine::TextMesh> firstPlaceNameText, firstPlaceResultText;
  float firstPlaceLineWidth = 6;
  Engine::Ref<Engine::SpriteRenderer> planetBackground;
  Engine::Ref<Engine::TextMesh> notInTopText, getBetterResultText;
  Engine::Ref<DH::UI::SimpleBtn> playButton;
  Engine::Ref<Engine::TextMesh> pleasWaitText;
  std::array<Line, kLines> lines;
  int countOfLeaders = 0, countOfUsedLines = 0;
  std::function<void()> OnAvailable = [] {}, OnUnavailable = [] {};

  static PlanetsLeaderboard* Instance();
  static DH::Level::LevelName& levelName();
  // The planet's name as its member is called ("Mars").
  static std::string PlanetMemberName(DH::Level::LevelName planet);

  TournamentsStatus Status() const { return statusCache_; }
  void SetStatus(TournamentsStatus status);
  // Shows the board of `planet`: the status goes to Wait, which fetches it.
  static void FillLeaderboard(DH::Level::LevelName planet);
  void UpdateContent() { SetStatus(TournamentsStatus::Wait); }

  // The result of an entry as the list shows it: a time, or a distance in metres.
  static std::string getCompetitorResult(double resultTime, int resultMileage);

  void WaitAction(int levelId);
  void WaitFailedAction(int levelId);
  void GCWasConnectedAction();
  void onApplicationActive(int stat);
  void playButtonClick();

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  void showPlanet();
  void hideInformation();
  void showInformation();
  Line* addBorderLine(int place, const std::string* name, const std::string& result);
  void placeLines();

  TournamentsStatus statusCache_ = TournamentsStatus::Start;
  Engine::SubscriptionSet waitSubscriptions_, subscriptions_;
};

}  // namespace DH2
