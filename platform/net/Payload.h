#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// The byte form of network payloads: little-endian numbers, counted strings and lists. The reader
// treats its input as hostile: every length is checked against the bytes left, and the first fault
// stops it with a message that says what was wrong.
namespace platform::net {

// Longest string the wire form carries, in UTF-8 bytes (the count is 2 bytes and counts the null).
inline constexpr size_t kMaxStringBytes = 32767;

class PayloadWriter {
 public:
  void Bool(bool v) { bytes_.push_back(v ? 1 : 0); }
  void Byte(uint8_t v) { bytes_.push_back(v); }
  void Int(int32_t v);
  void Float(float v);
  // Null is the count 0; text is its length + 1, then the bytes. A text too long to carry marks
  // the writer failed.
  void String(const std::optional<std::string>& s);
  void Text(std::string_view s) { String(std::optional<std::string>(std::string(s))); }
  // A list count; -1 is a null list.
  void Count(int32_t n) { Int(n); }

  // Why the payload cannot be sent, or nothing.
  const std::optional<std::string>& Failure() const { return failure_; }
  const std::vector<uint8_t>& Bytes() const { return bytes_; }
  std::vector<uint8_t> Take() { return std::move(bytes_); }

 private:
  std::vector<uint8_t> bytes_;
  std::optional<std::string> failure_;
};

class PayloadReader {
 public:
  explicit PayloadReader(std::span<const uint8_t> bytes) : bytes_(bytes) {}

  // Each read returns false once the reader has failed; the value is then left as it was.
  bool Bool(bool& v);
  bool Byte(uint8_t& v);
  bool Int(int32_t& v);
  bool Float(float& v);
  // Refuses counts past the bytes left, texts of kMaxStringBytes or more and malformed UTF-8.
  bool String(std::optional<std::string>& s);
  // A list count: -1 (null) or 0..n, where n elements of at least minElementBytes each still fit
  // in the bytes left. Checked here so that nobody reserves room for a count the input cannot hold.
  bool Count(int32_t& n, size_t minElementBytes);

  // Marks the reader failed (for faults the caller finds, such as an unknown enumeration value).
  void Fail(std::string why);
  bool Ok() const { return !failure_; }
  const std::optional<std::string>& Failure() const { return failure_; }
  size_t Remaining() const { return bytes_.size() - at_; }
  size_t Position() const { return at_; }

 private:
  bool Take(size_t n, const char* what);
  std::span<const uint8_t> bytes_;
  size_t at_ = 0;
  std::optional<std::string> failure_;
};

bool IsValidUtf8(std::string_view s);

}  // namespace platform::net
