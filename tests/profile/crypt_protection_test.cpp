/*
 * Pins down the hashing, scrambling and masking helpers on fixed inputs, then the integrity check
 * that pairs a stored value with a companion entry holding its hash. The helper tests run without
 * a fixture, while the integrity tests use the game fixture because they work on shared
 * preferences and the device identifier. In those, the order of calls is the point: the first
 * CheckData on a store switches protection on, and after that a stored value passes once
 * WriteCheckData has recorded the same text for it.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "core/profile/CoreDataProtection.h"
#include "core/profile/CryptStream.h"
#include "core/profile/SerializableDictionary.h"
#include "core/profile/TextUnits.h"
#include "economy/data/PartData.h"
#include "sync/CoreDataSync.h"
#include "platform/device.h"
#include "platform/log.h"
#include "platform/prefs.h"
#include "tests/support/GameFixture.h"

namespace DH {
namespace {

using Engine::LogLevel;
using Engine::Prefs;

// The inputs come from the MD5 test suite in RFC 1321. The last is 80 characters long, so its
// digest takes more than one 64-byte block.
TEST(CryptUtilityMd5, KnownVectors) {
  const std::pair<const char*, const char*> cases[] = {
      {"", "d41d8cd98f00b204e9800998ecf8427e"},
      {"a", "0cc175b9c0f1b6a831c399e269772661"},
      {"abc", "900150983cd24fb0d6963f7d28e17f72"},
      {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
      {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
      {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
       "57edf4a22be3c955ac49da2e2107b67a"},
  };
  for (auto& [in, want] : cases) EXPECT_EQ(CryptUtility::Md5Sum(in), want) << in;
  // The UTF-8 bytes are hashed: U+00E9 is C3 A9.
  EXPECT_EQ(CryptUtility::Md5Sum("\xC3\xA9"), CryptUtility::Md5Sum(std::string("\xC3\xA9", 2)));
  // A digest is 16 bytes, written as two hex digits each.
  EXPECT_EQ(CryptUtility::Md5Sum("\xC3\xA9").size(), 32u);
}

// The bytes are collected while the CryptStream is still alive, so this relies on Write passing
// them on at once and not holding them back until destruction.
std::vector<std::uint8_t> Scramble(const std::vector<std::uint8_t>& plain, std::uint64_t key) {
  MemoryStream out;
  CryptStream crypt(out, CryptStream::CryptMode::Crypt, key);
  crypt.Write(plain, 0, static_cast<int>(plain.size()));
  return out.ToArray();
}

TEST(CryptStreamTest, ScrambleReadsBackAndRepeatsEvery256Bytes) {
  std::vector<std::uint8_t> plain(300);
  for (std::size_t i = 0; i < plain.size(); ++i) plain[i] = static_cast<std::uint8_t>(i * 7 % 251);
  // Positions 5 and 261 are 256 apart. The fill pattern alone would give them 35 and 70, so they
  // are set equal here to let the scrambled bytes be compared for the repeat.
  plain[5] = plain[261] = 0x41;
  const auto scrambled = Scramble(plain, 0x5a17c3e9);
  ASSERT_EQ(scrambled.size(), 300u);
  EXPECT_NE(scrambled, plain);
  EXPECT_EQ(scrambled[5], scrambled[261]);

  MemoryStream in(scrambled);
  CryptStream crypt(in, CryptStream::CryptMode::Decrypt, 0x5a17c3e9);
  EXPECT_TRUE(crypt.CanRead());
  EXPECT_FALSE(crypt.CanWrite());
  // The buffer is larger than the data and filled with a marker value, so the read has to report
  // 300 and not the 400 asked for. It is then cut to 300 before the comparison.
  std::vector<std::uint8_t> back(400, 0xEE);
  EXPECT_EQ(crypt.Read(back, 0, 400), 300);  // lowered to what is left
  back.resize(300);
  EXPECT_EQ(back, plain);
  // Reading at the end returns 0 and doesn't throw.
  EXPECT_EQ(crypt.Read(back, 0, 10), 0);

  // Another key reads other bytes.
  MemoryStream in2(scrambled);
  CryptStream wrong(in2, CryptStream::CryptMode::Decrypt, 0x12345678);
  std::vector<std::uint8_t> other(300);
  wrong.Read(other, 0, 300);
  EXPECT_NE(other, plain);
}

TEST(CryptStreamTest, BadBufferRangesThrowInsteadOfWritingOutside) {
  // The source holds ten bytes, more than any read here asks for, so the exceptions come from the
  // buffer range and not from a lack of data.
  MemoryStream in(std::vector<std::uint8_t>(10, 1));
  CryptStream crypt(in, CryptStream::CryptMode::Decrypt, 1);
  std::vector<std::uint8_t> buf(4);
  // Offset 2 plus count 3 ends at 5 in a buffer of 4. The next call tries a negative offset, and
  // the write below asks for 5 bytes out of 4.
  EXPECT_THROW(crypt.Read(buf, 2, 3), std::out_of_range);
  EXPECT_THROW(crypt.Read(buf, -1, 1), std::out_of_range);
  MemoryStream out;
  CryptStream w(out, CryptStream::CryptMode::Crypt, 1);
  EXPECT_THROW(w.Write(buf, 0, 5), std::out_of_range);
}

TEST(CryptUtilsTest, DecryptStringDropsByteOrderMarkAndCutFilesReadShorter) {
  // The text starts with the three bytes of the UTF-8 byte order mark, which is why the expected
  // results start at position 3.
  const std::string text = "\xEF\xBB\xBF{\"game_coins\":125,\"name\":\"D\xC3\xBCne\"}";
  const auto scrambled = Scramble(std::vector<std::uint8_t>(text.begin(), text.end()), CryptUtils::kDefaultServerFileKey);
  EXPECT_EQ(CryptUtils::DecryptString(scrambled, CryptUtils::kDefaultServerFileKey), text.substr(3));
  auto cut = scrambled;
  // Ten bytes are the mark plus seven characters, so a cut file still yields its readable
  // beginning, {"game_, and no error.
  cut.resize(10);
  EXPECT_EQ(CryptUtils::DecryptString(cut, CryptUtils::kDefaultServerFileKey), text.substr(3, 7));
  EXPECT_EQ(CryptUtils::DecryptString({}, 5), "");
}

TEST(CryptUtilsTest, ServerFileKeyIsASettingWithTheContentDefault) {
  // The key is shared by the whole process. Resetting it first makes the test independent of
  // earlier ones, and the reset at the end keeps the changed key from reaching later ones.
  CryptUtils::ResetServerFileKey();
  EXPECT_EQ(CryptUtils::ServerFileKey(), 0x5a17c3e9u);
  CryptUtils::SetServerFileKey(0x01020304);
  EXPECT_EQ(CryptUtils::ServerFileKey(), 0x01020304u);
  CryptUtils::ResetServerFileKey();
  EXPECT_EQ(CryptUtils::ServerFileKey(), 0x5a17c3e9u);
}

TEST(CryptUtilsTest, MaskingIsItsOwnInverseAndKeepsTheUnitCount) {
  const std::string texts[] = {"", "Level_19", "Trophy_3ab12f", "D\xC3\xBCne \xF0\x9F\x9A\x80 rover"};
  for (const auto& t : texts) {
    const std::string masked = CryptUtils::CryptDecriptString(t, CoreDataProtection::DEFAULT_XOR_KEY);
    // An empty text has no units to change, so its masked form equals the original.
    if (!t.empty()) {
      EXPECT_NE(masked, t);
    }
    EXPECT_EQ(CryptUtils::CryptDecriptString(masked, CoreDataProtection::DEFAULT_XOR_KEY), t);
  }
  // A key whose mask turns letters into surrogates still round-trips.
  const std::string m = CryptUtils::CryptDecriptString("abc", 0xD800);
  // The letter a, 0x61, becomes 0xD861, and b and c become 0xD862 and 0xD863. These are high
  // surrogates without a partner, so the masked string has to keep lone surrogates intact for the
  // way back to work.
  EXPECT_EQ(CryptUtils::CryptDecriptString(m, 0xD800), "abc");
}

TEST(SerializableDictionaryTest, ListsRoundTripAndMismatchedCountsFail) {
  SerDictIntInt d;
  d[1] = 10;
  d[2] = 20;
  // Copies the map into the two lists. Just the lists are handed to the second dictionary, so its
  // content below must have been rebuilt by OnAfterDeserialize.
  d.OnBeforeSerialize();
  SerDictIntInt e;
  e.keys = d.keys;
  e.values = d.values;
  e.OnAfterDeserialize();
  const std::unordered_map<int, int> want{{1, 10}, {2, 20}};
  using Map = std::unordered_map<int, int>;
  // Compared through the plain map type, so the key and value lists play no part in the equality.
  const Map& got = e;
  EXPECT_TRUE(got == want);

  SerDictIntInt bad;
  // The entry put in beforehand shows that a failed load leaves the dictionary empty and doesn't
  // keep the old content.
  bad[9] = 9;
  bad.keys = {1, 2};
  bad.values = {1};
  try {
    bad.OnAfterDeserialize();
    FAIL();
  } catch (const std::runtime_error& ex) {
    EXPECT_EQ(std::string(ex.what()),
              "there are 2 keys and 1 values after deserialization. Make sure that both key and value types are "
              "serializable.");
  }
  EXPECT_TRUE(bad.empty());

  // The equipment record's slot map: element type to sprite id, stored as the same two lists.
  using E = CoreDataShop::EquipmentElementType;
  DataItem::EquipmentData helmet;
  helmet.Parts[E::hero_head] = 301;
  helmet.Parts[E::hero_neck] = 302;
  helmet.Parts.OnBeforeSerialize();
  SerDictEquptypeInt loaded;
  loaded.keys = helmet.Parts.keys;
  loaded.values = helmet.Parts.values;
  loaded.OnAfterDeserialize();
  EXPECT_EQ(loaded.at(E::hero_head), 301);
  EXPECT_EQ(loaded.at(E::hero_neck), 302);
  EXPECT_EQ(loaded.size(), 2u);
}

class ProtectionTest : public Testing::GameTest {};

// The masking and the hash keep their values on every path they take (plain ASCII or any text,
// joined or in pieces), so stores written by earlier builds still check.
TEST_F(ProtectionTest, MaskAndHashAreTheUnitByUnitDefinitions) {
  // Reference version of the masking: the text is turned into UTF-16 and each unit is XORed with
  // the low 16 bits of the key.
  auto maskByUnits = [](const std::string& text, std::uint64_t key) {
    std::u16string units = TextUnits::ToUtf16(text);
    for (char16_t& u : units) u = static_cast<char16_t>(u ^ (key & 0xffff));
    return TextUnits::FromUtf16(units);
  };
  // Reference version of the hash: 32-bit FNV-1a over the UTF-16 units, low byte before high byte,
  // so A is fed in as 0x41 and then 0x00. The unsigned type matters because the multiplication has
  // to wrap, and the sign comes in with the final cast.
  auto fnvOfUnits = [](const std::string& text) {
    std::uint32_t h = 2166136261u;
    for (char16_t u : TextUnits::ToUtf16(text)) {
      h = (h ^ static_cast<std::uint32_t>(u & 0xff)) * 16777619u;
      h = (h ^ static_cast<std::uint32_t>(u >> 8)) * 16777619u;
    }
    return static_cast<std::int32_t>(h);
  };
  const std::string device = CoreDataSync::service_DeviceID();
  // The samples include an empty text, the last ASCII character, a character outside the basic
  // plane that takes two units, and malformed UTF-8.
  const std::string texts[] = {"", "AllLevels", "Level_20123", "1=193=120.54=8.252=True8=True", "x\x7f",
                               "D\xC3\xBCne \xF0\x9F\x9A\x80", "\xFF broken \xC3"};
  // Key 0x0041 keeps ASCII within ASCII but turns the A of AllLevels into a zero character, so a
  // string cut at zero would show. Key 0xD801 moves ASCII letters into the surrogate range.
  for (std::uint64_t key : {CoreDataProtection::DEFAULT_XOR_KEY, std::uint64_t{0x0041}, std::uint64_t{0xD801}}) {
    for (const auto& t : texts) EXPECT_EQ(CryptUtils::CryptDecriptString(t, key), maskByUnits(t, key)) << t;
  }
  for (const auto& key : texts)
    for (const auto& data : texts) {
      const auto d = CoreDataProtection::DEFAULT_XOR_KEY;
      // The companion's name depends on the key and the device, while the hash also covers the
      // data, placed between the two. Both use the default mask.
      EXPECT_EQ(CoreDataProtection::CompanionKey(key), maskByUnits(key + device, d)) << key;
      EXPECT_EQ(CoreDataProtection::CalculateHash(key, data), fnvOfUnits(maskByUnits(key + data + device, d)))
          << key << " / " << data;
    }
}

TEST_F(ProtectionTest, FreshStorePassesOnceThenEveryCheckIsReal) {
  Prefs::SetInt("Part_30", 3);
  // Passes although no hash was written, because the store carries no version stamp yet. The same
  // call stamps the store, so repeating it below fails.
  EXPECT_TRUE(CoreDataProtection::CheckData("Part_30", "3"));
  EXPECT_EQ(Prefs::GetInt("ExtVer"), 140000);
  EXPECT_EQ(Prefs::GetString("GameName"), CoreDataProtection::PROTECTION_NAME);
  Engine::Log::Capture cap;
  EXPECT_FALSE(CoreDataProtection::CheckData("Part_30", "3"));  // value without integrity data
  EXPECT_TRUE(cap.Contains(LogLevel::Error, "CoreDataProtection.checkIntegrityOfSave : "));
  EXPECT_TRUE(cap.Contains(LogLevel::Error, " by prefs line: Part_30"));
  EXPECT_TRUE(cap.Contains(LogLevel::Error, "CoreDataProtection.CheckData : StartProtection status: False"));

  CoreDataProtection::WriteCheckData("Part_30", "3");
  EXPECT_TRUE(CoreDataProtection::CheckData("Part_30", "3"));
  // A second capture starts empty, so the messages of the earlier failure can't satisfy the
  // expectation below.
  Engine::Log::Capture cap2;
  EXPECT_FALSE(CoreDataProtection::CheckData("Part_30", "4"));
  // The number printed after realtimeHash belongs to the text recorded by WriteCheckData, and the
  // one after cryptHash to the text passed to CheckData.
  EXPECT_TRUE(cap2.Contains(LogLevel::Error, "realtimeHash: " +
                                                 std::to_string(CoreDataProtection::CalculateHash("Part_30", "3")) +
                                                 " not equals cryptHash: " +
                                                 std::to_string(CoreDataProtection::CalculateHash("Part_30", "4"))));
}

TEST_F(ProtectionTest, VersionStampDecidesWhetherTheFirstCheckIsReal) {
  // A stamp above 140000 is treated like a fresh store: one check passes and the stamp is set to
  // 140000, after which the missing hash counts.
  Prefs::SetInt("ExtVer", 150000);
  Prefs::SetInt("Part_30", 3);
  EXPECT_TRUE(CoreDataProtection::CheckData("Part_30", "3"));  // unprotected store
  EXPECT_EQ(Prefs::GetInt("ExtVer"), 140000);
  EXPECT_FALSE(CoreDataProtection::CheckData("Part_30", "3"));

  // Clears the stamp and protection entries of the first half, which would otherwise decide the
  // result of the second.
  Testing::ResetGame();
  Prefs::SetInt("ExtVer", 130000);
  Engine::Log::Capture cap;
  // With the lower stamp the first check is already real and fails because the protection entry is
  // empty. That failing call also sets up protection, so the next one passes for a key that has no
  // stored value.
  EXPECT_FALSE(CoreDataProtection::CheckData("Anything", "x"));
  EXPECT_TRUE(cap.Contains(LogLevel::Error, "CoreDataProtection.checkIntegrityOfSave : ProtectionEnable is empty"));
  EXPECT_TRUE(CoreDataProtection::CheckData("Anything", "x"));  // missing key now passes
}

TEST_F(ProtectionTest, DeletedValueDropsItsStaleCompanion) {
  // Uses up the pass a fresh store gets, so the later checks really look at the companion.
  CoreDataProtection::CheckData("x", "");
  Prefs::SetInt("Part_30", 3);
  CoreDataProtection::WriteCheckData("Part_30", "3");
  const std::string companion = CoreDataProtection::CompanionKey("Part_30");
  EXPECT_TRUE(Prefs::HasKey(companion));
  EXPECT_NE(companion, "Part_30");
  Prefs::DeleteKey("Part_30");
  // With the value gone the check passes whatever text is given, and the check itself removes the
  // leftover companion.
  EXPECT_TRUE(CoreDataProtection::CheckData("Part_30", "3"));
  EXPECT_FALSE(Prefs::HasKey(companion));
}

TEST_F(ProtectionTest, AnotherDeviceGetsOtherNamesAndHashes) {
  namespace fs = std::filesystem;
  // The process id in the folder names keeps test runs that overlap from sharing a device
  // identity.
  const fs::path a = fs::temp_directory_path() / ("dh_dev_a_" + std::to_string(::getpid()));
  const fs::path b = fs::temp_directory_path() / ("dh_dev_b_" + std::to_string(::getpid()));
  fs::create_directories(a);
  fs::create_directories(b);
  Engine::Device::SetIdentifierFolder(a.string());
  const std::string keyA = CoreDataProtection::CompanionKey("Level_19");
  const int hashA = CoreDataProtection::CalculateHash("Level_19", "1=19");
  Prefs::SetString("Level_19", "1=19");
  // This first check takes the fresh store's free pass, so the check after the write proves that
  // the hash matches on device A.
  CoreDataProtection::CheckData("Level_19", "1=19");
  CoreDataProtection::WriteCheckData("Level_19", "1=19");
  EXPECT_TRUE(CoreDataProtection::CheckData("Level_19", "1=19"));
  Engine::Device::SetIdentifierFolder(b.string());
  EXPECT_NE(CoreDataProtection::CompanionKey("Level_19"), keyA);
  EXPECT_NE(CoreDataProtection::CalculateHash("Level_19", "1=19"), hashA);
  // The stored value is unchanged, but the companion is now looked up under device B's name and so
  // isn't found.
  EXPECT_FALSE(CoreDataProtection::CheckData("Level_19", "1=19"));
  // The setting is changed back before the folders are removed, so it doesn't go on naming a
  // deleted one.
  Engine::Device::SetIdentifierFolder("");
  fs::remove_all(a);
  fs::remove_all(b);
}

}  // namespace
}  // namespace DH
