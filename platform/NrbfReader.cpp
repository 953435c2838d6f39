/*
 * Turns a byte stream into the flat tables of a Document: nodes, values, record metadata and
 * members. Document::Parse builds one Parser, whose Run reads the header, then reads records in a
 * single forward pass until MessageEnd, and last swaps every reference for a node index. Parser
 * fills the Document's tables as it goes, since later records look up the metadata and ids of
 * earlier ones. A bad stream throws a Fault from whatever depth it is found at; Parse catches it,
 * empties the document and returns the text.
 */
#include "platform/NrbfReader.h"

#include <algorithm>
#include <bit>
#include <stdexcept>

// I32 and Bits copy stream bytes straight into integers, and Bits also relies on a short value
// landing in the low bytes.
static_assert(std::endian::native == std::endian::little, "the stream is little-endian; add byte swaps");

namespace platform::nrbf {
namespace {

// Inline records (value types, strings, arrays written in place) may nest; real graphs nest a
// handful of levels, so a deep nest is hostile input.
constexpr int kMaxDepth = 64;

// Thrown by Parser::Fail and caught in Document::Parse, so no reading method has to pass an error
// code up through the recursion.
struct Fault {
  size_t offset;
  std::string what;
};

// Takes the raw byte rather than the enum so that a code outside the enum can be reported too: 42
// gives "unknown record type 42".
std::string RecordName(uint8_t r) {
  switch (static_cast<RecordType>(r)) {
    case RecordType::SerializedStreamHeader:
      return "stream header";
    case RecordType::ClassWithId:
      return "ClassWithId";
    case RecordType::SystemClassWithMembers:
      return "SystemClassWithMembers";
    case RecordType::ClassWithMembers:
      return "ClassWithMembers";
    case RecordType::SystemClassWithMembersAndTypes:
      return "SystemClassWithMembersAndTypes";
    case RecordType::ClassWithMembersAndTypes:
      return "ClassWithMembersAndTypes";
    case RecordType::BinaryObjectString:
      return "BinaryObjectString";
    case RecordType::BinaryArray:
      return "BinaryArray";
    case RecordType::MemberPrimitiveTyped:
      return "MemberPrimitiveTyped";
    case RecordType::MemberReference:
      return "MemberReference";
    case RecordType::ObjectNull:
      return "ObjectNull";
    case RecordType::MessageEnd:
      return "MessageEnd";
    case RecordType::BinaryLibrary:
      return "BinaryLibrary";
    case RecordType::ObjectNullMultiple256:
      return "ObjectNullMultiple256";
    case RecordType::ObjectNullMultiple:
      return "ObjectNullMultiple";
    case RecordType::ArraySinglePrimitive:
      return "ArraySinglePrimitive";
    case RecordType::ArraySingleObject:
      return "ArraySingleObject";
    case RecordType::ArraySingleString:
      return "ArraySingleString";
    case RecordType::MethodCall:
      return "MethodCall";
    case RecordType::MethodReturn:
      return "MethodReturn";
  }
  return "unknown record type " + std::to_string(r);
}

}  // namespace

// Reads one stream into one Document, front to back, with pos_ as the cursor. Methods that take
// `at` or `lengthAt` get the offset of something already consumed, kept so that a fault names the
// place where the bad item starts.
class Parser {
 public:
  Parser(std::string_view bytes, Document& doc, uint32_t maxArrayLength)
      : b_(bytes), doc_(doc), maxArrayLength_(maxArrayLength) {
    doc_.bytes_ = bytes;
    // Save files hold a record every 16 bytes or so; a guess, never a bound, and capped so that
    // a large file costs memory only as its records are really read.
    doc_.nodes_.reserve(std::min<size_t>(bytes.size() / 16, size_t{1} << 20));
    // Both caps are reached at 16 MiB: 2^24 / 16 is 2^20 nodes and 2^24 / 8 is 2^21 values.
    doc_.values_.reserve(std::min<size_t>(bytes.size() / 8, size_t{1} << 21));
    // ReadObject lets depths 0 to kMaxDepth through, so ReadElements may index 65 lists; this
    // leaves one spare.
    scratch_.resize(kMaxDepth + 2);
  }

