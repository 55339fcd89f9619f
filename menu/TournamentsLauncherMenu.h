#pragma once
// The two menu pages that lead into the daily tournament. The tournament type page holds one
// card with the time left in today's tournament; touching it moves to the launcher page, which
// loads the tournament from the sync server and shows its gravity, the time left, the three
// leaders, the player's place between the neighbours and yesterday's winner with the rover; its
// play button fetches the tournament once more and starts a run in the tournament mode.
// A status machine of six states drives the launcher.
#include <array>
#include <functional>
#include <string>

#include "menu/PlanetsLeaderboard.h"
#include "platform/events.h"
#include "platform/object.h"
#include "platform/sprites.h"
#include "platform/text.h"
#include "ui/lists/Cards.h"
#include "ui/widgets/Buttons.h"

namespace DH {
class ViewOfRover;
class TournamentData;
}  // namespace DH

class ShadowTextMesh;

namespace DH2 {

class Page;

// One list line (the place, the name and the result), shared with the planet leaderboard panel.
using LeaderboardLine = PlanetsLeaderboard::Line;

class TournamentsLauncherMenu : public Engine::Component {
 public:
  enum class TournamentsStatus { Start = 0, Wait = 1, Unavailable = 2, Available = 3, TryPlay = 4, Play = 5 };
  static constexpr int DEFAULT_COUNT_OF_LEADERS = 3;
  static constexpr int kLines = 6;
  // A reply that cannot be played (no seed, already ended) is asked for again after this many
  // seconds, doubled at each further refusal up to the last step, and from the first step again
  // once a reply is good.
  static constexpr float kFirstRetrySeconds = 5, kLastRetrySeconds = 80;

  struct Live {
    Engine::Ref<TournamentsLauncherMenu> instance;
  };

  Engine::Ref<Page> page;
  Engine::Ref<DH::ViewOfRover> view;
  float spaceBetweenLines = 0.8f;
  Engine::Ref<Engine::TextMesh> lastWinnerNameText, lastWinnerResultText, lastWinnerLabelText;
  float lastWinnerLineWidth = 6;
  Engine::Ref<Engine::TextMesh> notInTopText, getBetterResultText;
  Engine::Ref<DH::UI::SimpleBtn> playButton;
  Engine::Ref<Engine::TextMesh> pleasWaitText;
  Engine::Ref<Engine::SpriteRenderer> fadeUnavalibleSlicedSprite, mdlfadeUnavalibleSlicedSprite;
  Engine::Ref<Engine::SpriteRenderer> timerIcon;
  Engine::Ref<Engine::TextMesh> timerValueText, gravityLabelText, gravityValueText;
  std::array<LeaderboardLine, kLines> lines;
  int countOfLeaders = 0, countOfUsedLines = 0;
  float realTime = 0;
  bool updateTimer = true;
  std::function<void()> OnAvailable = [] {}, OnUnavailable = [] {};

  static TournamentsLauncherMenu* Instance();
  static const char* StatusName(TournamentsStatus s);

  TournamentsStatus Status() const { return statusCache_; }
  void SetStatus(TournamentsStatus status);
  void UpdateContent() { SetStatus(TournamentsStatus::Wait); }
  // Why the last reply was refused (empty when it was not); the log says the same.
  const std::string& refusal() const { return refusal_; }
  // Seconds until a refused reply is asked for again; 0 when no retry waits.
  float retryIn() const { return retryIn_; }

  void WaitAction();
  void WaitFailedAction();
  void TryPlayAction();
  void TryPlayFailedAction();
  void GCWasConnectedAction();
  void onApplicationActive(int stat);
  void playButtonClick();
  // The countdown's step (once a second while the information shows): the time left, or, when
  // the tournament has run out, a fresh fetch.
  void updateRealTimeLeft();

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
  void Update() override;

 private:
  // Why the held record cannot be played; empty when it can.
  static std::string Unplayable(const DH::TournamentData* record);
  // The reply arrived: shows it, or refuses it whole and waits before asking again.
  bool acceptReply(const char* handler);
  void hideInformation();
  void showInformation();
  LeaderboardLine* addBorderLine(int place, const std::string* name, int result);
  void placeLines();

  TournamentsStatus statusCache_ = TournamentsStatus::Start;
  std::string refusal_;
  float retryIn_ = 0, nextRetry_ = kFirstRetrySeconds;
  Engine::SubscriptionSet statusSubscriptions_, subscriptions_;
};

// The card of the tournament type page: the clock and the time left in today's tournament.
class TournamentTypePlane : public DH2StandartPlane {
 public:
  Engine::Ref<Engine::SpriteRenderer> icon;
  Engine::Ref<::ShadowTextMesh> timer;
  float realTime = 0;

  void UpdateTime();

 protected:
  void Update() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  Engine::SubscriptionSet cardSubscriptions_;
};

// The tournament type page's own component: it opens the card as the page comes in and closes
// it as the page goes.
class TournamentsTypePlaneGenerator : public Engine::Component {
 public:
  Engine::Ref<Page> page;
  Engine::Ref<TournamentTypePlane> plane;

 protected:
  void Start() override;
};

}  // namespace DH2
