/*
 * Turns JSON text into values and the fields of an object into typed variables. Each reader looks
 * up its key, leaves the output alone when the key is missing or an error is already held, and
 * checks the type before it writes. The first error sticks, so a caller can read all the fields in
 * a row and check Ok once at the end.
 */
#include "core/JsonRecord.h"

#include <cctype>
#include <cmath>
#include <limits>

namespace core {
namespace {

bool SameIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
      return false;
  }
  return true;
}

}  // namespace

// Only a reference to the object is kept, so the JSON must outlive the record. A value that is not
// an object sets the error at once, and Find then returns null for every key.
JsonRecord::JsonRecord(const nlohmann::json& object, std::string where)
    : object_(object), where_(std::move(where)) {
  if (!object_.is_object()) error_ = where_ + ": expected an object";
}

const nlohmann::json* JsonRecord::Find(std::string_view key) const {
  if (!object_.is_object()) return nullptr;
  // Keys differing only in letter case can both be present; the first in iteration order wins.
  for (auto it = object_.begin(); it != object_.end(); ++it) {
    if (SameIgnoringCase(it.key(), key)) return &it.value();
  }
  return nullptr;
}

void JsonRecord::Fail(std::string_view key, const std::string& why) {
  if (!error_) error_ = where_ + ", field \"" + std::string(key) + "\": " + why;
}

void JsonRecord::Int(std::string_view key, int32_t& out) {
  const auto* v = Find(key);
  if (!v || v->is_null() || error_) return;
  // Large unsigned values need their own test: 2^64 - 1 read as int64_t would become -1 and pass
  // the range check below.
  if (v->is_number_unsigned() && v->get<uint64_t>() > static_cast<uint64_t>(std::numeric_limits<int32_t>::max())) {
    Fail(key, "number out of range");
    return;
  }
  if (v->is_number_integer()) {
    const auto n = v->get<int64_t>();
    if (n < std::numeric_limits<int32_t>::min() || n > std::numeric_limits<int32_t>::max()) {
      Fail(key, "number out of range");
      return;
    }
    out = static_cast<int32_t>(n);
    return;
  }
  Fail(key, "expected an integer");
}

void JsonRecord::Float(std::string_view key, float& out) {
  const auto* v = Find(key);
  if (!v || v->is_null() || error_) return;
  if (!v->is_number()) {
    Fail(key, "expected a number");
    return;
  }
  const auto d = v->get<double>();
  // Tested after narrowing, since 1e39 is finite as a double but infinite as a float.
  if (!std::isfinite(static_cast<float>(d))) {
    Fail(key, "number out of range");
    return;
  }
  out = static_cast<float>(d);
}

void JsonRecord::Bool(std::string_view key, bool& out) {
  const auto* v = Find(key);
  if (!v || v->is_null() || error_) return;
  if (!v->is_boolean()) {
    Fail(key, "expected true or false");
    return;
  }
  out = v->get<bool>();
}

void JsonRecord::Text(std::string_view key, std::string& out) {
  const auto* v = Find(key);
  if (!v || v->is_null() || error_) return;
  if (!v->is_string()) {
    Fail(key, "expected a text");
    return;
  }
  out = v->get<std::string>();
}

void JsonRecord::Text(std::string_view key, std::optional<std::string>& out) {
  const auto* v = Find(key);
  if (!v || error_) return;
  // Null is a value here, unlike in the other readers: it clears the optional, while a missing key
  // keeps it.
  if (v->is_null()) {
    out.reset();
    return;
  }
  std::string s;
  Text(key, s);
  if (Ok()) out = std::move(s);
}

std::optional<nlohmann::json> ParseJson(const std::string& text, std::string& error) {
  try {
    return nlohmann::json::parse(text);
  } catch (const nlohmann::json::exception& e) {
    error = e.what();
    return std::nullopt;
  }
}

}  // namespace core