  // The order matters: references may point forward, so they can be resolved only after the last
  // record, and the root too is looked up by id once everything has been read. Bytes after
  // MessageEnd are left unread.
  void Run() {
    ReadHeader();
    for (;;) {
      const uint8_t r = U8();
      if (r == static_cast<uint8_t>(RecordType::MessageEnd)) break;
      if (r == static_cast<uint8_t>(RecordType::BinaryLibrary)) {
        ReadLibrary();
        continue;
      }
      if (!IsObjectRecord(r)) Fail(pos_ - 1, RecordName(r) + " is not expected here");
      ReadObject(r, 0);
    }
    ResolveReferences();
    const auto root = doc_.Find(rootId_);
    if (!root) Fail(0, "the root object " + std::to_string(rootId_) + " is not in the stream");
    doc_.root_ = *root;
  }

 private:
  [[noreturn]] void Fail(size_t at, std::string what) { throw Fault{at, std::move(what)}; }

  size_t Left() const { return b_.size() - pos_; }
  // Called before the cursor moves over fixed-size data. Together with the length checks in Text
  // and ReadPrimitiveArray it keeps pos_ at or below b_.size(), without which the unsigned
  // subtraction in Left() would wrap to a huge number.
  void Need(size_t n) {
    if (Left() < n) Fail(pos_, "the stream ends early");
  }
  uint8_t U8() {
    Need(1);
    return static_cast<uint8_t>(b_[pos_++]);
  }
  int32_t I32() {
    Need(4);
    uint32_t v;
    std::memcpy(&v, b_.data() + pos_, 4);
    pos_ += 4;
    return static_cast<int32_t>(v);
  }
  // Bytes beyond `size` stay zero, so a short signed value is not sign-extended: an Int16 of -1
  // gives 0xFFFF. Callers pass the PrimitiveSize of a checked type, at most 8.
  uint64_t Bits(int size) {
    Need(static_cast<size_t>(size));
    uint64_t v = 0;
    std::memcpy(&v, b_.data() + pos_, static_cast<size_t>(size));
    pos_ += static_cast<size_t>(size);
    return v;
  }
  // A count that must fit the bytes left, each element taking at least `minBytes`.
  uint32_t Count(const char* what, size_t minBytes) {
    const size_t at = pos_;
    const int32_t n = I32();
    if (n < 0) Fail(at, std::string(what) + " is negative (" + std::to_string(n) + ")");
    // Dividing the bytes left avoids the overflow that multiplying n could cause. With 9 bytes
    // left and minBytes 2, a count of 4 passes and 5 fails. A minBytes of 0 skips the test, for
    // counts that a few bytes of null runs may satisfy.
    if (minBytes > 0 && static_cast<size_t>(n) > Left() / minBytes) {
      Fail(at, std::string(what) + " " + std::to_string(n) + " is more than the stream holds");
    }
    return static_cast<uint32_t>(n);
  }
  // A length-prefixed UTF-8 string: a 7-bit encoded length of at most five bytes.
  std::string_view Text() {
    const size_t at = pos_;
    uint32_t length = 0;
    for (int shift = 0;; shift += 7) {
      // Shifts 0, 7, 14, 21 and 28 are the five allowed bytes; a sixth would shift by 35, past the
      // width of the length.
      if (shift > 28) Fail(at, "a string length is malformed");
      const uint8_t byte = U8();
      // Low groups come first: the bytes AC 02 give 0x2C + (2 << 7) = 44 + 256 = 300.
      length |= static_cast<uint32_t>(byte & 0x7f) << shift;
      if (!(byte & 0x80)) break;
    }
    if (length > 0x7fffffff || length > Left()) Fail(at, "a string is longer than the stream");
    // A view into the input, not a copy. Callers that store an offset get it by subtracting
    // b_.data() from the view's data(), which works for an empty string as well.
    const auto s = b_.substr(pos_, length);
    pos_ += length;
    return s;
  }

