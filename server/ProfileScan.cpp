/*
 * Walks a JSON text once with a cursor and an explicit stack of open containers instead of
 * recursion, so nesting costs a stack entry and not call depth. The loop in run() has key() read a
 * member's name and value() read what follows, and both lean on the lex functions to move the
 * cursor past one token. The name last read in the outermost object is kept, and value() consults
 * it to pick out the two facts. A fault is recorded through fail(), and the false it returns
 * travels back up to end the loop. A Scanner serves one text and one run.
 */
#include "server/ProfileScan.h"

#include <charconv>
#include <cstring>
#include <vector>

#include "server/Text.h"

namespace SyncServer {
namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Four hex digits at p (end checked by the caller's bound); -1 when they are not.
int hex4(const char* p, const char* end) {
  // The length is tested before a digit is read, so an escape cut off by the text's end gives -1
  // too. The digits build up from the left: 00e9 gives 0, 0, 14 and then 14 * 16 + 9 = 233.
  if (end - p < 4) return -1;
  int v = 0;
  for (int i = 0; i < 4; ++i) {
    const int d = hexDigit(p[i]);
    if (d < 0) return -1;
    v = v * 16 + d;
  }
  return v;
}

// Writes a code point as one to four bytes with six bits in each trailing byte: U+00E9 becomes
// 0xC0 | 3 and 0x80 | 0x29, that is C3 A9. Surrogates are not tested here, since unescape joins
// pairs first and lexString has refused lone ones.
void appendUtf8(std::string& out, std::uint32_t cp) {
  if (cp < 0x80) {
    out.push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else if (cp < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

// The text of a string already checked by the scanner, its escapes resolved.
void unescape(std::string_view raw, std::string& out) {
  out.clear();
  // An escape is never shorter than the bytes it stands for (six characters give at most three, a
  // pair of twelve gives four), so one reservation is enough.
  out.reserve(raw.size());
  const char* p = raw.data();
  const char* const end = p + raw.size();
  while (p < end) {
    if (*p != '\\') {
      out.push_back(*p++);
      continue;
    }
    ++p;
    switch (*p++) {
      case 'b': out.push_back('\b'); break;
      case 'f': out.push_back('\f'); break;
      case 'n': out.push_back('\n'); break;
      case 'r': out.push_back('\r'); break;
      case 't': out.push_back('\t'); break;
      case 'u': {
        std::uint32_t cp = static_cast<std::uint32_t>(hex4(p, end));
        p += 4;
        if (cp >= 0xD800 && cp <= 0xDBFF) {
          // p now stands at the backslash of the second escape, which lexString has made sure of,
          // so p + 2 is its first digit. In hexadecimal, D83D and DE00 give 10000 + (3D << 10) +
          // 200 = 1F600.
          const auto lo = static_cast<std::uint32_t>(hex4(p + 2, end));
          p += 6;
          cp = 0x10000 + ((cp - 0xD800) << 10) + (lo - 0xDC00);
        }
        appendUtf8(out, cp);
        break;
      }
      default: out.push_back(p[-1]); break;  // '"', '\\' and '/' stand for themselves
    }
  }
}

// For Signed, the 64 bits handed out hold a two's complement value that has to be cast back. For
// Float no value is handed out, and that includes integers too large for 64 bits.
enum class NumberKind { Unsigned, Signed, Float };

class Scanner {
 public:
  Scanner(std::string_view text, const DocumentLimits& limits)
      : p_(text.data()), end_(text.data() + text.size()), limits_(limits) {}

  ProfileScan Run() {
    run();
    return std::move(out_);
  }

 private:
  struct Frame {
    bool array;
    std::size_t count;
  };

  bool fail(ProfileScanError e) {
    out_.error = e;
    return false;
  }

  void skipSpace() {
    while (p_ < end_ && (*p_ == ' ' || *p_ == '\n' || *p_ == '\r' || *p_ == '\t')) ++p_;
  }

  // A string at p_ (which is at its opening quote): its raw text between the quotes.
  bool lexString(std::string_view& raw, bool& escaped) {
    ++p_;
    const char* const start = p_;
    escaped = false;
    for (;;) {
      while (p_ < end_) {
        const auto c = static_cast<unsigned char>(*p_);
        if (c < 0x20 || c >= 0x80 || c == '"' || c == '\\') break;
        ++p_;
      }
      if (p_ == end_) return false;
      const auto c = static_cast<unsigned char>(*p_);
      if (c == '"') {
        raw = std::string_view(start, static_cast<std::size_t>(p_ - start));
        ++p_;
        return true;
      }
      if (c < 0x20) return false;
      if (c == '\\') {
        escaped = true;
        if (++p_ == end_) return false;
        switch (*p_) {
          case '"': case '\\': case '/': case 'b': case 'f': case 'n': case 'r': case 't':
            ++p_;
            break;
          case 'u': {
            const int cp = hex4(p_ + 1, end_);
            if (cp < 0) return false;
            p_ += 5;
            if (cp >= 0xD800 && cp <= 0xDBFF) {
              // A high surrogate must be followed by the escape of a low one.
              if (end_ - p_ < 2 || p_[0] != '\\' || p_[1] != 'u') return false;
              // Bad digits make lo -1, which the range test below refuses as well.
              const int lo = hex4(p_ + 2, end_);
              if (lo < 0xDC00 || lo > 0xDFFF) return false;
              p_ += 6;
            } else if (cp >= 0xDC00 && cp <= 0xDFFF) {
              return false;
            }
            break;
          }
          default:
            return false;
        }
        continue;
      }
      if (!lexUtf8()) return false;
    }
  }

  // One multi-byte UTF-8 character at p_, held to the well-formed sequences of RFC 3629.
  bool lexUtf8() {
    // Some lead bytes narrow the range of the second byte: E0 and F0 would otherwise allow
    // overlong forms (E0 9F BF for U+07FF), ED would allow surrogates, and F4 code points above
    // U+10FFFF. C0 and C1 could only begin overlong forms and fall to the last branch.
    const auto c = static_cast<unsigned char>(*p_);
    auto in = [this](std::ptrdiff_t i, unsigned char lo, unsigned char hi) {
      if (end_ - p_ <= i) return false;
      const auto b = static_cast<unsigned char>(p_[i]);
      return b >= lo && b <= hi;
    };
    int len;
    if (c >= 0xC2 && c <= 0xDF) {
      len = 2;
    } else if (c == 0xE0) {
      if (!in(1, 0xA0, 0xBF)) return false;
      len = 3;
    } else if (c == 0xED) {
      if (!in(1, 0x80, 0x9F)) return false;
      len = 3;
    } else if (c >= 0xE1 && c <= 0xEF) {
      len = 3;
    } else if (c == 0xF0) {
      if (!in(1, 0x90, 0xBF)) return false;
      len = 4;
    } else if (c >= 0xF1 && c <= 0xF3) {
      len = 4;
    } else if (c == 0xF4) {
      if (!in(1, 0x80, 0x8F)) return false;
      len = 4;
    } else {
      return false;
    }
    for (int i = 1; i < len; ++i)
      if (!in(i, 0x80, 0xBF)) return false;
    p_ += len;
    return true;
  }

  // A number at p_. Integers that fit 64 bits are read; every other number is only checked to
  // stay finite as a double (a reader refuses one that overflows).
  bool lexNumber(NumberKind& kind, std::uint64_t& value) {
    const char* const start = p_;
    const bool negative = *p_ == '-';
    if (negative) ++p_;
    if (p_ == end_) return false;
    // A leading 0 stands alone: for 01 in a list the cursor stops before the 1, and run() refuses
    // that because a comma or the list's end is due.
    if (*p_ == '0') {
      ++p_;
    } else if (*p_ >= '1' && *p_ <= '9') {
      while (p_ < end_ && isDigit(*p_)) ++p_;
    } else {
      return false;
    }
    const std::int64_t intDigits = p_ - start - (negative ? 1 : 0);
    bool isFloat = false;
    std::int64_t exponent = 0;
    if (p_ < end_ && *p_ == '.') {
      isFloat = true;
      ++p_;
      if (p_ == end_ || !isDigit(*p_)) return false;
      while (p_ < end_ && isDigit(*p_)) ++p_;
    }
    if (p_ < end_ && (*p_ == 'e' || *p_ == 'E')) {
      isFloat = true;
      ++p_;
      bool negativeExp = false;
      if (p_ < end_ && (*p_ == '+' || *p_ == '-')) negativeExp = *p_++ == '-';
      if (p_ == end_ || !isDigit(*p_)) return false;
      while (p_ < end_ && isDigit(*p_)) {
        // Growth stops at ten digits, so a long run of them cannot overflow the exponent.
        if (exponent < 1'000'000'000) exponent = exponent * 10 + (*p_ - '0');
        ++p_;
      }
      if (negativeExp) exponent = -exponent;
    }
    if (!isFloat) {
      if (negative) {
        std::int64_t v = 0;
        const auto r = std::from_chars(start, p_, v);
        if (r.ec == std::errc() && r.ptr == p_) {
          kind = NumberKind::Signed;
          value = static_cast<std::uint64_t>(v);
          return true;
        }
      } else {
        std::uint64_t v = 0;
        const auto r = std::from_chars(start, p_, v);
        if (r.ec == std::errc() && r.ptr == p_) {
          kind = NumberKind::Unsigned;
          value = v;
          return true;
        }
      }
    }
    // Integers that did not fit 64 bits arrive here as well. A number is smaller than
    // 10^(intDigits + exponent): 12.5e3 has 2 + 3, so it lies below 10^5 and needs no conversion.
    kind = NumberKind::Float;
    // Below 10^300 in size it is finite for certain; only longer numbers are converted.
    if (intDigits + exponent <= 300) return true;
    double d = 0;
    const auto r = std::from_chars(start, p_, d);
    return r.ec == std::errc() && r.ptr == p_;
  }

  bool lexLiteral(const char* word, std::size_t n) {
    if (static_cast<std::size_t>(end_ - p_) < n || std::memcmp(p_, word, n) != 0) return false;
    p_ += n;
    return true;
  }

  // The size test matters because topKey_ keeps its value while nested members are read: in
  // {"service_lastSyncId":{"x":7}} the 7 is met with two frames open and is not taken.
  bool atTop(std::string_view key) const { return stack_.size() == 1 && topKey_ == key; }

  // A value (or the start of a container) inside a list counts towards its length.
  bool item() {
    if (!stack_.empty() && stack_.back().array && ++stack_.back().count > limits_.maxItems)
      return fail(ProfileScanError::TooManyItems);
    return true;
  }

  bool open(bool array) {
    if (!item()) return false;
    // The container about to open counts as a level: with maxDepth 16 the outermost object is
    // level 1, and a seventeenth level is refused.
    if (static_cast<int>(stack_.size()) + 1 > limits_.maxDepth) return fail(ProfileScanError::TooDeep);
    stack_.push_back(Frame{array, 0});
    ++p_;
    return true;
  }

  // A value at p_: a scalar is read whole; a container is opened.
  bool value() {
    if (p_ == end_) return fail(ProfileScanError::NotJson);
    switch (*p_) {
      case '{': return open(false);
      case '[': return open(true);
      case '"': {
        std::string_view raw;
        bool escaped = false;
        if (!lexString(raw, escaped)) return fail(ProfileScanError::NotJson);
        // Counting comes after the string is read, so a malformed entry just past the limit is
        // reported as NotJson and not as TooManyItems.
        if (!item()) return false;
        const bool user = atTop("service_GCUserID"), syncId = !user && atTop("service_lastSyncId");
        if (user || syncId) {
          std::string text;
          if (escaped) unescape(raw, text);
          else text.assign(raw);
          if (user) {
            out_.facts.userId = std::move(text);
            out_.facts.hasUser = true;
          } else if (std::uint64_t id = 0; ParseUInt64(text, id)) {
            out_.facts.lastSyncId = id;
          }
        }
        return true;
      }
      case 't':
      case 'f':
      case 'n':
        if (!lexLiteral("true", 4) && !lexLiteral("false", 5) && !lexLiteral("null", 4))
          return fail(ProfileScanError::NotJson);
        return item();
      default: {
        NumberKind kind{};
        std::uint64_t v = 0;
        if (!lexNumber(kind, v)) return fail(ProfileScanError::NotJson);
        if (!item()) return false;
        // A negative id becomes 0, while a fraction, an exponent form or an integer beyond 64 bits
        // leaves the id as it was.
        if (kind != NumberKind::Float && atTop("service_lastSyncId"))
          out_.facts.lastSyncId = kind == NumberKind::Signed && static_cast<std::int64_t>(v) < 0 ? 0 : v;
        return true;
      }
    }
  }

  // A member's name at p_ (after '{' or ','), then its ':'.
  bool key() {
    if (p_ == end_ || *p_ != '"') return fail(ProfileScanError::NotJson);
    std::string_view raw;
    bool escaped = false;
    if (!lexString(raw, escaped)) return fail(ProfileScanError::NotJson);
    // Names deeper down are checked and counted but not kept. A plain name is a view into the
    // scanned text; one with escapes needs a text of its own, which the view points to until the
    // next top-level name.
    if (stack_.size() == 1) {
      if (escaped) {
        unescape(raw, topKeyText_);
        topKey_ = topKeyText_;
      } else {
        topKey_ = raw;
      }
    }
    // A name given twice counts twice, since names are not compared.
    if (++stack_.back().count > limits_.maxMembers) return fail(ProfileScanError::TooManyMembers);
    skipSpace();
    if (p_ == end_ || *p_ != ':') return fail(ProfileScanError::NotJson);
    ++p_;
    skipSpace();
    return true;
  }

  void run() {
    if (end_ - p_ >= 3 && std::memcmp(p_, "\xEF\xBB\xBF", 3) == 0) p_ += 3;
    skipSpace();
    if (p_ == end_) {
      fail(ProfileScanError::NotJson);
      return;
    }
    // Any root but an object is refused, and this branch settles the reason: "[1," and "12 x" are
    // NotObject without a look at the rest, "nul" is NotJson.
    if (*p_ != '{') {
      // A list is refused as it opens; a scalar once it is read whole.
      if (*p_ == '[' || value()) fail(ProfileScanError::NotObject);
      else if (out_.error == ProfileScanError::None) fail(ProfileScanError::NotJson);
      return;
    }
    stack_.reserve(static_cast<std::size_t>(std::max(limits_.maxDepth, 1)));
    if (!open(false)) return;
    // Just inside a container (its end or a first member may follow), or after a value (a ','
    // or the container's end must follow).
    bool fresh = true;
    for (;;) {
      skipSpace();
      if (p_ == end_) {
        fail(ProfileScanError::NotJson);
        return;
      }
      const bool array = stack_.back().array;
      // The end is looked for before the comma, so a name or value has to follow a comma: [1,]
      // reaches value() with the ] and fails there.
      if (*p_ == (array ? ']' : '}')) {
        ++p_;
        stack_.pop_back();
        if (stack_.empty()) {
          skipSpace();
          if (p_ != end_) fail(ProfileScanError::NotJson);
          return;
        }
        fresh = false;
        continue;
      }
      if (!fresh) {
        if (*p_ != ',') {
          fail(ProfileScanError::NotJson);
          return;
        }
        ++p_;
        skipSpace();
      }
      if (!array && !key()) return;
      const std::size_t depth = stack_.size();
      if (!value()) return;
      // The stack has grown just when value() opened a container. In {"a":[1]} the [ sets fresh,
      // so the 1 needs no comma before it; the 1 then clears it.
      fresh = stack_.size() > depth;
    }
  }

  const char* p_;
  const char* const end_;
  const DocumentLimits limits_;
  std::vector<Frame> stack_;
  std::string_view topKey_;
  std::string topKeyText_;
  ProfileScan out_;
};

}  // namespace

// Takes the limits the scan ran with, since the result does not keep them; other limits would put
// a wrong number in the message.
std::string ProfileScan::Why(const DocumentLimits& limits) const {
  switch (error) {
    case ProfileScanError::None: return {};
    case ProfileScanError::NotJson: return "is no JSON";
    case ProfileScanError::NotObject: return "is no JSON object";
    case ProfileScanError::TooDeep: return "is nested too deeply";
    case ProfileScanError::TooManyMembers:
      return "has an object of more than " + std::to_string(limits.maxMembers) + " members";
    case ProfileScanError::TooManyItems:
      return "has a list of more than " + std::to_string(limits.maxItems) + " entries";
  }
  return {};
}

// Facts met before a fault stay in the result, so `error` has to be looked at first. The user id
// is a copy, so `text` need only last for the call.
ProfileScan ScanProfile(std::string_view text, const DocumentLimits& limits) { return Scanner(text, limits).Run(); }

}  // namespace SyncServer
