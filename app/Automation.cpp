/*
 * Turns a text script into commands, plays them against the running game between frames, and
 * writes the game's state as a JSON report. ParseScript checks the whole text and yields the
 * commands that a ScriptRunner holds. Session::Step calls BeforeFrame ahead of each frame, and the
 * index of the next command, the frames spent in it and the failure flag carry its progress from
 * one call to the next. Session::Finish reads the runner's result, calls BuildReport while the
 * scene and race still stand, and passes that text to WriteReport later, after the quit has been
 * sent.
 */
#include "app/Automation.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "app/MenuReport.h"
#include "app/DevMenuReport.h"
#include "app/ProgressReport.h"
#include "app/TextAudit.h"
#include "core/state/CoreData.h"
#include "core/profile/PrefsPresets.h"
#include "economy/CoreDataShop.h"
#include "economy/events/SpecialEventItem.h"
#include "ui/util/CurrencyItem.h"
#include "economy/CoreDataShop.h"
#include "economy/currency/CurrencyManager.h"
#include "vehicle/parts/GamePartData.h"
#include "core/state/LevelData.h"
#include "core/state/LevelParam.h"
#include "gameplay/modes/GameMode.h"
#include "platform/log.h"
#include "platform/prefs.h"
#include "platform/prefs_array.h"
#include "platform/render.h"
#include "platform/scenes.h"
#include "progression/trophies/TrophyData.h"
#include "sync/coupons/Coupon.h"
#include "menu/PlanetsLeaderboard.h"
#include "ui/dialogs/MessageBox.h"
#include "ui/dialogs/SplashBase.h"
#include "ui/dialogs/SplashController.h"