  void ReadHeader() {
    if (b_.empty()) Fail(0, "the file is empty");
    if (U8() != static_cast<uint8_t>(RecordType::SerializedStreamHeader)) {
      Fail(0, "not a binary object stream (no stream header)");
    }
    rootId_ = I32();
    I32();  // header id
    const int32_t major = I32();
    const int32_t minor = I32();
    if (major != 1 || minor != 0) {
      // The major version starts at byte 9: one record byte, then four each for the root id and
      // the header id.
      Fail(9, "unknown stream version " + std::to_string(major) + "." + std::to_string(minor));
    }
  }

  // Only the id is kept, for CheckLibrary; the name is read to move the cursor past it.
  void ReadLibrary() {
    const int32_t id = I32();
    Text();
    for (const int32_t known : libraries_) {
      if (known == id) Fail(pos_, "library " + std::to_string(id) + " is defined twice");
    }
    libraries_.push_back(id);
  }
  void CheckLibrary(size_t at, int32_t id) {
    for (const int32_t known : libraries_) {
      if (known == id) return;
    }
    Fail(at, "library " + std::to_string(id) + " is not defined before its use");
  }

  // The records that define an object with an id. The list must match the cases of ReadObject;
  // nulls, references and library records are dealt with by the callers.
  static bool IsObjectRecord(uint8_t r) {
    switch (static_cast<RecordType>(r)) {
      case RecordType::ClassWithId:
      case RecordType::SystemClassWithMembers:
      case RecordType::ClassWithMembers:
      case RecordType::SystemClassWithMembersAndTypes:
      case RecordType::ClassWithMembersAndTypes:
      case RecordType::BinaryObjectString:
      case RecordType::BinaryArray:
      case RecordType::ArraySinglePrimitive:
      case RecordType::ArraySingleObject:
      case RecordType::ArraySingleString:
        return true;
      default:
        return false;
    }
  }

  // Gives the node the next free index and registers its id. Callers should keep the index and not
  // a reference to the node, because nodes_ may move when it grows.
  uint32_t NewNode(Node n, size_t at) {
    const auto index = static_cast<uint32_t>(doc_.nodes_.size());
    Register(n.id, index, at);
    doc_.nodes_.push_back(n);
    return index;
  }

  void Register(int32_t id, uint32_t index, size_t at) {
    // Ids from 1 to the stream's byte count go in the table, the rest in the map, so one huge id
    // cannot force a huge table. In a 1000-byte stream, id 1000 is dense while 5000 and -3 are
    // sparse.
    if (id > 0 && static_cast<size_t>(id) <= b_.size()) {
      auto& dense = doc_.denseIds_;
      const auto slot = static_cast<size_t>(id);
      // The table doubles, but not past b_.size() + 1, and Document::Find depends on that cap. In
      // a 1000-byte stream a table of 600 slots grows to 1001, not 1200; at 1200, Find(1100) would
      // look in the table and miss the entry held in the map.
      if (slot >= dense.size()) dense.resize(std::min(b_.size() + 1, std::max(slot + 1, dense.size() * 2)));
      if (dense[slot] != 0) Fail(at, "object id " + std::to_string(id) + " is defined twice");
      dense[slot] = index + 1;
      return;
    }
    if (!doc_.sparseIds_.emplace(id, index).second) {
      Fail(at, "object id " + std::to_string(id) + " is defined twice");
    }
  }

