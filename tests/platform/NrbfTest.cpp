// The binary object-graph stream itself: how the writer lays records out and what the reader
// accepts from other writers or refuses.
#include <gtest/gtest.h>

#include <cstring>

#include "platform/NrbfReader.h"
#include "platform/NrbfWriter.h"

namespace platform::nrbf {
namespace {

// Copies the bytes in the host's order, so on a little-endian machine 1 becomes 01 00 00 00, the
// order the stream uses.
std::string I32(int32_t v) {
  std::string s(4, '\0');
  std::memcpy(s.data(), &v, 4);
  return s;
}
// Prefixes the text with its length, seven bits per byte and lowest bits first. A length of 200
// becomes C8 01: the low seven bits, 48, with the continuation bit 80 added, then the remaining 1.
std::string Text(const std::string& t) {
  std::string s;
  auto n = static_cast<uint32_t>(t.size());
  while (n >= 0x80) {
    s.push_back(static_cast<char>((n & 0x7f) | 0x80));
    n >>= 7;
  }
  // The last byte has its high bit clear, which ends the prefix; an empty string still gets one
  // zero byte.
  s.push_back(static_cast<char>(n));
  return s + t;
}
std::string Byte(int b) { return std::string(1, static_cast<char>(b)); }

// Record type 0, then the root object's id 1, the header id, and the major and minor version.
// Hand-built streams below must therefore give their root object the id 1.
const std::string kHeader = Byte(0) + I32(1) + I32(-1) + I32(1) + I32(0);
// Declares the library under id 2, the number that ends the class records built by hand below.
const std::string kLibrary = Byte(12) + I32(2) + Text("Game");
const std::string kEnd = Byte(11);

// Turns the optional error into text, with an empty string for success, so a failing ASSERT_EQ
// prints the parser's reason.
std::string Parsed(const std::string& bytes, Document& doc) {
  return Document::Parse(bytes, doc).value_or("");
}

constexpr MemberSpec kBoxMembers[] = {{"items", BinaryType::ObjectArray}};
constexpr ClassSpec kBox{"Box", false, kBoxMembers};

// One null is a single byte, 2 to 255 nulls take a type and a one-byte count, and from 256 on the
// count takes four bytes.
TEST(Nrbf, NullRunsTakeTheShortestRecordAndReadBackAsTheirLength) {
  struct Case {
    int32_t nulls;
    std::string bytes;
  };
  const Case cases[] = {
      {1, Byte(10)},
      {2, Byte(13) + Byte(2)},
      {255, Byte(13) + Byte(255)},
      {256, Byte(14) + I32(256)},
      {100000, Byte(14) + I32(100000)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.nulls);
    Writer w("Game");
    w.Begin();
    w.Class(kBox, Writer::RootId());
    // Fills the box's only member with a reference; the array it names is written afterwards as a
    // record of its own.
    w.Reference(5);
    // The length is one more than the run, which leaves room for the closing string.
    w.ClassArray(5, "Thing", false, c.nulls + 1);
    w.Nulls(c.nulls);
    w.String("last");
    w.End();
    const std::string bytes = w.Take();
    // The string's record type, 6, is part of the search, so the expected run has to stand
    // directly before the string.
    EXPECT_NE(bytes.find(c.bytes + Byte(6)), std::string::npos);

    Document doc;
    ASSERT_EQ(Parsed(bytes, doc), "");
    const auto array = doc.NodeOf(doc.Values(doc.At(doc.Root()))[0]);
    ASSERT_TRUE(array.has_value());
    const Node& a = doc.At(*array);
    EXPECT_EQ(a.length, static_cast<uint32_t>(c.nulls + 1));
    ASSERT_EQ(a.count, 2u);  // one value for the run, one for the string
    EXPECT_EQ(doc.Values(a)[0].kind, Value::Kind::Null);
    // A run is kept as one value whose n is its length, so code that walks an array must add up n
    // to find an element's index.
    EXPECT_EQ(doc.Values(a)[0].n, static_cast<uint32_t>(c.nulls));
    EXPECT_EQ(doc.Text(doc.At(*doc.NodeOf(doc.Values(a)[1]))), "last");
  }
}

TEST(Nrbf, StringLengthsUseSevenBitsPerByte) {
  // Each pair is a text length and its prefix size. The size grows at powers of 128: 127 fits in
  // one byte, 128 needs two, and 16384, which is 128 squared, needs three.
  const std::pair<size_t, size_t> cases[] = {{0, 1}, {127, 1}, {128, 2}, {16383, 2}, {16384, 3}, {70000, 3}};
  for (const auto& [length, prefix] : cases) {
    SCOPED_TRACE(length);
    const std::string text(length, 'x');
    Writer w("Game");
    w.Begin();
    w.StringRecord(Writer::RootId(), text);
    w.End();
    const std::string bytes = w.Take();
    // The ones and the four are the string's record type, its object id, and the end record; Begin
    // accounts for the header and the library.
    EXPECT_EQ(bytes.size(), kHeader.size() + kLibrary.size() + 1 + 4 + prefix + length + 1);
    Document doc;
    ASSERT_EQ(Parsed(bytes, doc), "");
    EXPECT_EQ(doc.Text(doc.At(doc.Root())), text);
  }
}

TEST(Nrbf, RecordsOfOneTypeShareTheirMetadata) {
  static constexpr MemberSpec members[] = {{"a", BinaryType::Primitive, PrimitiveType::Int32}};
  static constexpr ClassSpec pair{"Pair", false, members};
  static constexpr MemberSpec listMembers[] = {{"first", BinaryType::Class, {}, "Pair"},
                                               {"second", BinaryType::Class, {}, "Pair"}};
  static constexpr ClassSpec holder{"Holder", false, listMembers};
  Writer w("Game");
  w.Begin();
  w.Class(holder, Writer::RootId());
  // Both members are references, so the two pairs follow as separate records under ids 10 and 11.
  w.Reference(10);
  w.Reference(11);
  w.Class(pair, 10);
  w.Int32(7);
  // The same class is written a second time, so this record can point at object 10 instead of
  // repeating names and types.
  w.Class(pair, 11);
  w.Int32(8);
  w.End();
  const std::string bytes = w.Take();
  // Type 1, its own id 11, the id that holds the metadata, then the bare value 8.
  EXPECT_NE(bytes.find(Byte(1) + I32(11) + I32(10) + I32(8)),
            std::string::npos);  // ClassWithId, metadata of 10

  Document doc;
  ASSERT_EQ(Parsed(bytes, doc), "");
  const auto root = doc.Values(doc.At(doc.Root()));
  const Node& second = doc.At(*doc.NodeOf(root[1]));
  // Record 11 carries no class name itself, so this one must come from object 10.
  EXPECT_EQ(doc.Meta(second).name, "Pair");
  EXPECT_EQ(doc.Values(second)[0].AsInt32(), 8);
}

// What other writers do that ours does not: untyped records whose values say their own type,
// libraries announced between values, references forward and back, ids of any size, data after
// the end.
TEST(Nrbf, ReadsWhatOtherWritersProduce) {
  const std::string untyped = kHeader + kLibrary +
                              // ClassWithMembers: names only, each value a record of its own
                              Byte(3) + I32(1) + Text("Loose") + I32(3) + Text("n") + Text("s") +
                              Text("later") + I32(2) + Byte(8) + Byte(8) +
                              I32(-5) +                                   // MemberPrimitiveTyped Int32
                              Byte(12) + I32(3) + Text("Other") +         // a library in passing
                              Byte(6) + I32(-40) + Text("negative id") +  // a string with a negative id
                              Byte(9) + I32(900000) +  // a forward reference, id past the file size
                              Byte(6) + I32(900000) + Text("forward") + kEnd + "trailing bytes are not read";
  Document doc;
  ASSERT_EQ(Parsed(untyped, doc), "");
  const auto v = doc.Values(doc.At(doc.Root()));
  // The library record and the string that resolves the forward reference are not members, so only
  // three values count.
  ASSERT_EQ(v.size(), 3u);
  EXPECT_TRUE(v[0].IsPrimitive(PrimitiveType::Int32));
  EXPECT_EQ(v[0].AsInt32(), -5);
  EXPECT_EQ(doc.Text(doc.At(*doc.NodeOf(v[1]))), "negative id");
  EXPECT_EQ(doc.Text(doc.At(*doc.NodeOf(v[2]))), "forward");
  // A string stored inline as a member can also be found by its id, and both ways lead to the same
  // node.
  EXPECT_EQ(doc.Find(-40), doc.NodeOf(v[1]));
}

TEST(Nrbf, RefusesWhatNoSaveFileHolds) {
  // A class with one member, up to the point where that member's value begins. The first 5 is the
  // record type, while the second is the member's type, an object array.
  const std::string box = Byte(5) + I32(1) + Text("Box") + I32(1) + Text("items") + Byte(5) + I32(2);
  struct Case {
    const char* what;
    std::string bytes;
    const char* reason;
  };
  // Each stream carries one kind of fault for its reason to name. In the run past the end, for
  // example, the array has length 2 and the run claims 3 nulls. Five bytes of seven bits already
  // cover a 32-bit length, so a sixth is refused.
  const Case cases[] = {
      {"a two-dimensional array",
       kHeader + kLibrary + Byte(7) + I32(1) + Byte(2) + I32(2) + I32(2) + I32(2) + Byte(0) + Byte(8) + kEnd,
       "only one-dimensional arrays"},
      {"a string typed as a primitive", kHeader + Byte(8) + Byte(18) + kEnd,
       "MemberPrimitiveTyped is not expected here"},
      {"a member value typed String as a primitive",
       kHeader + kLibrary + Byte(5) + I32(1) + Text("X") + I32(1) + Text("a") + Byte(0) + Byte(18) + I32(2) +
           kEnd,
       "primitive type 18 is not valid here"},
      {"nulls in a run outside an array", kHeader + kLibrary + box + Byte(13) + Byte(3) + kEnd,
       "ObjectNullMultiple256 is not expected outside an array"},
      {"a run of nulls past the end",
       kHeader + kLibrary + box + Byte(9) + I32(3) + Byte(16) + I32(3) + I32(2) + Byte(13) + Byte(3) + kEnd,
       "a run of nulls goes past the array's end"},
      {"a run of no nulls",
       kHeader + kLibrary + box + Byte(9) + I32(3) + Byte(16) + I32(3) + I32(2) + Byte(13) + Byte(0) + kEnd,
       "a run of zero nulls"},
      {"a remote call", kHeader + Byte(21) + kEnd, "MethodCall is not expected here"},
      {"an unknown record", kHeader + Byte(99) + kEnd, "unknown record type 99 is not expected here"},
      {"a null root", kHeader + Byte(10) + kEnd, "ObjectNull is not expected here"},
      {"no root", kHeader + kLibrary + kEnd, "the root object 1 is not in the stream"},
      {"a member type out of range",
       kHeader + kLibrary + Byte(5) + I32(1) + Text("X") + I32(1) + Text("a") + Byte(9) + kEnd,
       "member type 9 is not valid"},
      {"a string length of six bytes", kHeader + Byte(6) + I32(1) + "\xff\xff\xff\xff\xff\x01" + kEnd,
       "a string length is malformed"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Document doc;
    const auto error = Document::Parse(c.bytes, doc);
    // This has to be an ASSERT, because the lines below dereference the error.
    ASSERT_TRUE(error.has_value());
    EXPECT_NE(error->find(c.reason), std::string::npos) << *error;
    // Searching backwards from position 0 can match only at the start, so this checks that the
    // message opens with the byte position.
    EXPECT_EQ(error->rfind("at byte ", 0), 0u) << *error;
  }
}

}  // namespace
}  // namespace platform::nrbf
