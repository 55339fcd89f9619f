/*
 * Gives one shared spelling to the texts under which the profile and its neighbours store values
 * and to the names handed to the time service. The constants are plain C strings with no logic: a
 * whole key is used as it stands, while a prefix constant needs its tail appended by the caller,
 * after turning one side into a std::string because two C strings cannot be added. The value, not
 * the identifier, is what reaches the store, so a constant can be renamed freely, but changing its
 * text leaves values already saved under the old text unread.
 */
#pragma once
// The names of the stored settings keys (and of the time service's alarms and stopwatches that
// the profile uses). A key written as a prefix is followed by an id, a part type or a name.
namespace DH::PrefsPresets {

// Version stamp, levels and counters.
inline constexpr const char* GameVersion = "GVer";
inline constexpr const char* AllLevels = "AllLevels";
inline constexpr const char* LevelPrefix = "Level_";
inline constexpr const char* RecordTimePointsPrefix = "RecordTimePoints_";
// The stored text starts with a small letter although the identifier does not. Case differs from
// key to key in this list, so use the constant and do not retype the text from its identifier.
inline constexpr const char* CountOfRacing = "countOfRacing";
inline constexpr const char* CountOfClosingRateMeSplash = "countOfClosingRateMeSplash";
inline constexpr const char* TotalCountOfRace = "totalCountOfRace";
inline constexpr const char* CountOfStartingGame = "countOfStartingGame";
inline constexpr const char* FirstLaunchDate = "FirstLaunchDate";
inline constexpr const char* SeqLocationFinish = "seqLocationFinish";
inline constexpr const char* SeqiAP = "SeqiAP";
inline constexpr const char* MoneyiAP = "MoneyiAP";
// The number belongs to the text here: this and the next constant are two whole keys, not a prefix
// with an id.
inline constexpr const char* SplashTutorial1 = "splashTutorial_1";
inline constexpr const char* SplashTutorial2 = "splashTutorial_2";
inline constexpr const char* InstallDataTime = "InstallDataTime";

// Profile areas.
inline constexpr const char* Coins = "Coins";
// The part families stay apart because their texts begin differently: "PropPart_" and
// "IsPartViewed_" contain "Part" but do not start with "Part_", so the same tail gives a different
// key in each family.
inline constexpr const char* PartPrefix = "Part_";
// The tail is the part type, the same number that PartsProfileArea::SaveProperty receives.
inline constexpr const char* PropPartPrefix = "PropPart_";
inline constexpr const char* IsPartViewedPrefix = "IsPartViewed_";
inline constexpr const char* SoundEffect = "SoundEffect";
inline constexpr const char* SoundMusic = "SoundMusic";
inline constexpr const char* PurchasedEquipment = "PurchasedEquipment";
inline constexpr const char* UseEquipment = "UseEquipment";
inline constexpr const char* IsEquipmentViewedPrefix = "IsEquipmentViewed_";
// A whole key that is also the beginning of the slot keys below. Look it up by its exact text; a
// search by prefix with it would match the "ConstructionZoneSlot" keys as well.
inline constexpr const char* ConstructionZone = "ConstructionZone";
// No separator ends this prefix, so the tail follows the last letter directly: a tail of 1 gives
// "ConstructionZoneSlot1", not "ConstructionZoneSlot_1".
inline constexpr const char* ConstructionZoneSlotPrefix = "ConstructionZoneSlot";
inline constexpr const char* MoonChallengeLevelsStatus = "MoonChallengeLevelsStatus";
inline constexpr const char* MoonAttempts = "MoonAttempts";
inline constexpr const char* TodayLiveBoughtCount = "TodayLiveBoughtCount";
inline constexpr const char* DailyTotalCountOfTry = "DailyTotalCountOfTry";
inline constexpr const char* DailyIndex = "DailyIndex";
// This text has an underscore after the year, while others such as "Xmas2016Attempts" have none,
// so "Xmas2016_" does not cover the whole group of Xmas keys.
inline constexpr const char* Xmas2016LevelsStatus = "Xmas2016_LevelsStatus";
inline constexpr const char* TourneyAttempts = "TourneyAttempts";
// A whole key, unlike the two prefixes after it. The underscore in "SpecialEvent_" matters:
// without it the prefix would also match this key and the "SpecialEventLastJoinDate_" keys.
inline constexpr const char* SpecialEvents = "SpecialEvents";
inline constexpr const char* SpecialEventPrefix = "SpecialEvent_";
inline constexpr const char* SpecialEventLastJoinDatePrefix = "SpecialEventLastJoinDate_";
// Trophies and their tasks are numbered apart: id 12 gives "Trophy_12" here and "TrophyTask_12"
// with the next prefix, so equal ids do not overwrite each other.
inline constexpr const char* TrophyPrefix = "Trophy_";
inline constexpr const char* TrophyTaskPrefix = "TrophyTask_";
inline constexpr const char* TrophiesNotShowedYet = "TrophiesNotShowedYet";
// Has the same text as GameStopwatchName near the end, but stands for the stored key, while that
// one is the name given to the time service. Keep the two uses apart even though the strings
// compare equal.
inline constexpr const char* GameStopwatch = "GameStopwatch";
inline constexpr const char* ConstructedRovers = "ConstructedRovers";
inline constexpr const char* CurrentTimeState = "currentTimeState";
inline constexpr const char* LocalTimeWasValid = "LocalTimeWasValid";

// Integrity data and the stored configuration copy.
inline constexpr const char* ExtVer = "ExtVer";
inline constexpr const char* GameName = "GameName";
inline constexpr const char* KestranoJsonParam = "kestranoJsonParam";
inline constexpr const char* OldConfHash = "OldConfHash";

// Other owners' keys.
inline constexpr const char* AllAlarms = "AllAlarms";
inline constexpr const char* AllTimers = "AllTimers";
// The dot is an ordinary character of the key, as it is in "Analytics.sessionCount" further down.
inline constexpr const char* ApplicationUptime = "Globaltime.ApplicationUptime";
inline constexpr const char* AndroidIntVer = "AndroidIntVer";
inline constexpr const char* ActiveSpecialEventNames = "ActiveSpecialEventNames";
inline constexpr const char* SpinsRemains = "SpinsRemains";
inline constexpr const char* AdOfferWhenIterator = "AdOfferWhenIterator";
inline constexpr const char* BigFootOfferIterator = "BigFootOfferIterator";
inline constexpr const char* OldTournamentSeed = "OldTournamentSeed";
inline constexpr const char* OldTournamentRecord = "OldTournamentRecord";
inline constexpr const char* StarterPackAvailable = "StarterPackAvailable";
inline constexpr const char* StarterPackComplete = "StarterPackComplete";
// Another prefix without a separator, so the tail is joined directly to the last letter.
inline constexpr const char* GarageSlotStatePrefix = "GarageSlotState";
inline constexpr const char* FirstRover = "FirstRover";
inline constexpr const char* Xmas2016Attempts = "Xmas2016Attempts";
inline constexpr const char* Xmas2016LastLevels = "Xmas2016LastLevels";
inline constexpr const char* Xmas2016LastFreeTokens = "Xmas2016_LastFreeTokens";
inline constexpr const char* CurrencyPrefix = "Currency_";
inline constexpr const char* AllCoupons = "AllCoupons";
inline constexpr const char* IsTutorialBuyNewDetail = "IsTutorialBuyNewDetail";
inline constexpr const char* LikedOnFacebook = "likedOnFacebook";
inline constexpr const char* Xmas2016EventOffer = "Xmas2016EventOffer";
inline constexpr const char* Xmas2016HasFreeTokens = "Xmas2016_HasFreeTokens";
inline constexpr const char* MoonTry = "MoonTry";
inline constexpr const char* TierWasUnlockedPrefix = "TierWasUnlocked_";
inline constexpr const char* CountOfFinishOfDaily = "CountOfFinishOfDaily";
inline constexpr const char* DailyChallengeRandomIndex = "DailyChallengeRandomIndex";
inline constexpr const char* DailyChallengePreloadIndex = "DailyChallengePreloadIndex";
// Both this key and "ExperienceTotal" are whole keys; a search by prefix with this text would
// return the longer ones too.
inline constexpr const char* Experience = "Experience";
inline constexpr const char* ExperienceTotal = "ExperienceTotal";
inline constexpr const char* ExperienceCalculated = "ExperienceCalculated";
// A single value, not a level record: without the underscore it does not begin with "Level_", so
// LevelIdsInStore does not ask for it.
inline constexpr const char* Level = "Level";
inline constexpr const char* SplashLevelUpPrevLevel = "SplashLevelUpPrevLevel";
inline constexpr const char* SomeTrophyTaskCompleted = "SomeTrophyTaskCompleted";
inline constexpr const char* Xmas2016Gift = "Xmas2016Gift";
inline constexpr const char* Xmas2016NumberOfOpenedBox = "Xmas2016NumberOfOpenedBox";
inline constexpr const char* Xmas2016Pull = "Xmas2016Pull";
inline constexpr const char* Xmas2016XmasEvenetMenuWatchAdsBtn = "Xmas2016_XmasEvenetMenu_WatchAdsBtn";
inline constexpr const char* RouletteCurrentSectorIndex = "RouletteCurrentSectorIndex";
inline constexpr const char* RouletteCurrentSectorType = "RouletteCurrentSectorType";
inline constexpr const char* RouletteTarget = "RouletteTarget";
inline constexpr const char* RouletteCoins = "RouletteCoins";
inline constexpr const char* RouletteCrystal = "RouletteCrystal";
inline constexpr const char* PrevTimeSpin = "PrevTimeSpin";
inline constexpr const char* PrevTimeOffsetSpin = "PrevTimeOffsetSpin";
inline constexpr const char* WereGivenSpin = "WereGivenSpin";
// The spelling "Wathes" is part of the stored key; correcting it in the text would make the count
// start afresh under a new key.
inline constexpr const char* AdWathesForSpinRemains = "AdWathesForSpinRemains";
inline constexpr const char* LotteryCurrentPoolIndex = "LotteryCurrentPoolIndex";
// The tail follows "Pool" with nothing between them, so 2 gives "LotteryPrizesStatusOfPool2".
inline constexpr const char* LotteryPrizesStatusOfPoolPrefix = "LotteryPrizesStatusOfPool";
inline constexpr const char* LotteryNextPrizeToOpenIndex = "LotteryNextPrizeToOpenIndex ";  // the blank is part of it
inline constexpr const char* LotteryOpenedCellInd = "LotteryOpenedCellInd";
inline constexpr const char* LotteryGeneratedPrizes = "LotteryGeneratedPrizes";
inline constexpr const char* LotteryGift = "LotteryGift";
inline constexpr const char* LotteryGameStarted = "LotteryGameStarted";
inline constexpr const char* LotteryMenuRealPrizeIndex = "LotteryMenuRealPrizeIndex";
inline constexpr const char* LotteryPoolRealPrizeIndex = "LotteryPoolRealPrizeIndex";
inline constexpr const char* LastSyncID = "lastSyncID";
inline constexpr const char* LastSyncData = "lastSyncData";
inline constexpr const char* AllGCUserID = "AllGCUserID";
inline constexpr const char* OldGCUserID = "OldGCUserID";
inline constexpr const char* GCUserDataByPrefix = "GCUserDataBy_";
inline constexpr const char* TournamentTodaySeed = "TournamentTodaySeed";
inline constexpr const char* AdvertisingId = "AdvertisingId";
inline constexpr const char* IsSyncEnabled = "isSyncEnabled";
inline constexpr const char* NotificationIds = "NotificationIds";
inline constexpr const char* PrivacyPolicy = "PrivacyPolicy";
inline constexpr const char* SignaturePublicKeyUrl = "SignaturePublicKeyUrl";
inline constexpr const char* SignatureSignatureBase64 = "SignatureSignatureBase64";
inline constexpr const char* SignatureSaltBase64 = "SignatureSaltBase64";
inline constexpr const char* SignatureTimestamp = "SignatureTimestamp";
inline constexpr const char* BlockAd = "BlockAd";
// Set for good once the player has taken the stop-ads offer: no interstitial is shown after it.
inline constexpr const char* AdsRemoved = "AdsRemoved";
inline constexpr const char* BigfootOfferInCurrentSession = "BigfootOfferInCurrentSession";
inline constexpr const char* DailyChallengeOfferInCurrentSession = "DailyChallengeOfferInCurrentSession";
inline constexpr const char* DevNextSpinKey = "DevNextSpinKey";
inline constexpr const char* LogDebugInfo = "LogDebugInfo";
inline constexpr const char* AnalyticsSessionCount = "Analytics.sessionCount";

// Names of the time service's alarms, timers and stopwatches that are no stored keys.
inline constexpr const char* GameStopwatchName = "GameStopwatch";
inline constexpr const char* NewDayAlarm = "NewDayAlarm";
inline constexpr const char* DailyChallengeTimer = "DailyChallengeTimer";
// The timer is found by this exact text, "Intex" included, so whoever starts it and whoever asks
// for it should both go through the constant.
inline constexpr const char* DailyChallengeChangeIntexTimer = "DailyChallengeChangeIntexTimer";
inline constexpr const char* TournamentLeftTime = "TournamentLeftTime";
inline constexpr const char* StarterPackAlarm = "starterPackAlarm";

}  // namespace DH::PrefsPresets