  // Reads the object whose record byte `r` the caller has just consumed, and returns its node
  // index. Depth is 0 for a top-level record and one more for each inline level; the limit bounds
  // the recursion and keeps the index into scratch_ in range.
  uint32_t ReadObject(uint8_t r, int depth) {
    if (depth > kMaxDepth) Fail(pos_ - 1, "objects are nested too deeply");
    const size_t at = pos_ - 1;
    switch (static_cast<RecordType>(r)) {
      case RecordType::ClassWithId: {
        const int32_t id = I32();
        const size_t metaAt = pos_;
        const int32_t metadataId = I32();
        // Class nodes are registered before their values are read, so an inline record can borrow
        // the metadata of the object around it. The named object may itself be a ClassWithId,
        // since its node holds the index of the shared metadata.
        const auto source = doc_.Find(metadataId);
        if (!source || doc_.nodes_[*source].kind != Node::Kind::Class) {
          Fail(metaAt, "metadata of object " + std::to_string(metadataId) + " is not defined before its use");
        }
        return ReadClassValues(id, doc_.nodes_[*source].meta, at, depth);
      }
      case RecordType::SystemClassWithMembers:
      case RecordType::ClassWithMembers:
      case RecordType::SystemClassWithMembersAndTypes:
      case RecordType::ClassWithMembersAndTypes:
        return ReadClass(static_cast<RecordType>(r), at, depth);
      case RecordType::BinaryObjectString: {
        Node n;
        n.kind = Node::Kind::String;
        n.id = I32();
        const auto text = Text();
        // The offset fits in 32 bits because Parse refuses larger streams.
        n.first = static_cast<uint32_t>(text.data() - b_.data());
        n.count = static_cast<uint32_t>(text.size());
        return NewNode(n, at);
      }
      case RecordType::ArraySinglePrimitive: {
        const int32_t id = I32();
        const size_t lengthAt = pos_;
        const int32_t length = I32();
        const auto type = static_cast<PrimitiveType>(U8());
        return ReadPrimitiveArray(id, length, type, lengthAt, at);
      }
      case RecordType::ArraySingleObject:
      case RecordType::ArraySingleString: {
        const int32_t id = I32();
        // No minimum per element, as one null run can stand for many; ReadElements applies
        // maxArrayLength_ instead.
        const uint32_t length = Count("an array length", 0);
        return ReadElements(id, length, at, depth);
      }
      case RecordType::BinaryArray:
        return ReadBinaryArray(at, depth);
      default:
        Fail(at, RecordName(r) + " is not expected here");
    }
  }

  // Reads what follows a type code, which the caller has already consumed and range-checked: a
  // primitive code, a type name, a name with a library id, or nothing.
  TypeInfo ReadTypeInfo(BinaryType t) {
    TypeInfo info;
    info.type = t;
    switch (t) {
      case BinaryType::Primitive:
      case BinaryType::PrimitiveArray: {
        const size_t at = pos_;
        info.primitive = static_cast<PrimitiveType>(U8());
        if (!IsValuePrimitive(info.primitive)) {
          Fail(at,
               "primitive type " + std::to_string(static_cast<int>(info.primitive)) + " is not valid here");
        }
        break;
      }
      case BinaryType::SystemClass:
        info.name = Text();
        break;
      case BinaryType::Class: {
        info.name = Text();
        // Saved in its own statement because I32 moves pos_ and the order in which arguments are
        // evaluated is not fixed.
        const size_t at = pos_;
        CheckLibrary(at, I32());
        break;
      }
      case BinaryType::String:
      case BinaryType::Object:
      case BinaryType::ObjectArray:
      case BinaryType::StringArray:
        break;
    }
    return info;
  }

  // Reads a record that brings its own metadata: id, type name, member names, then types if typed
  // and a library id if not a system type. The values follow and are left to ReadClassValues,
  // which ClassWithId shares.
  uint32_t ReadClass(RecordType r, size_t at, int depth) {
    const bool typed =
        r == RecordType::SystemClassWithMembersAndTypes || r == RecordType::ClassWithMembersAndTypes;
    const bool system =
        r == RecordType::SystemClassWithMembers || r == RecordType::SystemClassWithMembersAndTypes;
    const int32_t id = I32();
    ClassMeta meta;
    meta.name = Text();
    meta.system = system;
    meta.typed = typed;
    // Each member needs a name (one byte at least) and a value (one byte at least).
    meta.memberCount = Count("a member count", 2);
    meta.firstMember = static_cast<uint32_t>(doc_.members_.size());
    doc_.members_.resize(doc_.members_.size() + meta.memberCount);
    for (uint32_t k = 0; k < meta.memberCount; ++k) doc_.members_[meta.firstMember + k].name = Text();
    if (typed) {
      Need(meta.memberCount);
      // The stream lists all the type codes first and the extra details after them, hence two
      // loops. The first parks each code in the member's entry, and the second replaces it with
      // the full TypeInfo.
      for (uint32_t k = 0; k < meta.memberCount; ++k) {
        const size_t typeAt = pos_;
        const uint8_t t = U8();
        if (t > static_cast<uint8_t>(BinaryType::PrimitiveArray)) {
          Fail(typeAt, "member type " + std::to_string(t) + " is not valid");
        }
        doc_.members_[meta.firstMember + k].type.type = static_cast<BinaryType>(t);
      }
      for (uint32_t k = 0; k < meta.memberCount; ++k) {
        auto& m = doc_.members_[meta.firstMember + k];
        m.type = ReadTypeInfo(m.type.type);
      }
    }
    if (!system) {
      const size_t libAt = pos_;
      CheckLibrary(libAt, I32());
    }
    const auto metaIndex = static_cast<uint32_t>(doc_.metas_.size());
    doc_.metas_.push_back(meta);
    return ReadClassValues(id, metaIndex, at, depth);
  }

