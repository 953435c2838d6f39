#pragma once
#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/DateTime.h"
#include "platform/Nrbf.h"

namespace platform::nrbf {

// Writes one object graph as the .NET binary formatter lays it out. The caller walks its records:
// a class record is followed by exactly its member values, in the order of its ClassSpec; a member
// that refers to another object writes a Reference to an id from NewId() and the caller writes
// that object later as a record of its own. Records of one type share their metadata: the first
// one carries it, later ones point back to it.
class Writer {
 public:
  // `library` is the full name of the library that holds the non-system record types.
  explicit Writer(std::string_view library, size_t reserveBytes = 4096);

  // Stream header and library record. The root object is the next record and has id RootId().
  void Begin();
  static constexpr int32_t RootId() { return 1; }
  int32_t NewId() { return nextId_++; }
  // `count` consecutive ids; returns the first.
  int32_t ReserveIds(int32_t count) {
    const int32_t first = nextId_;
    nextId_ += count;
    return first;
  }
  void End();
  // The finished stream; the writer is spent afterwards.
  std::string Take() { return std::move(out_); }

  // A class record with that object id; its member values follow.
  void Class(const ClassSpec& spec, int32_t id);

  // Member values of primitive members.
  void Int32(int32_t v) { Raw(v); }
  void Single(float v) { Raw(v); }
  void Boolean(bool v) { out_.push_back(v ? '\1' : '\0'); }
  void Date(const DateTime& v) { Raw(v.ToBinary()); }

  // Values of reference members and of array elements.
  void String(std::string_view text);  // an object string inline, with its own id
  void Null() { Byte(RecordType::ObjectNull); }
  void Nulls(int32_t count);  // a run of null elements
  void Reference(int32_t id) {
    Byte(RecordType::MemberReference);
    Raw(id);
  }
  // An enumeration value the way .NET writes one: an inline record of the enumeration's type
  // holding a single Int32 member "value__".
  void Enum(const ClassSpec& enumSpec, int32_t value);

  // Array records. For arrays of class or system-class elements the caller writes `length`
  // element values (Reference, Null, Nulls) right after.
  void ClassArray(int32_t id, std::string_view elementType, bool systemElement, int32_t length);
  // Jagged array of primitive arrays, as int[][]: elements are References or Nulls.
  void PrimitiveArrayArray(int32_t id, PrimitiveType element, int32_t length);
  void Int32Array(int32_t id, std::span<const int32_t> values);
  void SingleArray(int32_t id, std::span<const float> values);
  void DateArray(int32_t id, std::span<const DateTime> values);
  // A root that is a bare string.
  void StringRecord(int32_t id, std::string_view text);

 private:
  template <typename T>
  void Raw(T v) {
    char b[sizeof(T)];
    std::memcpy(b, &v, sizeof(T));  // little-endian host, as the format
    out_.append(b, sizeof(T));
  }
  void Byte(RecordType r) { out_.push_back(static_cast<char>(r)); }
  void Byte(uint8_t b) { out_.push_back(static_cast<char>(b)); }
  void Text(std::string_view s);  // length-prefixed UTF-8
  void ArrayHeader(RecordType r, int32_t id, int32_t length);
  void MemberTypes(const ClassSpec& spec);

  std::string library_;
  std::string out_;
  int32_t nextId_ = 1;
  int32_t libraryId_ = 0;
  // Record types already described, with the object id that carries their metadata.
  std::vector<std::pair<const ClassSpec*, int32_t>> described_;
};

}  // namespace platform::nrbf
