#pragma once
#include <cstdint>
#include <cstring>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/Nrbf.h"

namespace platform::nrbf {

// How the stream's metadata types a member or an array's elements.
struct TypeInfo {
  BinaryType type = BinaryType::Object;
  PrimitiveType primitive = PrimitiveType::None;
  std::string_view name;  // SystemClass and Class
};

struct MemberMeta {
  std::string_view name;
  TypeInfo type;
};

// The metadata of one record type as the stream declares it.
struct ClassMeta {
  std::string_view name;
  bool system = false;
  bool typed = false;  // false: the values are records, each saying its own type
  uint32_t firstMember = 0;
  uint32_t memberCount = 0;
};

// One member value or array element.
struct Value {
  enum class Kind : uint8_t { Null, Primitive, Reference, Node };
  Kind kind = Kind::Null;
  PrimitiveType primitive = PrimitiveType::None;
  // Null: elements in the run; Node: the node index. (A parsed document holds no Reference:
  // each is resolved to its node.)
  uint32_t n = 1;
  uint64_t bits = 0;  // Primitive: the raw little-endian value (Char, Decimal: byte offset of the text)

  bool IsPrimitive(PrimitiveType t) const { return kind == Kind::Primitive && primitive == t; }
  int32_t AsInt32() const { return static_cast<int32_t>(static_cast<uint32_t>(bits)); }
  float AsSingle() const {
    const auto u = static_cast<uint32_t>(bits);
    float f;
    std::memcpy(&f, &u, sizeof f);
    return f;
  }
};

// An object of the graph.
struct Node {
  enum class Kind : uint8_t { Class, String, PrimitiveArray, ObjectArray };
  Kind kind = Kind::Class;
  PrimitiveType primitive = PrimitiveType::None;  // PrimitiveArray: the element type
  int32_t id = 0;
  uint32_t meta = 0;    // Class: index of its ClassMeta
  uint32_t first = 0;   // Class, ObjectArray: first Value; String, PrimitiveArray: byte offset
  uint32_t count = 0;   // Class, ObjectArray: Values; String: bytes; PrimitiveArray: elements
  uint32_t length = 0;  // ObjectArray: elements (a null run is one Value for many elements)
};

// A parsed stream: every object with its values, ids resolved. The text of strings and the data
// of primitive arrays stay in the bytes given to Parse, which must outlive the document.
// Parsing treats the bytes as hostile: every count and length is checked against the bytes
// left, every reference must resolve, nesting is bounded, and a fault is a message, never a crash.
class Document {
 public:
  // On failure returns the reason with the byte offset where it was found. An array of objects
  // longer than `maxArrayLength` is refused before anything is read into it.
  static std::optional<std::string> Parse(std::string_view bytes, Document& out,
                                          uint32_t maxArrayLength = 0xffffffffu);

  uint32_t Root() const { return root_; }
  const Node& At(uint32_t node) const { return nodes_[node]; }
  size_t NodeCount() const { return nodes_.size(); }
  size_t ByteCount() const { return bytes_.size(); }

  const ClassMeta& Meta(const Node& n) const { return metas_[n.meta]; }
  const ClassMeta& MetaAt(uint32_t index) const { return metas_[index]; }
  const MemberMeta& Member(const ClassMeta& m, uint32_t k) const { return members_[m.firstMember + k]; }
  std::span<const Value> Values(const Node& n) const { return {values_.data() + n.first, n.count}; }
  std::string_view Text(const Node& n) const { return bytes_.substr(n.first, n.count); }
  // The raw little-endian element data of a primitive array.
  std::string_view Data(const Node& n) const {
    return bytes_.substr(n.first, static_cast<size_t>(n.count) * PrimitiveSize(n.primitive));
  }
  // The object a value stands for; nothing for null or primitive values.
  std::optional<uint32_t> NodeOf(const Value& v) const {
    if (v.kind == Value::Kind::Node) return v.n;
    if (v.kind == Value::Kind::Reference) return Find(static_cast<int32_t>(v.n));
    return std::nullopt;
  }
  // The node with that object id, if the stream holds one.
  std::optional<uint32_t> Find(int32_t id) const {
    if (id > 0 && static_cast<size_t>(id) < denseIds_.size()) {
      const uint32_t slot = denseIds_[static_cast<size_t>(id)];
      if (slot != 0) return slot - 1;
      return std::nullopt;
    }
    return FindSparse(id);
  }

 private:
  friend class Parser;
  std::optional<uint32_t> FindSparse(int32_t id) const;
  std::string_view bytes_;
  std::vector<Node> nodes_;
  std::vector<Value> values_;
  std::vector<ClassMeta> metas_;
  std::vector<MemberMeta> members_;
  // Object ids: small positive ids (all that writers use) index a table, others a map.
  std::vector<uint32_t> denseIds_;  // node index + 1, 0 = none
  std::unordered_map<int32_t, uint32_t> sparseIds_;
  uint32_t root_ = 0;
};

}  // namespace platform::nrbf