  uint32_t ReadClassValues(int32_t id, uint32_t metaIndex, size_t at, int depth) {
    // A copy, because an inline record with new metadata may reallocate metas_.
    const ClassMeta meta = doc_.metas_[metaIndex];
    // Each value takes at least one byte. ClassWithId arrives here without a member count of its
    // own, so this is what stops a short stream from reserving many slots through repeated use of
    // a wide type.
    if (meta.memberCount > Left())
      Fail(pos_, "the stream ends before the members of object " + std::to_string(id));
    Node n;
    n.kind = Node::Kind::Class;
    n.id = id;
    n.meta = metaIndex;
    n.first = static_cast<uint32_t>(doc_.values_.size());
    n.count = meta.memberCount;
    // Registered before the values are read, so that inline records can find this object's
    // metadata.
    const uint32_t index = NewNode(n, at);
    // Slots first: inline records among the values append their own values after them.
    doc_.values_.resize(doc_.values_.size() + meta.memberCount);
    for (uint32_t k = 0; k < meta.memberCount; ++k) {
      const TypeInfo type =
          doc_.members_[meta.firstMember + k].type;  // a copy: nested records grow the table
      // Primitive members of a typed class are written bare, with no record byte; everything else
      // is a record that tells its own kind.
      const Value v = meta.typed && type.type == BinaryType::Primitive ? Primitive(type.primitive)
                                                                       : ReadValueRecord(depth, false);
      // Indexed afresh each time since values_ may have moved. If values_ held 10 entries, a
      // three-member object owns slots 10 to 12; an inline two-member object in its second member
      // takes 13 and 14, and slot 11 gets that object's node index.
      doc_.values_[n.first + k] = v;
    }
    return index;
  }

  // Reads a bare value of a type that IsValuePrimitive has accepted. Decimal and Char vary in
  // length, so they keep the byte offset of their text in `bits` and its byte length in `n`.
  Value Primitive(PrimitiveType t) {
    Value v;
    v.kind = Value::Kind::Primitive;
    v.primitive = t;
    if (t == PrimitiveType::Decimal) {
      const auto text = Text();
      v.bits = static_cast<uint64_t>(text.data() - b_.data());
      v.n = static_cast<uint32_t>(text.size());
    } else if (t == PrimitiveType::Char) {
      const size_t at = pos_;
      const uint8_t lead = U8();
      // The lead byte tells how many bytes follow: C3 A9 has a lead of 0xC3, so one extra and a
      // length of 2. Values 0x80 to 0xBF are continuation bytes and cannot start a character.
      const int extra = lead < 0x80 ? 0 : lead >= 0xf0 ? 3 : lead >= 0xe0 ? 2 : lead >= 0xc0 ? 1 : -1;
      if (extra < 0) Fail(at, "a character is not valid UTF-8");
      Need(static_cast<size_t>(extra));
      v.bits = at;
      v.n = static_cast<uint32_t>(1 + extra);
      pos_ += static_cast<size_t>(extra);
    } else {
      v.bits = Bits(PrimitiveSize(t));
    }
    return v;
  }

