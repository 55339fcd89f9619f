/*
 * Fetches the remote configuration, decides whether to use it and writes its values into the
 * game's tables. LoadParametrs checks the gates and sends the request; a reply goes through
 * onReply, Unscramble and StartParsingConfig to ApplyPacket, while a failure ends in onError. At
 * start the stored copy takes the same parsing path, with the hash comparison switched off. The
 * loaded flag, the session counter and the two loading events live in the game context, while the
 * stored text and its hash live in the preferences. ApplyPacket changes catalogue entries that
 * already exist, so the content tables have to be filled before it runs.
 */
#include "core/config/CoreDataConfigLoader.h"

#include <memory>
#include <stdexcept>

#include "core/config/ConfigDataPacket.h"
#include "core/config/CoreDataAssetLoader.h"
#include "core/profile/CoreDataLoader.h"
#include "core/profile/CryptStream.h"
#include "core/state/CoreData.h"
#include "core/time/GlobalTimeCounter.h"
#include "economy/data/PartData.h"
#include "economy/shop/PurchaseInfo.h"
#include "core/state/LevelInfo.h"
#include "ui/util/DebugLog.h"
#include "minigames/lottery/LotteryPoolData.h"
#include "minigames/roulette/Sectors.h"
#include "platform/log.h"
#include "platform/prefs.h"
#include "progression/experience/ExperienceManager.h"
#include "progression/modes/GameModeChallenges.h"
#include "sync/SyncManager.h"
#include "sync/www_manager.h"
#include "ui/presets/Presets.h"
#include "gameplay/garage/GarageController.h"

