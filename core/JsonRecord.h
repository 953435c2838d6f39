#pragma once
#include <cstdint>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "core/Enums.h"

namespace core {

// Reads the fields of one JSON object into a record: keys match field names without regard to
// letter case, unknown keys are ignored, missing keys or null leave the field as it is. The first
// type fault is kept as a message naming the field; later reads are skipped.
class JsonRecord {
 public:
  JsonRecord(const nlohmann::json& object, std::string where);

  const nlohmann::json* Find(std::string_view key) const;
  void Int(std::string_view key, int32_t& out);
  void Float(std::string_view key, float& out);
  void Bool(std::string_view key, bool& out);
  void Text(std::string_view key, std::string& out);
  void Text(std::string_view key, std::optional<std::string>& out);
  template <typename E>
  void Enum(std::string_view key, E& out) {
    const auto* v = Find(key);
    if (!v || v->is_null() || error_) return;
    if (v->is_number_integer()) {
      // Only members: a number the enumeration does not name would reach every switch and table.
      if (v->is_number_unsigned() ? v->get<uint64_t>() >= EnumCount<E>()
                                  : v->get<int64_t>() < 0 || v->get<int64_t>() >= static_cast<int64_t>(EnumCount<E>())) {
        Fail(key, v->dump() + " is not a member");
        return;
      }
      out = static_cast<E>(v->get<int64_t>());
      return;
    }
    if (v->is_string()) {
      if (auto e = EnumFromName<E>(v->get_ref<const std::string&>())) {
        out = *e;
        return;
      }
      Fail(key, "\"" + v->get<std::string>() + "\" is not a member name");
      return;
    }
    Fail(key, "expected a number or a member name");
  }

  bool Ok() const { return !error_; }
  const std::optional<std::string>& Error() const { return error_; }
  void Fail(std::string_view key, const std::string& why);

 private:
  const nlohmann::json& object_;
  std::string where_;
  std::optional<std::string> error_;
};

// Parses a JSON text; on any failure of the library (malformed text, a number too large for a
// double, ...) returns nothing and sets `error` to its message, which names line and column.
std::optional<nlohmann::json> ParseJson(const std::string& text, std::string& error);

}  // namespace core
