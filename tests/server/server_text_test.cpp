// The server's readers of outside input: form bodies, numbers, Base64, UTF-8, JSON depth, and
// the identity proof's signed bytes.
#include <gtest/gtest.h>

#include "server/Identity.h"
#include "server/Text.h"

namespace {

using namespace SyncServer;

// Names are compared after percent-decoding, so "%41=1&A=2" is refused as a repeated "A". An empty
// pair between two ampersands is skipped, and a field without a value reads as empty, while an
// absent one gives null.
TEST(ServerForm, ReadsFieldsAndRefusesAmbiguity) {
  std::string error;
  auto f = Form::Parse("a=1&b=x+y%2Bz&&c=&d", error);
  ASSERT_TRUE(f) << error;
  EXPECT_EQ(*f->Get("a"), "1");
  EXPECT_EQ(*f->Get("b"), "x y+z");
  EXPECT_EQ(*f->Get("c"), "");
  EXPECT_EQ(*f->Get("d"), "");
  EXPECT_EQ(f->Get("e"), nullptr);
  EXPECT_TRUE(Form::Parse("", error)->fields().empty());
  for (const char* bad : {"a=%", "a=%4", "a=%zz", "a=1&a=2", "%41=1&A=2"}) {
    SCOPED_TRACE(bad);
    EXPECT_FALSE(Form::Parse(bad, error));
    EXPECT_FALSE(error.empty());
  }
}

TEST(ServerNumbers, AcceptOnlyPlainDecimals) {
  std::uint64_t u = 0;
  EXPECT_TRUE(ParseUInt64("18446744073709551615", u));
  EXPECT_EQ(u, 18446744073709551615ull);
  // 18446744073709551616 is one above the largest 64-bit value, so it must be refused rather than
  // wrap to 0.
  for (const char* bad : {"", "18446744073709551616", "-1", "+1", " 1", "1 ", "1e3", "0x10", "1.0"})
    EXPECT_FALSE(ParseUInt64(bad, u)) << bad;
  std::int32_t i = 0;
  EXPECT_TRUE(ParseInt32("-2147483648", i));
  EXPECT_EQ(i, INT32_MIN);
  for (const char* bad : {"2147483648", "-", "--1", "1a", ""}) EXPECT_FALSE(ParseInt32(bad, i)) << bad;
  double d = 0;
  EXPECT_TRUE(ParseDouble("65.25", d));
  EXPECT_EQ(d, 65.25);
  for (const char* bad : {"nan", "inf", "1,5", "", "1e999"}) EXPECT_FALSE(ParseDouble(bad, d)) << bad;
}

TEST(ServerText, Base64AndUtf8) {
  // The length is passed explicitly because the first byte is NUL, which would otherwise end the
  // string at once.
  const std::string bytes("\x00\xff\x10 salt\x7f", 9);
  std::string back;
  ASSERT_TRUE(Base64Decode(Base64Encode(bytes), back));
  EXPECT_EQ(back, bytes);
  EXPECT_TRUE(Base64Decode("YWI", back));  // padding left off
  EXPECT_EQ(back, "ab");
  // A lone "Y" carries six bits, too few for a byte; the others have padding in the middle, a
  // space, or characters outside the standard alphabet.
  for (const char* bad : {"Y", "YW=I", "YW I", "YW-_", "!!!!"}) EXPECT_FALSE(Base64Decode(bad, back)) << bad;

  EXPECT_TRUE(IsValidUtf8("Fahrer \xc3\xa4\xe2\x82\xac\xf0\x9f\x9a\x97"));
  // In order: an overlong slash, a surrogate, a code point above U+10FFFF, a cut-off sequence and
  // a byte UTF-8 does not use.
  for (const char* bad : {"\xc0\xaf", "\xed\xa0\x80", "\xf4\x90\x80\x80", "\xe2\x82", "\xff"})
    EXPECT_FALSE(IsValidUtf8(bad)) << bad;
  EXPECT_EQ(Utf8Length("\xc3\xa4x"), 2u);
  EXPECT_TRUE(HasControlChars(std::string("a\0b", 3)));
  EXPECT_FALSE(HasControlChars("plain text"));
}

TEST(ServerText, JsonDepthSkipsStrings) {
  EXPECT_EQ(JsonNestingDepth("1", 10), 0);
  EXPECT_EQ(JsonNestingDepth(R"({"a":[1,{"b":2}]})", 10), 3);
  // The escaped quote does not end the string, so the brackets after it still don't count.
  EXPECT_EQ(JsonNestingDepth(R"({"a":"[[[[{{{{\"]]]"})", 10), 1);
  const std::string deep(100000, '[');
  EXPECT_EQ(JsonNestingDepth(deep, 16), 17);  // stops counting once past the limit
}

// The signed bytes as documented: lengths as u32 and the timestamp as u64, big-endian.
TEST(ServerIdentity, SignedBytesFollowTheDocumentedLayout) {
  // The expected literal is split around "ab" because both letters are hex digits and would be
  // read as part of the \x02 escape. The total is 21 bytes, given explicitly as the text holds
  // NULs.
  const std::string m = IdentityMessage("ab", std::string("\x01\x02\x03", 3), 0x0102030405060708ull);
  EXPECT_EQ(m, std::string("\0\0\0\x02"
                           "ab"
                           "\0\0\0\x03\x01\x02\x03"
                           "\x01\x02\x03\x04\x05\x06\x07\x08",
                           2 + 4 + 4 + 3 + 8));
}

}  // namespace
