#pragma once
#include <cstdint>
#include <span>
#include <string_view>

// The binary object-graph format of the save files (MS-NRBF): the record and type codes, and
// the description of a record type that the writer emits and the reader checks against.
namespace platform::nrbf {

enum class RecordType : uint8_t {
  SerializedStreamHeader = 0,
  ClassWithId = 1,
  SystemClassWithMembers = 2,
  ClassWithMembers = 3,
  SystemClassWithMembersAndTypes = 4,
  ClassWithMembersAndTypes = 5,
  BinaryObjectString = 6,
  BinaryArray = 7,
  MemberPrimitiveTyped = 8,
  MemberReference = 9,
  ObjectNull = 10,
  MessageEnd = 11,
  BinaryLibrary = 12,
  ObjectNullMultiple256 = 13,
  ObjectNullMultiple = 14,
  ArraySinglePrimitive = 15,
  ArraySingleObject = 16,
  ArraySingleString = 17,
  MethodCall = 21,
  MethodReturn = 22,
};

enum class BinaryType : uint8_t {
  Primitive = 0,
  String = 1,
  Object = 2,
  SystemClass = 3,
  Class = 4,
  ObjectArray = 5,
  StringArray = 6,
  PrimitiveArray = 7,
};

enum class PrimitiveType : uint8_t {
  None = 0,  // not a valid code; marks "no primitive type"
  Boolean = 1,
  Byte = 2,
  Char = 3,
  Decimal = 5,
  Double = 6,
  Int16 = 7,
  Int32 = 8,
  Int64 = 9,
  SByte = 10,
  Single = 11,
  TimeSpan = 12,
  DateTime = 13,
  UInt16 = 14,
  UInt32 = 15,
  UInt64 = 16,
  Null = 17,
  String = 18,
};

enum class BinaryArrayType : uint8_t {
  Single = 0,
  Jagged = 1,
  Rectangular = 2,
  SingleOffset = 3,
  JaggedOffset = 4,
  RectangularOffset = 5,
};

// Fixed byte size of a primitive value; 0 for the variable-length ones (Char, Decimal) and for
// codes that are not values.
constexpr int PrimitiveSize(PrimitiveType t) {
  switch (t) {
    case PrimitiveType::Boolean:
    case PrimitiveType::Byte:
    case PrimitiveType::SByte:
      return 1;
    case PrimitiveType::Int16:
    case PrimitiveType::UInt16:
      return 2;
    case PrimitiveType::Int32:
    case PrimitiveType::UInt32:
    case PrimitiveType::Single:
      return 4;
    case PrimitiveType::Double:
    case PrimitiveType::Int64:
    case PrimitiveType::UInt64:
    case PrimitiveType::TimeSpan:
    case PrimitiveType::DateTime:
      return 8;
    default:
      return 0;
  }
}

// A primitive type code that may stand for a member's or an array's values.
constexpr bool IsValuePrimitive(PrimitiveType t) {
  return PrimitiveSize(t) > 0 || t == PrimitiveType::Char || t == PrimitiveType::Decimal;
}

// One member of a record type, as its metadata declares it.
struct MemberSpec {
  std::string_view name;
  BinaryType type;
  PrimitiveType primitive = PrimitiveType::None;  // for Primitive and PrimitiveArray members
  std::string_view typeName = {};                 // for SystemClass and Class members
};

// A record type: its full name, whether it belongs to the system library, its members in order.
struct ClassSpec {
  std::string_view name;
  bool system = false;
  std::span<const MemberSpec> members;
};

}  // namespace platform::nrbf
