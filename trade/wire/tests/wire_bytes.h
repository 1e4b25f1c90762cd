// Hand encoder of the wire format for the tests: tags, varints and lengths written out
// here, so that expected bytes never come from the library under test.
#pragma once

#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <string>
#include <string_view>

#include "kr/test/bytes.h"

namespace wiretest {

enum WireType { kVarint = 0, kFixed64 = 1, kLen = 2, kStartGroup = 3, kEndGroup = 4, kFixed32 = 5 };

struct Bytes {
  std::string s;

  Bytes& Raw(std::initializer_list<int> bytes) {
    for (int b : bytes) s += static_cast<char>(b);
    return *this;
  }
  Bytes& Varint(uint64_t v) {
    while (v >= 0x80) {
      s += static_cast<char>((v & 0x7F) | 0x80);
      v >>= 7;
    }
    s += static_cast<char>(v);
    return *this;
  }
  Bytes& Tag(int field, WireType wt) { return Varint(static_cast<uint64_t>(field) << 3 | wt); }
  // int32 and int64 values are sign-extended to 64 bits: a negative one takes ten bytes.
  Bytes& Int(int field, int64_t v) { return Tag(field, kVarint).Varint(static_cast<uint64_t>(v)); }
  Bytes& UInt(int field, uint64_t v) { return Tag(field, kVarint).Varint(v); }
  Bytes& Text(int field, std::string_view v) {
    Tag(field, kLen).Varint(v.size());
    s.append(v);
    return *this;
  }
  Bytes& Sub(int field, const Bytes& nested) { return Text(field, nested.s); }
  Bytes& Double(int field, double d) {
    uint64_t bits;
    std::memcpy(&bits, &d, 8);
    Tag(field, kFixed64);
    s += kr::test::Le64(bits);
    return *this;
  }
};

}  // namespace wiretest