  // A value written as a record of its own: a member of an untyped or non-primitive member, or
  // an array element (where runs of nulls are allowed too).
  Value ReadValueRecord(int depth, bool element) {
    // Repeats only after a library record; every other record returns a value or fails.
    for (;;) {
      const size_t at = pos_;
      const uint8_t r = U8();
      Value v;
      switch (static_cast<RecordType>(r)) {
        case RecordType::BinaryLibrary:
          ReadLibrary();  // a library may be announced just before the value that needs it
          continue;
        case RecordType::ObjectNull:
          // A default Value is a null with n = 1, so ReadElements counts it as one element.
          return v;
        case RecordType::ObjectNullMultiple256:
        case RecordType::ObjectNullMultiple: {
          // A member slot holds exactly one value, so a run would leave the following members out
          // of step.
          if (!element) Fail(at, RecordName(r) + " is not expected outside an array");
          v.n =
              r == static_cast<uint8_t>(RecordType::ObjectNullMultiple256) ? U8() : Count("a null count", 0);
          if (v.n == 0) Fail(at, "a run of zero nulls");
          return v;
        }
        case RecordType::MemberReference:
          v.kind = Value::Kind::Reference;
          // Holds the object id for now, its sign kept through the cast and back;
          // ResolveReferences replaces it with a node index.
          v.n = static_cast<uint32_t>(I32());
          v.bits = at;  // for the message, should it not resolve
          return v;
        case RecordType::MemberPrimitiveTyped: {
          const auto t = static_cast<PrimitiveType>(U8());
          if (!IsValuePrimitive(t))
            Fail(at, "primitive type " + std::to_string(static_cast<int>(t)) + " is not valid");
          return Primitive(t);
        }
        default:
          if (!IsObjectRecord(r)) Fail(at, RecordName(r) + " is not expected here");
          v.kind = Value::Kind::Node;
          v.n = ReadObject(r, depth + 1);
          return v;
      }
    }
  }

  // Reads elements until `length` of them are accounted for. They are gathered in a scratch list
  // first, because inline objects append to values_ meanwhile and an array's own values must lie
  // side by side. Slots cannot be set aside as in ReadClassValues, since null runs make the number
  // of Values unknown beforehand.
  uint32_t ReadElements(int32_t id, uint32_t length, size_t at, int depth) {
    if (length > maxArrayLength_)
      Fail(at, "an array of " + std::to_string(length) + " elements, more than " + std::to_string(maxArrayLength_) +
                   " allowed");
    // One scratch list per nesting level, reused: arrays are many and mostly small. The table
    // never grows (nested arrays hold references into it).
    std::vector<Value>& elements = scratch_[static_cast<size_t>(depth)];
    elements.clear();
    uint32_t filled = 0;
    while (filled < length) {
      const size_t valueAt = pos_;
      const Value v = ReadValueRecord(depth, true);
      // The loop condition keeps length - filled at 1 or more, and comparing this way avoids an
      // overflow in filled + v.n.
      if (v.kind == Value::Kind::Null && v.n > length - filled)
        Fail(valueAt, "a run of nulls goes past the array's end");
      filled += v.kind == Value::Kind::Null ? v.n : 1;
      elements.push_back(v);
    }
    Node n;
    n.kind = Node::Kind::ObjectArray;
    n.id = id;
    n.first = static_cast<uint32_t>(doc_.values_.size());
    // Count is the stored Values, length the elements they stand for: a reference, a run of 8
    // nulls and a string give a count of 3 and a length of 10.
    n.count = static_cast<uint32_t>(elements.size());
    n.length = length;
    doc_.values_.insert(doc_.values_.end(), elements.begin(), elements.end());
    elements.clear();
    // Unlike a class, an array gets its node after its contents, so objects inline in it have
    // lower indexes.
    return NewNode(n, at);
  }

