/*
 * Writes values into a growing byte buffer and reads them back in the same order; the bytes carry
 * no field names or types, so both sides must agree on the sequence. Each read checks the bytes
 * left through Take() before moving at_. The first failure is kept and makes later reads return
 * false, so a caller can run a series of reads and test Ok() once at the end.
 */
#include "platform/net/Payload.h"

#include <bit>
#include <cstring>

namespace platform::net {

void PayloadWriter::Int(int32_t v) {
  const auto u = static_cast<uint32_t>(v);
  for (int i = 0; i < 4; ++i) bytes_.push_back(static_cast<uint8_t>(u >> (8 * i)));
}

// Sends the bit pattern unchanged: 1.0f is 0x3F800000 and goes out as 00 00 80 3F.
void PayloadWriter::Float(float v) { Int(static_cast<int32_t>(std::bit_cast<uint32_t>(v))); }

void PayloadWriter::String(const std::optional<std::string>& s) {
  if (!s) {
    bytes_.push_back(0);
    bytes_.push_back(0);
    return;
  }
  if (s->size() > kMaxStringBytes) {
    if (!failure_) failure_ = "a text of " + std::to_string(s->size()) + " bytes is too long to send";
    // A null text stands in so the layout stays whole; the caller must check Failure() before
    // sending.
    bytes_.push_back(0);
    bytes_.push_back(0);
    return;
  }
  // The extra 1 separates empty from null, and no terminator is written: null is 00 00, empty is
  // 01 00 and "hi" is 03 00 68 69.
  const auto n = static_cast<uint16_t>(s->size() + 1);
  bytes_.push_back(static_cast<uint8_t>(n & 0xFF));
  bytes_.push_back(static_cast<uint8_t>(n >> 8));
  bytes_.insert(bytes_.end(), s->begin(), s->end());
}

// Only checks; the caller advances at_ after reading.
bool PayloadReader::Take(size_t n, const char* what) {
  if (failure_) return false;
  if (Remaining() < n) {
    Fail(std::string(what) + " at byte " + std::to_string(at_) + " runs past the end");
    return false;
  }
  return true;
}

void PayloadReader::Fail(std::string why) {
  if (!failure_) failure_ = std::move(why);
}

bool PayloadReader::Byte(uint8_t& v) {
  if (!Take(1, "a byte")) return false;
  v = bytes_[at_++];
  return true;
}

bool PayloadReader::Bool(bool& v) {
  uint8_t b = 0;
  if (!Byte(b)) return false;
  v = b != 0;
  return true;
}

bool PayloadReader::Int(int32_t& v) {
  if (!Take(4, "a number")) return false;
  uint32_t u = 0;
  for (int i = 0; i < 4; ++i) u |= static_cast<uint32_t>(bytes_[at_ + static_cast<size_t>(i)]) << (8 * i);
  at_ += 4;
  v = static_cast<int32_t>(u);
  return true;
}

bool PayloadReader::Float(float& v) {
  int32_t bits = 0;
  if (!Int(bits)) return false;
  v = std::bit_cast<float>(static_cast<uint32_t>(bits));
  return true;
}

bool PayloadReader::String(std::optional<std::string>& s) {
  if (!Take(2, "a text length")) return false;
  const size_t n = bytes_[at_] | (static_cast<size_t>(bytes_[at_ + 1]) << 8);
  if (n == 0) {
    at_ += 2;
    s.reset();
    return true;
  }
  if (n - 1 > kMaxStringBytes) {
    Fail("a text of " + std::to_string(n - 1) + " bytes at byte " + std::to_string(at_) + " is too long");
    return false;
  }
  at_ += 2;
  if (!Take(n - 1, "a text")) return false;
  std::string text(reinterpret_cast<const char*>(bytes_.data() + at_), n - 1);
  // Checked before s is assigned, so a refused text leaves the caller's value alone.
  if (!IsValidUtf8(text)) {
    Fail("the text at byte " + std::to_string(at_) + " is not UTF-8");
    return false;
  }
  at_ += n - 1;
  s = std::move(text);
  return true;
}

bool PayloadReader::Count(int32_t& n, size_t minElementBytes) {
  const size_t start = at_;
  int32_t count = 0;
  if (!Int(count)) return false;
  if (count < -1) {
    Fail("a list count of " + std::to_string(count) + " at byte " + std::to_string(start));
    return false;
  }
  // Dividing avoids the overflow that count times size could cause. With 100 bytes left and 4 per
  // element, at most 25 pass.
  if (count > 0 && static_cast<size_t>(count) > Remaining() / (minElementBytes ? minElementBytes : 1)) {
    Fail("a list of " + std::to_string(count) + " at byte " + std::to_string(start) + " cannot fit in the " +
         std::to_string(Remaining()) + " bytes left");
    return false;
  }
  n = count;
  return true;
}

bool IsValidUtf8(std::string_view s) {
  size_t i = 0;
  while (i < s.size()) {
    const auto c = static_cast<unsigned char>(s[i]);
    size_t len = 0;
    uint32_t cp = 0;
    if (c < 0x80) {
      ++i;
      continue;
    } else if ((c & 0xE0) == 0xC0) {
      len = 2, cp = c & 0x1F;
    } else if ((c & 0xF0) == 0xE0) {
      len = 3, cp = c & 0x0F;
    } else if ((c & 0xF8) == 0xF0) {
      len = 4, cp = c & 0x07;
    } else {
      return false;
    }
    // A sequence cut off by the end is refused before its bytes are read.
    if (i + len > s.size()) return false;
    for (size_t k = 1; k < len; ++k) {
      const auto cc = static_cast<unsigned char>(s[i + k]);
      if ((cc & 0xC0) != 0x80) return false;
      // Each continuation byte adds 6 bits: C3 A9 starts as 3 and becomes 3 << 6 | 0x29, which is
      // 0xE9.
      cp = (cp << 6) | (cc & 0x3F);
    }
    // Overlong forms, surrogates and values past the last code point.
    if ((len == 2 && cp < 0x80) || (len == 3 && cp < 0x800) || (len == 4 && cp < 0x10000) || cp > 0x10FFFF ||
        (cp >= 0xD800 && cp <= 0xDFFF))
      return false;
    i += len;
  }
  return true;
}

}  // namespace platform::net