namespace DH::App {

namespace {

// The frame a script starts in; `resize` gives it another size.
constexpr int kFrameWidth = 1280;
constexpr int kFrameHeight = 720;
// How long a tap on a named item waits for whatever covers it to clear (2 s).
constexpr int kTapCoveredFrames = 120;

// Runs of blanks count as one separator, so "tap  100 200" gives three words. A blank line gives
// an empty vector, and no word in the result is itself empty.
std::vector<std::string> Words(const std::string& line) {
  std::vector<std::string> out;
  std::istringstream in(line);
  std::string w;
  while (in >> w) out.push_back(w);
  return out;
}

// A whole decimal number in [min, max].
bool ReadInt(const std::string& text, long min, long max, long& out) {
  // strtol reports a number out of range through errno alone and does not clear it on success,
  // hence the reset before the call. The test on end refuses trailing characters: "12x" stops at
  // the x. On failure out keeps its old value.
  if (text.empty()) return false;
  errno = 0;
  char* end = nullptr;
  const long v = std::strtol(text.c_str(), &end, 10);
  if (errno != 0 || !end || *end != '\0' || v < min || v > max) return false;
  out = v;
  return true;
}

bool ReadNumber(const std::string& text, float min, float max, float& out) {
  if (text.empty()) return false;
  errno = 0;
  char* end = nullptr;
  const float v = std::strtof(text.c_str(), &end);
  // strtof also accepts "nan" and "inf". Both range comparisons are false for a NaN, so without
  // the isfinite test it would pass as a valid coordinate.
  if (errno != 0 || !end || *end != '\0' || !std::isfinite(v) || v < min || v > max) return false;
  out = v;
  return true;
}

// ParseScript checks the name after wait-state against this list, so a state that is left out here
// is refused in scripts even though the game can reach it.
const std::vector<CoreData::GameState>& AllStates() {
  using GS = CoreData::GameState;
  static const std::vector<GS> all{GS::none,       GS::mainMenu,         GS::carBuild,       GS::startGame,
                                   GS::gameRuning, GS::pause,            GS::pilotDown,      GS::fuelEmpty,
                                   GS::restart,    GS::restartFromCheckpoint, GS::criticalAltitude,
                                   GS::finish,     GS::returnToGame,     GS::timeIsOwer,     GS::startLoadingMenu,
                                   GS::roverBuilderMenu};
  return all;
}

// Names match exactly, in lower case, and key is left untouched when none does. The refusal text
// for press, hold and release in ParseScript spells out the same names, so a new key has to be
// added in both places.
bool KeyByName(const std::string& name, Engine::KeyCode& key) {
  using K = Engine::KeyCode;
  static const std::pair<const char*, K> keys[] = {{"back", K::Back}, {"left", K::Left},   {"right", K::Right},
                                                   {"up", K::Up},     {"down", K::Down},   {"space", K::Space},
                                                   {"backspace", K::Backspace}, {"enter", K::Return},
                                                   {"ctrl", K::Control},  {"shift", K::Shift},  {"d", K::D}};
  for (const auto& [n, k] : keys)
    if (name == n) {
      key = k;
      return true;
    }
  return false;
}

const char* ModeName(CoreData::GameModeId id) {
  using M = CoreData::GameModeId;
  switch (id) {
    case M::None: return "None";
    case M::Normal: return "Normal";
    case M::Dev: return "Dev";
    case M::SpecialEvent: return "SpecialEvent";
    case M::Tournament: return "Tournament";
    case M::GTournament: return "GTournament";
    case M::Moon: return "Moon";
    case M::Dailychallenge: return "Dailychallenge";
  }
  // Reached when id holds a value that none of the cases lists; the report then says "None", as it
  // does when there is no mode.
  return "None";
}

// Without an active scene the name is empty. A wait-scene command has a non-empty name, so it
// keeps waiting during that time instead of matching.
std::string ActiveSceneName() {
  Engine::Scene* s = Engine::SceneManager::GetActiveScene();
  return s ? s->name() : "";
}

}  // namespace

// Stops at the first bad line and sets error to "LINE: reason"; Session::Start puts the file name
// in front and ends the run with status 2. Lines are counted from 1, with blank and comment lines
// included, so the number agrees with a text editor. After a failure out still holds the commands
// parsed before the bad line, so a caller must look at the result before using it.
bool ParseScript(const std::string& text, std::vector<ScriptCommand>& out, std::string& error) {
  out.clear();
  std::istringstream in(text);
  std::string raw;
  int lineNo = 0;
  // Points are checked against the frame as the script's resizes leave it.
  int frameW = kFrameWidth, frameH = kFrameHeight;
  // The size is captured by reference, so the message names the frame as the latest resize above
  // the bad line leaves it.
  auto frameText = [&] {
    return "the " + std::to_string(frameW) + " x " + std::to_string(frameH) + " frame";
  };
  auto refuse = [&](const std::string& why) {
    error = std::to_string(lineNo) + ": " + why;
    return false;
  };
  while (std::getline(in, raw)) {
    ++lineNo;
    // getline removes the line feed alone. In a script with CRLF line ends the carriage return
    // would otherwise stay in the texts and paths that are cut from the raw line.
    if (!raw.empty() && raw.back() == '\r') raw.pop_back();
    std::vector<std::string> w = Words(raw);
    // The test for an empty list has to come first, since w[0] does not exist on a blank line. A
    // '#' starts a comment only as the first character of the first word; later in a line it
    // belongs to the command.
    if (w.empty() || w[0][0] == '#') continue;
    ScriptCommand c;
    c.line = lineNo;
    c.source = raw;
    const std::string& verb = w[0];
    using K = ScriptCommand::Kind;
    if (verb == "wait") {
      long n = 0;
      if (w.size() != 2 || !ReadInt(w[1], 1, 100000000, n)) return refuse("wait takes a positive number of frames");
      c.kind = K::Wait;
      c.frames = static_cast<int>(n);
    } else if (verb == "wait-scene" || verb == "wait-state" || verb == "wait-object") {
      c.kind = verb == "wait-scene" ? K::WaitScene : verb == "wait-state" ? K::WaitState : K::WaitObject;
      // Two words are the verb and a name, four add the limit, as in "wait-scene Game timeout
      // 300". A name is a single word here, so one with blanks in it cannot be waited for.
      if (w.size() != 2 && w.size() != 4) return refuse(verb + " takes a name and an optional 'timeout FRAMES'");
      c.name = w[1];
      c.frames = kDefaultWaitTimeout;
      if (w.size() == 4) {
        long n = 0;
        if (w[2] != "timeout" || !ReadInt(w[3], 1, 100000000, n))
          return refuse(verb + " takes 'timeout' and a positive number of frames after the name");
        c.frames = static_cast<int>(n);
      }
      // A misspelt state could never be reached and would show up only as a timeout in the middle
      // of a run, so it is refused while parsing. Scene and object names are not checked here; a
      // wrong one does run into its timeout.
      if (c.kind == K::WaitState) {
        bool known = false;
        for (CoreData::GameState s : AllStates()) known = known || c.name == ToString(s);
        if (!known) return refuse("'" + c.name + "' is not a game state");
      }
    } else if (verb == "tap") {
      if (w.size() == 2) {
        c.kind = K::TapName;
        c.name = w[1];
      } else if (w.size() == 3) {
        c.kind = K::TapPoint;
        // Pixels count from 0, so in the starting frame the largest accepted point is 1279, 719.
        const float maxX = static_cast<float>(frameW - 1), maxY = static_cast<float>(frameH - 1);
        if (!ReadNumber(w[1], 0, maxX, c.x) || !ReadNumber(w[2], 0, maxY, c.y))
          return refuse("tap takes a point inside " + frameText() + " (0-" + std::to_string(frameW - 1) + ", 0-" +
                        std::to_string(frameH - 1) + ") or a name");
      } else {
        return refuse("tap takes X Y or a name");
      }
    } else if (verb == "drag") {
      long n = 0;
      c.kind = K::Drag;
      const float maxX = static_cast<float>(frameW - 1), maxY = static_cast<float>(frameH - 1);
      // The lower limit of 1 for the frame count also protects BeforeFrame, which divides by it to
      // place the finger along the drag.
      if (w.size() != 6 || !ReadNumber(w[1], 0, maxX, c.x) || !ReadNumber(w[2], 0, maxY, c.y) ||
          !ReadNumber(w[3], 0, maxX, c.x2) || !ReadNumber(w[4], 0, maxY, c.y2) || !ReadInt(w[5], 1, 100000, n))
        return refuse("drag takes two points inside " + frameText() + " and a positive number of frames");
      c.frames = static_cast<int>(n);
    } else if (verb == "press" || verb == "hold" || verb == "release") {
      c.kind = verb == "press" ? K::Press : verb == "hold" ? K::Hold : K::Release;
      if (w.size() != 2 || !KeyByName(w[1], c.key))
        return refuse(verb + " takes one of back, left, right, up, down, space, backspace, enter, ctrl, shift, d");
    } else if (verb == "type") {
      // The text is the rest of the line after one blank, as typed on the keyboard.
      const size_t at = raw.find("type") + 4;
      // Exactly one character after the verb is skipped and the rest is kept, further blanks
      // included: "type  hi" types a blank and then "hi". The size check keeps substr inside the
      // string when the line ends right after the verb.
      std::string text = at < raw.size() ? raw.substr(at + 1) : std::string();
      if (text.empty()) return refuse("type takes the text to type");
      c.kind = K::Type;
      c.name = text;
    } else if (verb == "resize") {
      long width = 0, height = 0;
      if (w.size() != 3 || !ReadInt(w[1], kMinFrameWidth, kMaxFrameWidth, width) ||
          !ReadInt(w[2], kMinFrameHeight, kMaxFrameHeight, height))
        return refuse("resize takes a width of " + std::to_string(kMinFrameWidth) + "-" +
                      std::to_string(kMaxFrameWidth) + " and a height of " + std::to_string(kMinFrameHeight) + "-" +
                      std::to_string(kMaxFrameHeight) + " pixels");
      c.kind = K::Resize;
      c.width = static_cast<int>(width);
      c.height = static_cast<int>(height);
      // From here on the points of later lines are measured against the new size. The parser
      // follows the order of the lines, so a point that fits only the larger frame must stand
      // below its resize.
      frameW = c.width;
      frameH = c.height;
    } else if (verb == "screenshot") {
      // The path is the rest of the line, so it may hold blanks.
      const size_t at = raw.find("screenshot") + std::string("screenshot").size();
      std::string path = raw.substr(at);
      const size_t b = path.find_first_not_of(" \t"), e = path.find_last_not_of(" \t");
      // This check must precede the cut below, because b and e are both npos when nothing but
      // blanks follows the verb. For "screenshot  a b.png " b is 2 and e is 8, which gives the
      // seven characters "a b.png".
      if (b == std::string::npos) return refuse("screenshot takes a file path");
      c.kind = K::Screenshot;
      c.name = path.substr(b, e - b + 1);
    } else {
      return refuse("unknown command '" + verb + "'");
    }
    out.push_back(std::move(c));
  }
  return true;
}

// Gives the centre in screen coordinates, ready for Input::Tap without turning y over. The result
// is empty when no enabled item has the name, or when no camera that draws to the screen shows the
// centre of one. An item whose centre is out of view does not end the search: the next item of the
// same name is tried.
std::optional<Engine::Vector2> TouchItemCentre(const std::string& name) {
  // Two screens may hold items of one name (a planet's card on the carousel and on the planets
  // page): the one on screen is meant.
  for (Engine::UICollider* item : Engine::FindObjectsOfType<Engine::UICollider>()) {
    if (!item || !item->isActiveAndEnabled() || item->gameObject().name() != name) continue;
    Engine::GameObject* go = &item->gameObject();
    const Engine::Vector3 world = go->transform().TransformPoint(item->center());
    // The camera that draws the item: the deepest camera first, as touches are tested.
    auto cameras = Engine::Camera::allCameras();
    for (auto it = cameras.rbegin(); it != cameras.rend(); ++it) {
      Engine::Camera* cam = *it;
      // A camera with a target texture draws into that texture and not onto the screen, so its
      // coordinates would be no place to touch.
      if (cam->targetTexture()) continue;
      // The culling mask holds one bit for each layer: an item on layer 5 needs bit 1 << 5, which
      // is 32. The & 31 keeps the shift within the width of the integer.
      if (!(cam->cullingMask() & (1u << (go->layer() & 31)))) continue;
      if (!cam->View().WorldRect().Contains({world.x, world.y})) continue;
      const Engine::Vector3 sp = cam->WorldToScreenPoint(world);
      return Engine::Vector2{sp.x, sp.y};
    }
  }
  return std::nullopt;
}

// Whether a touch that lands on `front` reaches the item of that name: on it, or on one of its
// children (an item hears the presses of the colliders below it).
bool Reaches(const Engine::UICollider* front, const std::string& name) {
  // The walk starts at the object that was hit and climbs through its parents. With nothing hit
  // the loop body does not run and the answer is false, which BeforeFrame treats like a covered
  // item.
  for (const Engine::Transform* t = front ? &front->gameObject().transform() : nullptr; t; t = t->parent())
    if (t->gameObject().name() == name) return true;
  return false;
}

// Looks at the game as it stands at this moment and remembers nothing, so a state that comes and
// goes within one frame is missed. Kinds without a condition count as met.
bool ScriptRunner::ConditionHolds(const ScriptCommand& c) const {
  using K = ScriptCommand::Kind;
  switch (c.kind) {
    case K::WaitScene: return ActiveSceneName() == c.name;
    case K::WaitState: return c.name == ToString(CoreData::gameState());
    case K::WaitObject: return Engine::FindGameObject(c.name) != nullptr;
    default: return true;
  }
}

// A failure is final: the loop in BeforeFrame does not run again once the flag is set.
// Session::Finish prints the message and ends with status 3, unless settings that could not be
// saved turn it into 4.
void ScriptRunner::Fail(const ScriptCommand& c, const std::string& why) {
  failed_ = true;
  message_ = "script line " + std::to_string(c.line) + " (" + c.source + "): " + why;
}

// Plays commands in order until one needs more frames, so several that finish at once share the
// same coming frame. True means that a frame should run; false means that the script has failed or
// that its last command is done. Session::Step then runs no further frame, so input given by the
// last command is not processed: a script that needs its effect must put a wait after it.
bool ScriptRunner::BeforeFrame(Engine::Renderer* renderer) {
  using K = ScriptCommand::Kind;
  while (!failed_ && next_ < commands_.size()) {
    const ScriptCommand& c = commands_[next_];
    if (!started_) {
      started_ = true;
      framesInCommand_ = 0;
    }
    bool done = true;
    switch (c.kind) {
      case K::Wait:
        // With "wait 3" the command holds while the count is 0, 1 and 2, and is done at 3, when
        // the next command starts in the same call.
        done = framesInCommand_ >= c.frames;
        break;
      case K::WaitScene:
      case K::WaitState:
      case K::WaitObject:
        // The condition is tested ahead of the limit, so one that comes true just as the count
        // reaches the limit still passes. This break leaves done at true.
        if (ConditionHolds(c)) break;
        if (framesInCommand_ >= c.frames) {
          Fail(c, "timed out after " + std::to_string(c.frames) + " frames");
          return false;
        }
        done = false;
        break;
      case K::TapPoint:
        // Script points count y from the top of the frame, the input step from the bottom. In a
        // frame 720 high a y of 100 becomes 620.
        Engine::Input::Tap({c.x, static_cast<float>(Engine::Screen::height()) - c.y});
        break;
      case K::TapName: {
        auto p = TouchItemCentre(c.name);
        // A missing item fails at once, unlike a covered one, which is given time. An item that
        // appears later needs a wait-object before the tap.
        if (!p) {
          Fail(c, "no active touch item named " + c.name + " on screen");
          return false;
        }
        // A touch lands on the front-most item: while something covers this one (the cover of a
        // scene fading in, a dialog), the tap waits for it to clear, as a player would.
        if (const Engine::UICollider* front = Engine::UICollider::Raycast(*p); !Reaches(front, c.name)) {
          if (framesInCommand_ >= kTapCoveredFrames) {
            Fail(c, c.name + " stayed covered by " + (front ? front->gameObject().name() : std::string("nothing")) +
                        " for " + std::to_string(kTapCoveredFrames) + " frames");
            return false;
          }
          done = false;
          break;
        }
        Engine::Input::Tap(*p);
        break;
      }
      case K::Drag: {
        // Down on the first frame, a move on each later one, lifted with the last move.
        const float k = static_cast<float>(framesInCommand_) / static_cast<float>(c.frames);
        // For a drag from x 100 to x 200 in 4 frames, k takes 0, 0.25, 0.5, 0.75 and 1 and the
        // finger stands at 100, 125, 150, 175 and 200. Those are five touch positions: at count 4
        // the move to the end point and the lift are pushed together, and the next command follows
        // in the same call.
        const Engine::Vector2 at{c.x + (c.x2 - c.x) * k,
                                 static_cast<float>(Engine::Screen::height()) - (c.y + (c.y2 - c.y) * k)};
        if (framesInCommand_ == 0) Engine::Input::PushTouchDown(at);
        else Engine::Input::PushTouchMove(at);
        done = framesInCommand_ >= c.frames;
        if (done) Engine::Input::PushTouchUp(at);
        break;
      }
      case K::Press:
        Engine::Input::PressKey(c.key);
        break;
      case K::Hold:
        // The key is put down and the command is done at once, so the key stays held while later
        // commands play, until a release names it.
        Engine::Input::PushKeyDown(c.key);
        break;
      case K::Release:
        Engine::Input::PushKeyUp(c.key);
        break;
      case K::Type:
        Engine::Input::PushText(c.name);
        break;
      case K::Resize: {
        if (!renderer) {
          Fail(c, "no window or frame to resize");
          return false;
        }
        // The size is asked for once, on the first pass; later passes follow the window until its
        // size agrees or the limit is reached.
        if (framesInCommand_ == 0) renderer->RequestOutputSize(c.width, c.height);
        else renderer->FollowWindowSize();
        // Done once the frame has the size (at once headless; a window may take a few frames).
        if (renderer->outputWidth() == c.width && renderer->outputHeight() == c.height) break;
        if (framesInCommand_ >= kResizeWaitFrames) {
          Fail(c, "the window stayed " + std::to_string(renderer->outputWidth()) + " x " +
                      std::to_string(renderer->outputHeight()) + " for " + std::to_string(kResizeWaitFrames) +
                      " frames");
          return false;
        }
        done = false;
        break;
      }
      case K::Screenshot: {
        if (!renderer) {
          Fail(c, "no picture to take");
          return false;
        }
        // The outcome may arrive frames after this command is done, so the callback keeps its own
        // copy of the path. A picture that could not be written is logged and does not fail the
        // script.
        const std::string path = c.name;
        NoteScreenshot(path);
        renderer->SaveScreenshot(path, [path](bool saved) {
          if (!saved) Engine::Log::Error("dunehopper : the screenshot could not be written to " + path);
        });
        break;
      }
    }
    // started_ stays set here, so the next call resumes the same command with its count intact.
    // Clearing it below is what makes the following command begin again at 0.
    if (!done) return true;
    ++next_;
    started_ = false;
  }
  return !failed_ && next_ < commands_.size();
}

// Must run before the quit is sent, since leaving pauses a running race and would change the state
// that is reported. The ordered JSON type keeps the keys in the order they are set here, so
// reports of two runs can be compared line by line.
std::string BuildReport(long long frames) {
  using nlohmann::ordered_json;
  ordered_json r;
  r["scene"] = ActiveSceneName();
  r["state"] = ToString(CoreData::gameState());
  r["frames"] = frames;
  // Level 0 stands for no current level; the null test comes first so that CurrentLevel is not
  // asked without one.
  r["level"] = CoreData::CurrentLevelIsNull() ? 0 : CoreData::CurrentLevel().levelID();
  GameMode* mode = CoreData::gameMode();
  r["mode"] = ModeName(mode ? mode->Id() : CoreData::GameModeId::None);
  ordered_json currencies = ordered_json::object();
  for (CurrencyType t : {CurrencyType::COINS, CurrencyType::TOKENS, CurrencyType::CRYSTALS, CurrencyType::CANDY,
                         CurrencyType::TICKET})
    currencies[ToString(t)] = CurrencyManager::GetMoney(t);
  r["currencies"] = currencies;
  // Experience writes its stored keys at every change, so they are the player's current values.
  r["experience"] = Engine::Prefs::GetInt("Experience", 0);
  r["player_level"] = Engine::Prefs::GetInt("Level", 1);
  r["spins"] = CoreData::SpinsAvailable();
  r["coupons"] = DataItem::Coupon::RedeemedCodes();
  // The part inventory (owned copies by kind) and the pilot's equipment: owned items and the worn
  // item of each slot.
  ordered_json parts = ordered_json::object();
  for (const auto& [type, count] : GamePartData::UserParts()) parts[CoreDataShop::PartTypeName(type)] = count;
  r["parts"] = parts;
  ordered_json equipment = ordered_json::object();
  equipment["owned"] = CoreDataShop::ListPurchasedEquipmentId();
  ordered_json worn = ordered_json::object();
  for (const auto& [slot, id] : CoreDataShop::ActiveEquipmentPack()) worn[CoreDataShop::EquipmentPackTypeName(slot)] = id;
  equipment["worn"] = worn;
  r["equipment"] = equipment;
  r["ticker"] = CoreDataSocial::TickerData();
  // The planet leaderboard panel while it is shown: its planet, status and the lines it draws.
  ordered_json board = ordered_json::object();
  // While the panel is absent or hidden, "planet_board" is written as an empty object, so its keys
  // must not be taken for granted by a reader.
  if (DH2::PlanetsLeaderboard* p = DH2::PlanetsLeaderboard::Instance(); p && p->gameObject().activeInHierarchy()) {
    static const char* statuses[] = {"Start", "Wait", "Unavailable", "Available", "TryPlay", "Play"};
    board["planet"] = static_cast<int>(DH2::PlanetsLeaderboard::levelName());
    // The status value is used directly as an index, so the names must stay in the order of the
    // enum and grow with it.
    board["status"] = statuses[static_cast<int>(p->Status())];
    board["lines"] = LeaderboardLinesReport(p->lines);
    board["first_place"] = p->firstPlaceNameText && p->firstPlaceNameText->gameObject().activeSelf()
                               ? p->firstPlaceNameText->text()
                               : "";
    board["not_ranked"] = p->notInTopText && p->notInTopText->gameObject().activeSelf();
  }
  r["planet_board"] = board;
  // What is on screen over the pages: the top dialog's name and the message box's text (shown, or
  // waiting for the menu).
  SplashController* registry = SplashController::Instance();
  SplashBase* top = registry ? registry->GetTopSplash() : nullptr;
  r["dialog"] = top ? top->NameText() : "";
  std::string message;
  // A message that still waits for the menu takes precedence over the text of a box on screen.
  // With neither, the report holds an empty string.
  if (const auto& waiting = MessageBox::waitingMessage()) message = *waiting;
  else if (MessageBox* box = MessageBox::instance(); box && box->gameObject().activeInHierarchy() && box->messageText)
    message = box->messageText->text();
  r["message"] = message;
  ordered_json levels = ordered_json::object();
  for (const auto& [id, d] : CoreData::AllLevel()) {
    ordered_json l;
    l["LevelId"] = d.LevelId;
    l["Purchased"] = d.Purchased;
    l["RecordMileage"] = d.RecordMileage;
    l["RecordFlightTime"] = d.RecordFlightTime;
    l["MaxLenght"] = d.MaxLenght;
    l["UserLevel"] = d.UserLevel;
    l["CountOfTry"] = d.CountOfTry;
    l["WasComplete"] = d.WasComplete;
    // An absent list is written as an empty array, so the key has the same type for every level,
    // and the report does not tell absent from empty.
    l["RecordTimePoint"] = d.RecordTimePoint ? *d.RecordTimePoint : std::vector<double>{};
    l["TotalRaceStarts"] = d.TotalRaceStarts;
    l["TotalDeathsByGazoline"] = d.TotalDeathsByGazoline;
    l["TotalDeathsByPilotDown"] = d.TotalDeathsByPilotDown;
    l["TotalPartsWereBrake"] = d.TotalPartsWereBrake;
    l["TotalFinishLevelCount"] = d.TotalFinishLevelCount;
    l["TotalCoinsCollected"] = d.TotalCoinsCollected;
    l["TotalJerrycansCollected"] = d.TotalJerrycansCollected;
    l["TotalFlyTime"] = d.TotalFlyTime;
    l["TotalDistanceTravelled"] = d.TotalDistanceTravelled;
    l["TotalDeliveredSkullFrame"] = d.TotalDeliveredSkullFrame;
    l["UnlockedByUserLevel"] = d.UnlockedByUserLevel;
    levels[std::to_string(id)] = l;
  }
  r["levels"] = levels;
  // Each trophy's state and its tasks' states, by the trophy's id and the tasks' member names.
  auto trophyState = [](TrophyData::TrophyState s) {
    switch (s) {
      case TrophyData::TrophyState::NOT_COMPLETE: return "NOT_COMPLETE";
      case TrophyData::TrophyState::COMPLETE: return "COMPLETE";
      case TrophyData::TrophyState::BLOCKED: return "BLOCKED";
      case TrophyData::TrophyState::EMPTY: return "EMPTY";
      default: return "none";
    }
  };
  auto taskState = [](BaseTrophyTask::TrophyTaskState s) {
    switch (s) {
      case BaseTrophyTask::TrophyTaskState::NOT_COMPLETE: return "NOT_COMPLETE";
      case BaseTrophyTask::TrophyTaskState::COMPLETE: return "COMPLETE";
      case BaseTrophyTask::TrophyTaskState::BLOCKED: return "BLOCKED";
      default: return "none";
    }
  };
  ordered_json trophies = ordered_json::object();
  for (const auto& [id, t] : CoreDataShop::AllTrophies()) {
    if (!t) continue;
    ordered_json e;
    e["Name"] = t->Name;
    e["State"] = trophyState(t->State());
    ordered_json tasks = ordered_json::object();
    for (CoreDataShop::TrophyTask task : t->TaskList) {
      auto it = CoreDataShop::AllTrophyTask().find(task);
      // A task that is not in the table, or is there without an object, is reported as "none". The
      // end test comes first because the iterator may not be read otherwise.
      tasks[TrophyTaskName(task)] = it == CoreDataShop::AllTrophyTask().end() || !it->second ? "none" : taskState(it->second->State);
    }
    e["Tasks"] = tasks;
    trophies[std::to_string(id)] = e;
  }
  r["trophies"] = trophies;
  // The winter event as stored: its attempts, today's first level, the last grant day, the level
  // states, the tokens found today and its day timer.
  {
    ordered_json xmas;
    // As the last season scan found it (asking the scan again here would run the event's day step).
    const auto& item = CoreDataShop::Xmas2016EventItem();
    xmas["active"] = item && item->IsActive();
    // A key that was never stored becomes null in the report, which keeps it apart from a stored
    // 0. GetInt alone would give 0 for both.
    xmas["Xmas2016Attempts"] = Engine::Prefs::HasKey(PrefsPresets::Xmas2016Attempts)
                                   ? ordered_json(Engine::Prefs::GetInt(PrefsPresets::Xmas2016Attempts, 0))
                                   : ordered_json();
    xmas["Xmas2016LastLevels"] = Engine::Prefs::HasKey(PrefsPresets::Xmas2016LastLevels)
                                     ? ordered_json(Engine::Prefs::GetInt(PrefsPresets::Xmas2016LastLevels, 0))
                                     : ordered_json();
    xmas["Xmas2016_LastFreeTokens"] = Engine::Prefs::GetString(PrefsPresets::Xmas2016LastFreeTokens, "");
    xmas["Xmas2016_LevelsStatus"] = Engine::PrefsArray::GetIntArray(PrefsPresets::Xmas2016LevelsStatus);
    xmas["found"] = Engine::PrefsArray::GetStringArray("SpecialEvent_Xmas2016Loot");
    // Starts as the answer for no running timer and is replaced when an active one has the event's
    // id; the seconds and the target are present only then.
    ordered_json timer = {{"active", false}};
    for (const GlobalTimeCounter::Timer* t : GlobalTimeCounter::ActiveTimers())
      if (t && t->Id == GameModeSpecialEvent::TimerId)
        timer = {{"active", true}, {"seconds", t->seconds}, {"target", t->target}};
    xmas["Xmas2016Timer"] = timer;
    r["xmas"] = xmas;
  }
  // The challenges' attempts and level states, and the Christmas collection.
  r["challenges"] = ChallengesReport();
  r["xmas_collection"] = XmasCollectionReport();
  r["menu"] = MenuReport();
  // The developer menu (a developer's start only).
  r["dev_menu"] = DevMenuReport();
  r["tournament"] = TournamentReport();
  r["texts"] = TextAuditReport();
  return r.dump(2) + "\n";
}

bool WriteReport(const std::string& path, const std::string& report, std::string& error) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (!out) {
    error = "cannot open " + path;
    return false;
  }
  out << report;
  // Closing flushes the buffer, so a full disk may show up only here. The stream is tested after
  // it for that reason; left to the destructor, such a failure would go unnoticed. Session::Finish
  // turns false into exit status 1 if nothing else had failed.
  out.close();
  if (!out) {
    error = "cannot write " + path;
    return false;
  }
  return true;
}

}  // namespace DH::App
