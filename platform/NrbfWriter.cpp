/*
 * Appends records to one growing byte string, so the order of calls is the order of the stream.
 * Begin has to run first, because it numbers the library whose id later class records and array
 * headers repeat; the caller then sends records with their values, and End closes the stream.
 * Object ids come from a shared counter, and a list of class specs already described lets a later
 * record of the same type point back to the first one.
 */
#include "platform/NrbfWriter.h"

#include <bit>
#include <stdexcept>

// Raw and the array methods copy values from memory byte for byte, so the host's byte order ends
// up in the stream.
static_assert(std::endian::native == std::endian::little, "the stream is little-endian; add byte swaps");

namespace platform::nrbf {

Writer::Writer(std::string_view library, size_t reserveBytes) : library_(library) {
  out_.reserve(reserveBytes);
}

void Writer::Begin() {
  Byte(RecordType::SerializedStreamHeader);
  Raw(RootId());
  Raw(int32_t{-1});  // header id: no headers
  Raw(int32_t{1});   // major version
  Raw(int32_t{0});   // minor version
  // Id 1 stays reserved for the root, so the library takes 2 and the caller's first NewId() gives
  // 3.
  nextId_ = RootId() + 1;
  libraryId_ = NewId();
  Byte(RecordType::BinaryLibrary);
  Raw(libraryId_);
  Text(library_);
}

void Writer::End() { Byte(RecordType::MessageEnd); }

void Writer::Text(std::string_view s) {
  if (s.size() > 0x7fffffff) throw std::length_error("string too long for the stream");
  auto n = static_cast<uint32_t>(s.size());
  // The length goes out seven bits at a time, lowest first, and a set high bit says that another
  // byte follows: 300 becomes AC 02. An empty string is a single zero byte.
  while (n >= 0x80) {
    out_.push_back(static_cast<char>((n & 0x7f) | 0x80));
    n >>= 7;
  }
  out_.push_back(static_cast<char>(n));
  out_.append(s);
}

void Writer::MemberTypes(const ClassSpec& spec) {
  // The type bytes of the whole member list come before the first extra detail, hence two loops
  // over the same list.
  for (const auto& m : spec.members) Byte(static_cast<uint8_t>(m.type));
  for (const auto& m : spec.members) {
    switch (m.type) {
      case BinaryType::Primitive:
      case BinaryType::PrimitiveArray:
        Byte(static_cast<uint8_t>(m.primitive));
        break;
      case BinaryType::SystemClass:
        Text(m.typeName);
        break;
      case BinaryType::Class:
        Text(m.typeName);
        Raw(libraryId_);
        break;
      default:
        break;
    }
  }
}

void Writer::Class(const ClassSpec& spec, int32_t id) {
  for (const auto& [known, metadataId] : described_) {
    // Specs are matched by address, not by content, so a spec must stay alive and in place while
    // the writer is in use. An equal copy elsewhere is described again.
    if (known == &spec) {
      Byte(RecordType::ClassWithId);
      Raw(id);
      Raw(metadataId);
      return;
    }
  }
  // The first record's object id doubles as the metadata id: if id 1 described the type, a later
  // object 5 writes ClassWithId, 5, 1 and then only its values.
  described_.emplace_back(&spec, id);
  Byte(spec.system ? RecordType::SystemClassWithMembersAndTypes : RecordType::ClassWithMembersAndTypes);
  Raw(id);
  Text(spec.name);
  Raw(static_cast<int32_t>(spec.members.size()));
  for (const auto& m : spec.members) Text(m.name);
  MemberTypes(spec);
  if (!spec.system) Raw(libraryId_);
}

void Writer::String(std::string_view text) { StringRecord(NewId(), text); }

void Writer::StringRecord(int32_t id, std::string_view text) {
  Byte(RecordType::BinaryObjectString);
  Raw(id);
  Text(text);
}

void Writer::Nulls(int32_t count) {
  // A zero or negative count writes nothing. A run of 255 fits in two bytes, while 256 needs the
  // five-byte form; either way it stands for `count` elements of the array's length.
  if (count <= 0) return;
  if (count == 1) {
    Null();
  } else if (count < 256) {
    Byte(RecordType::ObjectNullMultiple256);
    Byte(static_cast<uint8_t>(count));
  } else {
    Byte(RecordType::ObjectNullMultiple);
    Raw(count);
  }
}

void Writer::Enum(const ClassSpec& enumSpec, int32_t value) {
  Class(enumSpec, NewId());
  Int32(value);
}

void Writer::ArrayHeader(RecordType r, int32_t id, int32_t length) {
  Byte(r);
  Raw(id);
  Raw(length);
}

void Writer::ClassArray(int32_t id, std::string_view elementType, bool systemElement, int32_t length) {
  Byte(RecordType::BinaryArray);
  Raw(id);
  Byte(static_cast<uint8_t>(BinaryArrayType::Single));
  Raw(int32_t{1});  // rank
  Raw(length);
  Byte(static_cast<uint8_t>(systemElement ? BinaryType::SystemClass : BinaryType::Class));
  Text(elementType);
  if (!systemElement) Raw(libraryId_);
}

void Writer::PrimitiveArrayArray(int32_t id, PrimitiveType element, int32_t length) {
  Byte(RecordType::BinaryArray);
  Raw(id);
  Byte(static_cast<uint8_t>(BinaryArrayType::Jagged));
  // The rank is 1 because the outer array has one dimension; the inner arrays are records of their
  // own.
  Raw(int32_t{1});
  Raw(length);
  Byte(static_cast<uint8_t>(BinaryType::PrimitiveArray));
  Byte(static_cast<uint8_t>(element));
}

void Writer::Int32Array(int32_t id, std::span<const int32_t> values) {
  ArrayHeader(RecordType::ArraySinglePrimitive, id, static_cast<int32_t>(values.size()));
  Byte(static_cast<uint8_t>(PrimitiveType::Int32));
  out_.append(reinterpret_cast<const char*>(values.data()), values.size_bytes());
}

void Writer::SingleArray(int32_t id, std::span<const float> values) {
  ArrayHeader(RecordType::ArraySinglePrimitive, id, static_cast<int32_t>(values.size()));
  Byte(static_cast<uint8_t>(PrimitiveType::Single));
  out_.append(reinterpret_cast<const char*>(values.data()), values.size_bytes());
}

void Writer::DateArray(int32_t id, std::span<const DateTime> values) {
  ArrayHeader(RecordType::ArraySinglePrimitive, id, static_cast<int32_t>(values.size()));
  Byte(static_cast<uint8_t>(PrimitiveType::DateTime));
  // Dates are converted one by one with ToBinary(), so they can't be copied as a block like the
  // numbers above.
  for (const auto& d : values) Raw(d.ToBinary());
}

}  // namespace platform::nrbf