namespace DH {

namespace {

using GS = CoreData::GameState;
// The states are joined with bitwise OR into one mask for IsGameStateOneOfThese, so the test
// relies on GameState values that do not share bits. A new state that belongs to a race has to be
// added here, or a download could start during it.
constexpr int kRaceStates = static_cast<int>(GS::carBuild) | static_cast<int>(GS::startGame) |
                            static_cast<int>(GS::gameRuning) | static_cast<int>(GS::pause) |
                            static_cast<int>(GS::pilotDown) | static_cast<int>(GS::fuelEmpty) |
                            static_cast<int>(GS::restart) | static_cast<int>(GS::restartFromCheckpoint) |
                            static_cast<int>(GS::criticalAltitude) | static_cast<int>(GS::finish) |
                            static_cast<int>(GS::returnToGame) | static_cast<int>(GS::timeIsOwer);

// Builds a new list on each call, so the two price lists of a part never share storage with each
// other or with the packet. An empty input gives an empty list, not a null pointer.
std::shared_ptr<std::vector<CurrencyItem>> converted(const std::vector<ConfigDataPacket::CurrencyConfigItem>& items) {
  auto list = std::make_shared<std::vector<CurrencyItem>>();
  list->reserve(items.size());
  for (const auto& i : items) list->push_back(i.ToCurrencyItem());
  return list;
}

// Walks the text one character at a time: the lead byte tells how many continuation bytes must
// follow, and each of those must have the form 10xxxxxx. An empty text passes.
bool isUtf8(const std::string& s) {
  std::size_t i = 0;
  const std::size_t n = s.size();
  while (i < n) {
    const auto c = static_cast<unsigned char>(s[i]);
    int extra = 0;
    if (c < 0x80) {
      ++i;
      continue;
    } else if ((c & 0xE0) == 0xC0 && c >= 0xC2) {
      // Lead bytes 0xC0 and 0xC1 are kept out of this branch because they could only encode
      // characters that fit in one byte.
      extra = 1;
    } else if ((c & 0xF0) == 0xE0) {
      extra = 2;
    } else if ((c & 0xF8) == 0xF0 && c <= 0xF4) {
      extra = 3;
    } else {
      // Reached by a continuation byte standing where a lead byte should be (0x80 to 0xBF), by
      // 0xC0 and 0xC1, and by 0xF5 and above.
      return false;
    }
    // The last continuation byte sits at i + extra, so that index must lie inside the text. With n
    // = 3, i = 1 and a three-byte lead, 1 + 2 >= 3 refuses the cut-off character before the loop
    // reads past the end.
    if (i + extra >= n) return false;
    for (int k = 1; k <= extra; ++k)
      if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return false;
    i += extra + 1;
  }
  return true;
}

}  // namespace

std::string CoreDataConfigLoader::ConfigLink() { return GetSettings().staticServer + CONFIG_FILE_NAME; }

// --- scrambling ------------------------------------------------------------------------------
std::string CoreDataConfigLoader::Unscramble(const std::vector<std::uint8_t>& bytes, std::uint64_t key) {
  std::string text = CryptUtils::DecryptString(bytes, key);
  // A file scrambled with another key (or not at all) reads back as bytes that are no text.
  if (!isUtf8(text)) throw std::runtime_error("the file is not a text scrambled with the configuration key");
  return text;
}

// Writes the text through a CryptStream in Crypt mode onto a memory stream and returns what
// arrived there. Unscramble needs the same key to get the text back.
std::vector<std::uint8_t> CoreDataConfigLoader::Scramble(const std::string& text, std::uint64_t key) {
  MemoryStream out;
  CryptStream crypt(out, CryptStream::CryptMode::Crypt, key);
  std::vector<std::uint8_t> bytes(text.begin(), text.end());
  crypt.Write(bytes, 0, static_cast<int>(bytes.size()));
  return out.ToArray();
}

// --- gates and download ----------------------------------------------------------------------
bool CoreDataConfigLoader::LoadParametrs() {
  // Applying a configuration changes prices, gravity and rewards, so none is fetched in a race
  // state. Clearing the flag keeps an earlier load from blocking the first call after the race.
  if (CoreData::IsGameStateOneOfThese(kRaceStates)) {
    configWasLoaded_() = false;
    return false;
  }
  if (Engine::Prefs::HasKey(SessionCountKey)) {
    const int session = Engine::Prefs::GetInt(SessionCountKey, 0);
    // The counter starts at 0 in a new context. A stored count of 5 therefore passes the first
    // time and is refused on the next call with 5; a stored count of 0 is refused at once. Without
    // the stored key this gate is passed over and the loaded flag alone decides.
    if (session == currentSessionCounter_()) {
      configWasLoaded_() = false;
      return false;
    }
    // Recorded before the request goes out, so the session counts as used whether the download
    // later succeeds or fails.
    currentSessionCounter_() = session;
  }
  if (configWasLoaded_()) return false;
  if (requestStarter()) {
    // The replacement is asked first and the event raised after it accepts, so a refusal leaves
    // listeners without a start that has no end.
    if (!requestStarter()()) return false;
    LoadingStarted().Raise();
    return true;
  }
  // Raised before sendRequest because that call can fail on the spot and raise LoadingCompleted
  // itself; listeners would otherwise see the end before the start.
  LoadingStarted().Raise();
  sendRequest();
  return true;
}

void CoreDataConfigLoader::sendRequest() {
  WWWManager* manager = WWWManager::Instance();
  WWWPost* post = manager ? manager->NewPOSTRequest(ConfigLink()) : nullptr;
  // Covers both a missing manager and a manager that gives no request. Going through onError still
  // raises LoadingCompleted, which closes the LoadingStarted already raised.
  if (!post) {
    onError("no request object");
    return;
  }
  // The download's two handlers end together once either has fired, so a request object that
  // is used again later never calls into this download; they end with the request object too.
  struct Download {
    Engine::Subscription reply, error;
    void End() {
      reply.reset();
      error.reset();
    }
  };
  // Both handlers capture this shared record, and the record holds their subscriptions, so it
  // stays alive after sendRequest returns. End breaks that circle.
  auto d = std::make_shared<Download>();
  d->reply = post->WWWResponse.Subscribe([d](WWWPost*, Engine::WebRequest& www, const WWWPost::SpecialData&) {
    // The handlers are dropped before the reply is processed, so whatever the listeners of
    // LoadingCompleted do, including a new download, finds this one already closed.
    d->End();
    onReply(www.bytes());
  });
  d->error = post->WWWResponseWithError.Subscribe([d](WWWPost*, Engine::WebRequest& www, const WWWPost::SpecialData&) {
    d->End();
    onError(www.error());
  });
}

// Handles an arrived reply, whether usable or not. Each refusal is logged and leaves `applied`
// false, and control still reaches the common ending, so LoadingCompleted follows in those cases
// too.
void CoreDataConfigLoader::onReply(const std::vector<std::uint8_t>& bytes) {
  bool applied = false;
  // Checked before unscrambling, so an oversized reply costs no further work. The limit itself is
  // allowed: with the default, 1048576 bytes pass and 1048577 are refused.
  if (bytes.size() > GetSettings().maxConfigBytes) {
    Engine::Log::Error("CoreDataConfigLoader.wwwResponseCallback : Config refused; " + std::to_string(bytes.size()) +
                       " bytes is over the limit of " + std::to_string(GetSettings().maxConfigBytes));
  } else {
    std::string text;
    bool readable = true;
    try {
      text = Unscramble(bytes, CryptUtils::ServerFileKey());
    } catch (const std::exception& e) {
      readable = false;
      Engine::Log::Error(std::string("CoreDataConfigLoader.wwwResponseCallback : Config refused; ") + e.what());
    }
    // Passes forceLoad as false, so a file whose hash was already recorded reports false to the
    // listeners even though the download went well.
    if (readable) applied = StartParsingConfig(text, false);
  }
  // Set for a refused file as well, since the flag means that a reply came, not that it was
  // applied. It is set before the event so that listeners read the new state.
  configWasLoaded_() = true;
  LoadingCompleted().Raise(applied);
  // The 120-second alarm is started after a reply only; onError sets none.
  GlobalTimeCounter::AddNewAlarm(CanLoadedNewConfigAlarm, CAN_LOAD_NEW_CONFIG_SECONDS, false);
}

// Leaves the flag clear so that it does not block another attempt; the race and session gates of
// LoadParametrs still apply to that attempt.
void CoreDataConfigLoader::onError(const std::string& error) {
  configWasLoaded_() = false;
  LoadingCompleted().Raise(false);
  Engine::Log::Warning("CoreDataConfigLoader.wwwResponseErrorCallback : Error when downloading config; " + error);
}

// --- parse, decide, store, apply -------------------------------------------------------------
void CoreDataConfigLoader::SaveKestranoParam(const std::string& configJson) {
  Engine::Prefs::SetString(KestranoJsonParam, configJson);
}

bool CoreDataConfigLoader::StartParsingConfig(const std::string& configJson, bool forceLoad) {
  // Repeats the size test of onReply because the stored copy and direct callers reach this method
  // without passing through there. Here it measures the unscrambled text.
  if (configJson.size() > GetSettings().maxConfigBytes) {
    Engine::Log::Error("CoreDataConfigLoader.startParsingConfig : Config refused; " +
                       std::to_string(configJson.size()) + " bytes is over the limit of " +
                       std::to_string(GetSettings().maxConfigBytes));
    return false;
  }
  std::optional<ConfigDataPacket> packet;
  try {
    // Reading can fail in three ways: a ConfigError that may name a section, another exception, or
    // an empty result. All three return before anything is stored, so the preferences keep the
    // last text that could be read.
    packet = ConfigDataPacket::Parse(configJson);
  } catch (const ConfigError& e) {
    const std::string where = e.section().empty() ? "" : "section " + e.section() + " ; ";
    Engine::Log::Error("CoreDataConfigLoader.startParsingConfig : Config refused; " + where + e.what());
    return false;
  } catch (const std::exception& e) {
    Engine::Log::Error(std::string("CoreDataConfigLoader.startParsingConfig : Config refused; ") + e.what());
    return false;
  }
  if (!packet) {
    Engine::Log::Warning("CoreDataConfigLoader.startParsingConfig : Error parsing config <" + configJson + ">");
    return false;
  }
  // A text that reads is kept and counts as the last configuration, as every start applies it
  // again; a section that cannot be applied whole is skipped alone, here and at every start.
  SaveKestranoParam(configJson);
  // A packet without a hash skips the comparison and is applied each time, leaving the recorded
  // hash as it was.
  if (!packet->hash.empty()) {
    // The text has already been saved at this point, so a changed text under an unchanged hash is
    // not applied now but is what ApplyStoredConfig will use.
    if (!forceLoad && packet->hash == Engine::Prefs::GetString(OldConfHash)) return false;
    // Recorded before the sections are applied. If some are refused, a later unforced call with
    // the same hash stops at the line above; a forced call tries them again.
    Engine::Prefs::SetString(OldConfHash, packet->hash);
  }
  std::vector<ConfigError> refused;
  try {
    refused = ApplyPacket(*packet);
  } catch (const std::exception& e) {
    // Only a listener of a changed value can throw here; the checks leave nothing else.
    Engine::Log::Error(std::string("CoreDataConfigLoader.startParsingConfig : ") + e.what());
    return false;
  }
  for (const auto& e : refused)
    Engine::Log::Error("CoreDataConfigLoader.startParsingConfig : Config section refused; section " + e.section() +
                       " ; " + e.what());
  // One refused section makes the result false even though the accepted sections are now in force,
  // so false does not mean that nothing changed.
  return refused.empty();
}

// Forces the load because the stored text normally carries the hash that was recorded with it;
// without the force the comparison would stop it and the tables would stay at their built-in
// values.
bool CoreDataConfigLoader::ApplyStoredConfig() {
  if (!Engine::Prefs::HasKey(KestranoJsonParam)) return false;
  return StartParsingConfig(Engine::Prefs::GetString(KestranoJsonParam), true);
}

namespace {
// A value the file gives replaces the one in force; one it leaves out (absent or null) keeps it.
template <class T, class U>
void keep(T& target, const std::optional<U>& given) {
  // The explicit cast lets the packet's type differ from the target's, for example a number read
  // from the file and an enum or a narrower number. It makes no range check of its own.
  if (given) target = static_cast<T>(*given);
}
}  // namespace

// Runs all checks first, then writes section by section. Sections with required values are guarded
// by `applies` and read those values without testing them, so a new required value also needs a
// matching check in ConfigDataPacket::Check. The later groups made of independent optional values
// rely on each value's own presence test.
std::vector<ConfigError> CoreDataConfigLoader::ApplyPacket(const ConfigDataPacket& p) {
  std::vector<ConfigError> refused = p.Check();
  // Compares by text, so the name given here must be spelled exactly as Check writes it into the
  // ConfigError; a mismatch would let a refused section through.
  auto applies = [&refused](const char* section) {
    for (const auto& e : refused)
      if (e.section() == section) return false;
    return true;
  };
  // Parts.
  if (applies("Parts"))
    for (const auto& c : p.Parts) {
      // The configuration tunes parts and never adds them: an unknown part type is logged and
      // skipped, and the rest of the section goes on.
      auto it = CoreDataShop::AllParts().find(c.partType);
      if (it == CoreDataShop::AllParts().end()) {
        LogDebug("CoreDataConfigLoader.applyPartsConfig : no part " + CoreDataShop::PartTypeName(c.partType));
        continue;
      }
      CoreDataShop::PartData& part = it->second;
      // Installs a new list instead of editing the old one, so code still holding the earlier
      // pointer keeps seeing the earlier properties.
      if (c.properties) part.AllPartsPropertiesInfo = std::make_shared<std::vector<PartPropertyInfo>>(*c.properties);
      keep(part.InShopPosition, c.inShopPosition);
      keep(part.PartOfEvent, c.partOfEvent);
      // Both price lists are dereferenced without a test, which requires that Check has refused a
      // Parts section where either is absent.
      part.CurrencyPrices = converted(*c.currencyPrices);
      part.UpgradeCurrencyPrices = converted(*c.upgradeCurrencyPrices);
    }
  // Equipment.
  if (applies("Equipments"))
    for (const auto& c : p.Equipments) {
      auto it = CoreDataShop::AllEquipComplect().find(c.id);
      // The table holds pointers, so an entry can exist and still be null; both cases are skipped.
      if (it == CoreDataShop::AllEquipComplect().end() || !it->second) {
        LogDebug("CoreDataConfigLoader.applyEquipmentConfig : no equipment " + c.equipmentName);
        continue;
      }
      it->second->CurrencyPrice = c.currencyPrice->ToCurrencyItem();
      keep(it->second->EquipmentOfEvent, c.equipmentOfEvent);
      keep(it->second->InShopPosition, c.inShopPosition);
    }
  // Planets.
  if (applies("Planets"))
    for (const auto& c : p.Planets) {
      auto it = CoreDataShop::AllLevelsInfo().find(c.levelName);
      // Skips an unknown level name without a log line, unlike parts and equipment.
      if (it == CoreDataShop::AllLevelsInfo().end() || !it->second) continue;
      LevelInfo& info = *it->second;
      info.AwardForFirstComplete = c.awardFirstComplete->ToCurrencyItem();
      info.AwardForComplete = c.awardOtherComplete->ToCurrencyItem();
      keep(info.ExcludeParts, c.excludeParts);
      keep(info.ExpCoeff, c.expCoeff);
      keep(info.GravityForce, c.gravity);
      keep(info.LevelPositionInMenu, c.position);
      keep(info.UserLevelUnlocked, c.userLevelUnlocked);
    }
  // Lottery.
  if (applies("Lottery")) {
    using MiniGame::LotteryPoolData;
    using MiniGame::LotteryPrize;
    const auto& l = p.Lottery;
    // The four lottery lists are independent: one that is left out keeps its table, while one that
    // is given replaces its table whole, so an empty list empties it.
    if (l.pools) {
      std::vector<MiniGame::LotteryPool> pools;
      pools.reserve(l.pools->size());
      for (const auto& c : *l.pools) {
        auto prizes = std::make_shared<std::vector<LotteryPrize>>();
        for (const auto& z : c.prizes) prizes->emplace_back(z.prizeRarity, z.count, z.prizeCategory);
        // Taken before the call below because `prizes` is moved there and must not be read in the
        // same argument list.
        const int count = static_cast<int>(prizes->size());
        pools.emplace_back(c.poolNumber, std::move(prizes), count);
      }
      // The pools are built aside and moved in together, so the old ones stay complete until the
      // new ones are ready.
      LotteryPoolData::LotteryPoolValues() = std::move(pools);
    }
    if (l.itemsRare) {
      LotteryPoolData::RarePrizes().clear();
      // Assignment by id means that a repeated id keeps the type given last.
      for (const auto& i : *l.itemsRare) LotteryPoolData::RarePrizes()[i.id] = i.type;
    }
    if (l.itemsCommon) {
      LotteryPoolData::CommonPrizes().clear();
      for (const auto& i : *l.itemsCommon) LotteryPoolData::CommonPrizes()[i.id] = i.type;
    }
    if (l.fakePrizeProb) {
      LotteryPoolData::FakePrizeProb().clear();
      for (const auto& f : *l.fakePrizeProb) LotteryPoolData::FakePrizeProb()[f.prize_id] = f.prob;
    }
  }
  // Experience: rewards first, then the table, which re-evaluates the level.
  if (p.Experience && applies("Experience")) {
    std::vector<int> steps;
    std::vector<CurrencyItem> rewards;
    // Filling both lists in one pass keeps them parallel: entry i of `steps` and entry i of
    // `rewards` come from the same record.
    for (const auto& e : *p.Experience) {
      steps.push_back(e.experienceToLevel);
      rewards.push_back(e.reward->ToCurrencyItem());
    }
    ExperienceManager::setRewardForLevel(rewards);
    ExperienceManager::setLevelsDestinations(steps);
  }
  // Garage slots.
  if (applies("Garage"))
    for (const auto& g : p.Garage) {
      // Takes just the amount; the currency named in the file is not used for slots. An id other
      // than 1, 2 or 3 changes nothing.
      if (g.id == 1) GarageController::GarageSlot1Price() = g.currencyPrice->count;
      else if (g.id == 2) GarageController::GarageSlot2Price() = g.currencyPrice->count;
      else if (g.id == 3) GarageController::GarageSlot3Price() = g.currencyPrice->count;
    }
  // Roulette.
  if (applies("Roulette")) {
    using MiniGame::Sectors;
    if (p.Roulette.sectors) {
      // Both lists are sized to COUNT_OF_SECTORS and the loop indexes that many records, so the
      // section must hold at least that many. Moving both in afterwards keeps probabilities and
      // values from the same file together.
      std::vector<float> probabilities(Sectors::COUNT_OF_SECTORS);
      std::vector<int> values(Sectors::COUNT_OF_SECTORS);
      for (int i = 0; i < Sectors::COUNT_OF_SECTORS; ++i) {
        probabilities[i] = (*p.Roulette.sectors)[i].prob;
        values[i] = (*p.Roulette.sectors)[i].reward;
      }
      Sectors::SectorProbabilities() = std::move(probabilities);
      Sectors::SectorValues() = std::move(values);
    }
    if (p.Roulette.spinHours) {
      // Replaces the whole schedule. Each hour becomes a local time on the fixed date 1 January
      // 2000, so 18 is stored as 2000-01-01 18:00:00 and just the time of day carries information.
      TimerPresets::SpinsTimes().clear();
      for (int h : *p.Roulette.spinHours)
        TimerPresets::SpinsTimes().emplace_back(2000, 1, 1, h, 0, 0, 0, Engine::DateTimeKind::Local);
    }
  }
  // Challenges.
  if (p.Challenges && applies("Challenges")) {
    ChallengeData& moon = CoreData::GameModes::Moon().ChallengeData();
    // Hands over one zero per configured tier before the loop sets them one by one. Three records
    // start as {0, 0, 0}, so levels from an earlier configuration do not linger in a tier that no
    // record names.
    GameModeChallenges::setLevelToUnlockTier(std::vector<int>(p.Challenges->size(), 0));
    for (const auto& c : *p.Challenges) {
      GameModeChallenges::SetLevelToUnlockTier(c.tierNumber, c.userLevelUnlocked);
      moon.SetRewardOfTier(c.tierNumber, c.reward->count);
    }
  }
  // Crystal offers.
  if (p.MoneyIAP && applies("MoneyIAP")) {
    using PT = CoreDataShop::PurchaseType;
    const auto& m = *p.MoneyIAP;
    // Pairs each offer with a pointer to its optional amount inside the packet, which avoids
    // copies and is valid because `p` outlives the loop. The loop dereferences all five, so the
    // section needs every one of them.
    const std::pair<PT, const std::optional<ConfigDataPacket::CurrencyConfigItem>*> offers[] = {
        {PT::CRYSTAL_PACK, &m.crystals1}, {PT::CRYSTAL_SACK, &m.crystals2}, {PT::CRYSTAL_BAG, &m.crystals3},
        {PT::CRYSTAL_TRUCK, &m.crystals4}, {PT::CRYSTAL_MOUNTAIN, &m.crystals5}};
    // The offer configuration's bonus stays on top of the configured amounts.
    for (const auto& [type, item] : offers) CoreDataShop::SetConfiguredGameCurrency(type, (*item)->ToCurrencyItem());
    // The file's number is moved by 35 to reach the PurchaseType value: 2 becomes 37. Renumbering
    // that enum would make this line pick another pack.
    if (m.mostPopularIAP) CoreDataShop::MostPopularCointPack() = static_cast<PT>(*m.mostPopularIAP + 35);
  }
  // Advertising; the networks by their numbers 1 to 3.
  {
    const auto& a = p.Advertising;
    keep(CoreDataSocial::AdBeforeStartsIteration(), a.ad_before_starts);
    keep(CoreDataSocial::AdBeforeHours(), a.ad_before_hours);
    keep(CoreDataSocial::AdTimer(), a.ad_timer);
    keep(CoreDataSocial::AdWarmup(), a.ad_warmup);
    // Index and network number are the same here, so slot 0 of these tables is not written.
    keep(CoreDataSocial::AdNetworkEnabled()[1], a.ad_net1_enabled);
    keep(CoreDataSocial::AdNetworkEnabled()[2], a.ad_net2_enabled);
    keep(CoreDataSocial::AdNetworkEnabled()[3], a.ad_net3_enabled);
    keep(CoreDataSocial::AdNetworkInterstitialEnabled()[1], a.ad_net1_interstitial_enabled);
    keep(CoreDataSocial::AdNetworkInterstitialEnabled()[2], a.ad_net2_interstitial_enabled);
    keep(CoreDataSocial::AdNetworkInterstitialEnabled()[3], a.ad_net3_interstitial_enabled);
    keep(CoreDataSocial::AdNetworkRewardedEnabled()[1], a.ad_net1_rewarded_enabled);
    keep(CoreDataSocial::AdNetworkRewardedEnabled()[2], a.ad_net2_rewarded_enabled);
    keep(CoreDataSocial::AdNetworkRewardedEnabled()[3], a.ad_net3_rewarded_enabled);
    keep(CoreDataSocial::AdNetworkWeight()[1], a.ad_mediate_net1_ratio);
    keep(CoreDataSocial::AdNetworkWeight()[2], a.ad_mediate_net2_ratio);
    keep(CoreDataSocial::AdNetworkWeight()[3], a.ad_mediate_net3_ratio);
    keep(CoreDataSocial::AdOfferWhen(), a.ad_offer_when);
  }
  // In-game coefficients, in this order.
  {
    const auto& c = p.IngameCoeff;
    keep(CoreDataSocial::GameCoinsRewardvideoCoef(), c.game_coins_rewardvideo_coef);
    keep(CoreDataShop::CountOfCoinsPerTime(), c.game_airtime_bonus);
    keep(CoreData::GAME_COINS_FOR_VIDEO(), c.game_coins_for_video);
    keep(CoreData::GAME_COINS_FOR_VIDEO_ADD(), c.game_coins_for_videoadd);
    keep(CoreData::GAME_COINS_FOR_VIDEO_CAP(), c.game_coins_for_videocap);
    keep(CoreDataShop::CoinsInDropBox(), c.game_coins_in_box);
    keep(CoreDataLoader::coinsStartingBalance(), c.game_coins_starting_balance);
    keep(CoreData::COINS_XP_COEF(), c.game_coins_xp_coef);
    keep(CoreData::REFUEL_COEF(), c.game_refuel_coef);
    keep(CoreData::CRYSTAL_COINS_COEF(), c.game_crystal_coins_coef);
    keep(MiniGame::MiniGames::MaxCountOfSpins(), c.game_roulette_max_free_spins);
    keep(CoreData::RATE_ME_COUNT(), c.game_runs_before_rateme_dialog);
    keep(ChallengeData::CHALLANGE_XP_COEF(), c.game_challenge_xp_coef);
  }
  // In-game switches; the recording switch stays off whatever the file says.
  {
    const auto& s = p.IngameParam;
    // These switches are changed through setter functions, so they test for presence themselves
    // instead of using `keep`, which needs a reference to assign to.
    if (s.lottery_enabled) CoreDataOptions::setLotteryEnabled(*s.lottery_enabled);
    CoreDataOptions::setVideoRecordingFlag(false);
    if (s.noads_text_enabled) CoreDataOptions::setNoADSTextEnabled(*s.noads_text_enabled);
    if (s.sync_enabled_android) SyncManager::setIsSyncEnabled(*s.sync_enabled_android);
    keep(GameModeTournament::IsEnable(), s.tournament_enable_android);
  }
  // Daily challenge.
  {
    const auto& d = p.DailyChallange;
    keep(ChallengeData::DC_XP_COEF(), d.dc_xp_coef);
    keep(ChallengeData::REWARD_DAILY_CHALLENGE_CRYSTALS(), d.dc_reward);
    keep(ChallengeData::LIFE_PRICEADD(), d.dc_life_priceadd);
    keep(ChallengeData::LIFE_PRICE(), d.dc_life_price);
    // Set on the Moon mode's own ChallengeData object, unlike the surrounding values, which are
    // reached through the class.
    if (d.dc_maxlives) CoreData::GameModes::Moon().ChallengeData().setMaxAttempts(*d.dc_maxlives);
    keep(TimerPresets::Life_spawntime(), d.dc_life_spawntime_seconds);
  }
  return refused;
}

// Has to run before the profile loader uses these two hooks. The loader must fill the content
// tables before applying the stored configuration, since loading refills the tables and would wipe
// out the tuned values. The result of ApplyStoredConfig is dropped, so having no stored copy is
// not an error at start.
void CoreDataConfigLoader::InstallLoaderHooks() {
  CoreDataLoader::applyStoredConfiguration() = [] { ApplyStoredConfig(); };
  CoreDataLoader::loadContentTables() = [] { CoreDataAssetLoader::LoadAll(); };
}

}  // namespace DH