  // Copies nothing: the node records where the data starts and the cursor jumps over it.
  // maxArrayLength_ does not apply here, as the length is bounded by the bytes present.
  uint32_t ReadPrimitiveArray(int32_t id, int32_t length, PrimitiveType type, size_t lengthAt, size_t at) {
    const int size = PrimitiveSize(type);
    // Char and Decimal have no fixed size, so their data could not be skipped or indexed; this
    // also keeps the division below from dividing by zero.
    if (size == 0)
      Fail(lengthAt,
           "arrays of primitive type " + std::to_string(static_cast<int>(type)) + " are not supported");
    if (length < 0) Fail(lengthAt, "an array length is negative");
    // The negative check must come first, as the cast would turn -1 into a huge number. With 100
    // bytes left, an array of Double may hold 12 elements at most.
    if (static_cast<size_t>(length) > Left() / static_cast<size_t>(size)) {
      Fail(lengthAt, "an array of " + std::to_string(length) + " elements is longer than the stream");
    }
    Node n;
    n.kind = Node::Kind::PrimitiveArray;
    n.primitive = type;
    n.id = id;
    n.first = static_cast<uint32_t>(pos_);
    n.count = static_cast<uint32_t>(length);
    pos_ += static_cast<size_t>(length) * static_cast<size_t>(size);
    return NewNode(n, at);
  }

  uint32_t ReadBinaryArray(size_t at, int depth) {
    const int32_t id = I32();
    const size_t shapeAt = pos_;
    const auto shape = static_cast<BinaryArrayType>(U8());
    const int32_t rank = I32();
    // The accepted shapes carry a single length and no lower bounds, which is the layout read
    // below.
    if ((shape != BinaryArrayType::Single && shape != BinaryArrayType::Jagged) || rank != 1) {
      Fail(shapeAt, "only one-dimensional arrays are expected");
    }
    const size_t lengthAt = pos_;
    const int32_t length = I32();
    if (length < 0) Fail(lengthAt, "an array length is negative");
    const size_t typeAt = pos_;
    const uint8_t t = U8();
    if (t > static_cast<uint8_t>(BinaryType::PrimitiveArray))
      Fail(typeAt, "element type " + std::to_string(t) + " is not valid");
    const TypeInfo element = ReadTypeInfo(static_cast<BinaryType>(t));
    // Only primitive elements are stored as raw data. For the rest the element type is read to get
    // past it and then dropped, since each element is a record; int[][] has the element type
    // PrimitiveArray and goes that way too.
    if (element.type == BinaryType::Primitive)
      return ReadPrimitiveArray(id, length, element.primitive, lengthAt, at);
    return ReadElements(id, static_cast<uint32_t>(length), at, depth);
  }

  // Every reference becomes the index of its node, so that walking the graph needs no look-up.
  void ResolveReferences() {
    for (Value& v : doc_.values_) {
      if (v.kind != Value::Kind::Reference) continue;
      const auto id = static_cast<int32_t>(v.n);
      const auto node = doc_.Find(id);
      if (!node)
        Fail(v.bits, "a reference to object " + std::to_string(id) + ", which the stream does not hold");
      v.kind = Value::Kind::Node;
      v.n = *node;
      v.bits = 0;
    }
  }

  std::string_view b_;
  // Offset of the next unread byte.
  size_t pos_ = 0;
  Document& doc_;
  int32_t rootId_ = 0;
  // Ids of the libraries announced so far; a type that names a library must come after it.
  std::vector<int32_t> libraries_;
  std::vector<std::vector<Value>> scratch_;
  const uint32_t maxArrayLength_;
};

// Document::Find comes here for ids its table does not cover: zero, negative, or at or beyond the
// table's size. Such an id may be unknown, which gives an empty result.
std::optional<uint32_t> Document::FindSparse(int32_t id) const {
  const auto it = sparseIds_.find(id);
  if (it == sparseIds_.end()) return std::nullopt;
  return it->second;
}

// Returns nothing on success and the reason on failure. `out` is replaced at the start, so a
// document may be reused, and emptied again after a Fault, so a half-read graph is not left
// behind.
std::optional<std::string> Document::Parse(std::string_view bytes, Document& out, uint32_t maxArrayLength) {
  out = Document{};
  // Nodes keep byte offsets in 32 bits, so a larger stream could not be addressed.
  if (bytes.size() > 0xffffffffu) return "the stream is larger than 4 GiB";
  try {
    Parser(bytes, out, maxArrayLength).Run();
  } catch (const Fault& f) {
    out = Document{};
    return "at byte " + std::to_string(f.offset) + ": " + f.what;
  }
  return std::nullopt;
}

}  // namespace platform::nrbf
