/*
 * Pins down the byte format that CArchive writes and how it reads that format back, including
 * damaged input. Tests mostly write through Store, compare the bytes with a literal and read them
 * again through Load or LoadCause, all in memory files. CNode, CVersioned and COnlyDynamic are the
 * serializable, versioned and non-serializable classes that the object records refer to. Their
 * names and schema numbers appear in the expected bytes, so changing either breaks those literals.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "afx.h"

namespace {

using Bytes = std::vector<BYTE>;

// Writing leaves the position at the end, so it goes back to the start before reading.
Bytes Contents(CMemFile& f) {
  Bytes out((size_t)f.GetLength());
  f.SeekToBegin();
  if (!out.empty()) f.Read(out.data(), (UINT)out.size());
  return out;
}

Bytes Store(const std::function<void(CArchive&)>& write) {
  CMemFile f;
  {
    CArchive ar(&f, CArchive::store);
    write(ar);
    // The archive buffers its output, so it must be closed before the file's contents are taken.
    ar.Close();
  }
  return Contents(f);
}

// Runs read over an archive of the bytes; returns the cause of the CArchiveException it
// raised, or -1 when it finished.
int LoadCause(const Bytes& bytes, const std::function<void(CArchive&)>& read) {
  CMemFile f;
  if (!bytes.empty()) f.Write(bytes.data(), (UINT)bytes.size());
  // The load must start at the first byte, not where the write above ended.
  f.SeekToBegin();
  CArchive ar(&f, CArchive::load);
  try {
    read(ar);
  } catch (CArchiveException* e) {
    // The cause is copied out before Delete, which may free the exception. Other exception types
    // are not caught here and fail the test that called.
    int cause = e->m_cause;
    e->Delete();
    return cause;
  }
  return -1;
}

void Load(const Bytes& bytes, const std::function<void(CArchive&)>& read) {
  EXPECT_EQ(LoadCause(bytes, read), -1);
}

// Takes ints so that literals such as 0xFF and characters can be mixed without a cast for each.
Bytes B(std::initializer_list<int> v) {
  Bytes b;
  for (int x : v) b.push_back((BYTE)x);
  return b;
}

Bytes Cat(Bytes a, const Bytes& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// The terminating zero is left out, as class names and strings in an archive go by their length.
Bytes Text(const char* s) { return Bytes(s, s + std::strlen(s)); }

}  // namespace

// A node of an object graph: a name and a link to another node.
class CNode : public CObject {
  // Loading creates the object with the default constructor and then calls Serialize, so a
  // serializable class needs both.
  DECLARE_SERIAL(CNode)
 public:
  CNode() = default;
  explicit CNode(LPCSTR name) : m_name(name) {}
  void Serialize(CArchive& ar) override {
    if (ar.IsStoring()) {
      // Storing the link stores the linked node inside this one's data, so a chain of new nodes
      // nests. A node already in the archive's table becomes a short reference, which is what ends
      // a cycle.
      ar << m_name << m_pLink;
    } else {
      ar >> m_name >> m_pLink;
    }
  }
  CString m_name;
  // Not owned: deleting a node leaves its link alone, so the tests delete each loaded node
  // themselves.
  CNode* m_pLink = nullptr;
};
IMPLEMENT_SERIAL(CNode, CObject, 1)

// Version 2 that still reads version 1 data.
class CVersioned : public CObject {
  DECLARE_SERIAL(CVersioned)
 public:
  void Serialize(CArchive& ar) override {
    if (ar.IsStoring()) {
      ar << m_a << m_b;
    } else {
      // Asked once and kept in a field, because MFC allows a single call per object during a load.
      m_schema = ar.GetObjectSchema();
      ar >> m_a;
      if (m_schema >= 2) ar >> m_b;
    }
  }
  int m_a = 0;
  // A value that no test data holds, so -1 after a load shows that the field was not read.
  int m_b = -1;
  UINT m_schema = 0;
};
// The versionable flag makes the archive pass an older schema on to Serialize; without it a
// version 1 record would raise badSchema.
IMPLEMENT_SERIAL(CVersioned, CObject, VERSIONABLE_SCHEMA | 2)

class COnlyDynamic : public CObject {
  DECLARE_DYNAMIC(COnlyDynamic)
};
// Gives run-time type information but no schema and no way to create an object, so the archive
// must refuse it both ways.
IMPLEMENT_DYNAMIC(COnlyDynamic, CObject)

TEST(CArchive, StringLengthPrefixes) {
  // The length takes one byte up to 254, then 0xFF and two bytes, then 0xFF 0xFFFF and four bytes.
  // The last case, 70000, is 0x00011170 and so ends in 70 11 01 00. The cases sit on both sides of
  // each change of form.
  struct Case {
    int length;
    Bytes prefix;
  };
  const std::vector<Case> cases = {
      {0, B({0x00})},
      {254, B({0xFE})},
      {255, B({0xFF, 0xFF, 0x00})},
      {65533, B({0xFF, 0xFD, 0xFF})},
      // 0xFFFE in two bytes would read as the UTF-16 marker: the long form takes over.
      {65534, B({0xFF, 0xFF, 0xFF, 0xFE, 0xFF, 0x00, 0x00})},
      {65535, B({0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00})},
      {70000, B({0xFF, 0xFF, 0xFF, 0x70, 0x11, 0x01, 0x00})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.length);
    CString s;
    for (int i = 0; i < c.length; ++i) s += (char)('a' + i % 26);
    Bytes bytes = Store([&](CArchive& ar) { ar << s; });
    // Must stop the test on failure, since the next line takes that many bytes from the front.
    ASSERT_EQ(bytes.size(), c.prefix.size() + (size_t)c.length);
    EXPECT_EQ(Bytes(bytes.begin(), bytes.begin() + (long)c.prefix.size()), c.prefix);
    // Starts non-empty so that the case of length 0 proves the load replaced it.
    CString back = "untouched";
    Load(bytes, [&](CArchive& ar) { ar >> back; });
    EXPECT_EQ(back, s);
  }
}

// The length byte counts characters, not bytes: 2 here stands for the four bytes 0x0041 and
// 0x4E2D, low byte first.
TEST(CArchive, ReadsUtf16StringsAsGbk) {
  // 0xFF 0xFFFE marks UTF-16; then the length in characters: "A中".
  Bytes bytes = B({0xFF, 0xFE, 0xFF, 0x02, 'A', 0x00, 0x2D, 0x4E});
  CString s;
  Load(bytes, [&](CArchive& ar) { ar >> s; });
  EXPECT_EQ(s, "A中");
}

// LONG and DWORD must take four bytes even where the platform's long has eight, and bool takes
// one. In the literal, -2 is FE FF FF FF, 1.5f is 0x3FC00000 and 2.25 is 0x4002000000000000, each
// low byte first, for 35 bytes in all. Reading in the same order must give every value back.
TEST(CArchive, NumbersAreLittleEndianWithWindowsSizes) {
  Bytes bytes = Store([](CArchive& ar) {
    ar << (BYTE)0x01 << (WORD)0x0203 << (LONG)-2 << (DWORD)0x04050607u << (short)-3 << 'c' << true << 1.5f
       << 2.25 << (LONGLONG)0x0102030405060708LL;
  });
  Bytes expected = B({0x01, 0x03, 0x02, 0xFE, 0xFF, 0xFF, 0xFF, 0x07, 0x06, 0x05, 0x04, 0xFD, 0xFF, 'c', 0x01,
                      0x00, 0x00, 0xC0, 0x3F, 0, 0, 0, 0, 0, 0, 0x02, 0x40, 8, 7, 6, 5, 4, 3, 2, 1});
  EXPECT_EQ(bytes, expected);
  BYTE by;
  WORD w;
  LONG l;
  DWORD dw;
  short sh;
  char ch;
  bool b;
  float f;
  double d;
  LONGLONG ll;
  Load(bytes, [&](CArchive& ar) { ar >> by >> w >> l >> dw >> sh >> ch >> b >> f >> d >> ll; });
  EXPECT_EQ(by, 1);
  EXPECT_EQ(w, 0x0203);
  EXPECT_EQ(l, -2);
  EXPECT_EQ(dw, 0x04050607u);
  EXPECT_EQ(sh, -3);
  EXPECT_EQ(ch, 'c');
  EXPECT_TRUE(b);
  EXPECT_EQ(f, 1.5f);
  EXPECT_EQ(d, 2.25);
  EXPECT_EQ(ll, 0x0102030405060708LL);
}

// A count takes two bytes up to 0xFFFE. 0xFFFF announces a four-byte count, so the value 0xFFFF
// itself needs the long form.
TEST(CArchive, Counts) {
  struct Case {
    DWORD_PTR count;
    Bytes bytes;
  };
  const std::vector<Case> cases = {
      {0, B({0, 0})},
      {0xFFFE, B({0xFE, 0xFF})},
      {0xFFFF, B({0xFF, 0xFF, 0xFF, 0xFF, 0, 0})},
      {0x12345678, B({0xFF, 0xFF, 0x78, 0x56, 0x34, 0x12})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.count);
    EXPECT_EQ(Store([&](CArchive& ar) { ar.WriteCount(c.count); }), c.bytes);
    DWORD_PTR back = 0;
    Load(c.bytes, [&](CArchive& ar) { back = ar.ReadCount(); });
    EXPECT_EQ(back, c.count);
  }
}

TEST(CArchive, ObjectGraphWithSharedReferencesReadsBackAsOneObject) {
  CNode a("a"), b("b");
  a.m_pLink = &b;
  b.m_pLink = &a;  // a cycle
  CObArray arr;
  arr.Add(&a);
  arr.Add(&b);
  arr.Add(&a);
  arr.Add(nullptr);
  Bytes bytes = Store([&](CArchive& ar) { arr.Serialize(ar); });

  // count, then a: new class record (tag, schema, name) and its data; its link is b, a
  // new object of the now known class (0x8001); b's link refers back to a (index 2).
  Bytes classRecord = Cat(B({0xFF, 0xFF, 0x01, 0x00, 0x05, 0x00}), Text("CNode"));
  // Classes and objects share one numbering: the class is 1, a is 2 and b is 3. The tag 0x8001 is
  // class index 1 with the high bit set, which announces a new object of that class; a plain 2 or
  // 3 refers to an object already seen.
  Bytes expected = Cat(Cat(B({0x04, 0x00}), classRecord), B({0x01, 'a', 0x01, 0x80, 0x01, 'b', 0x02, 0x00,
                                                              /* b again */ 0x03, 0x00, /* a */ 0x02, 0x00,
                                                              /* null */ 0x00, 0x00}));
  EXPECT_EQ(bytes, expected);

  CObArray back;
  Load(bytes, [&](CArchive& ar) { back.Serialize(ar); });
  ASSERT_EQ(back.GetSize(), 4);
  CNode* ra = DYNAMIC_DOWNCAST(CNode, back[0]);
  CNode* rb = DYNAMIC_DOWNCAST(CNode, back[1]);
  ASSERT_NE(ra, nullptr);
  ASSERT_NE(rb, nullptr);
  // The same pointer, not an equal copy: sharing must survive the round trip. That is also why a
  // is deleted once below.
  EXPECT_EQ(back[2], ra);
  EXPECT_EQ(back[3], nullptr);
  EXPECT_EQ(ra->m_name, "a");
  EXPECT_EQ(rb->m_name, "b");
  EXPECT_EQ(ra->m_pLink, rb);
  EXPECT_EQ(rb->m_pLink, ra);
  delete ra;
  delete rb;
}

TEST(CArchive, BigIndexesUseTheEscapeTag) {
  // More than 0x7FFF table entries: later references need the 32-bit form.
  const int n = 0x8001;
  std::vector<CNode> nodes(n);
  CNode last("last");
  Bytes bytes = Store([&](CArchive& ar) {
    for (CNode& node : nodes) ar << &node;
    ar << &last << &last;
  });
  // Index of "last": 1 is the class, 2.. the nodes, then last at n + 2.
  Bytes tail(bytes.end() - 6, bytes.end());
  // n + 2 is 0x8003, so the second reference to the last node is the escape 0x7FFF and then 03 80
  // 00 00. The six bytes at the end are that whole reference.
  DWORD idx = (DWORD)n + 2;
  EXPECT_EQ(tail, B({0xFF, 0x7F, (int)(idx & 0xFF), (int)(idx >> 8 & 0xFF), (int)(idx >> 16 & 0xFF), 0}));
  std::vector<CObject*> loaded;
  Load(bytes, [&](CArchive& ar) {
    for (int i = 0; i < n + 2; ++i) {
      CObject* p = nullptr;
      ar >> p;
      loaded.push_back(p);
    }
  });
  ASSERT_EQ(loaded.size(), (size_t)n + 2);
  EXPECT_EQ(loaded[n], loaded[n + 1]);
  EXPECT_EQ(static_cast<CNode*>(loaded[n])->m_name, "last");
  // Stops at n because the entry at n + 1 is the same object as the one at n, and a second delete
  // would free it twice.
  for (int i = 0; i <= n; ++i) delete loaded[i];
}

// The record is written by hand because the class now stores version 2. It holds schema 1, a
// ten-character name and four bytes for m_a; reading m_b as well would run past the end.
TEST(CArchive, VersionableSchemaReadsOlderData) {
  // A version 1 record of CVersioned: only m_a.
  Bytes v1 = Cat(Cat(B({0xFF, 0xFF, 0x01, 0x00, 0x0A, 0x00}), Text("CVersioned")), B({0x07, 0, 0, 0}));
  CObject* p = nullptr;
  Load(v1, [&](CArchive& ar) { ar >> p; });
  CVersioned* v = DYNAMIC_DOWNCAST(CVersioned, p);
  ASSERT_NE(v, nullptr);
  EXPECT_EQ(v->m_schema, 1u);
  EXPECT_EQ(v->m_a, 7);
  EXPECT_EQ(v->m_b, -1);
  delete v;
}

// Each case must fail with its own cause, so a reader that reports the wrong kind of damage is
// noticed too. The name length 0xC8 is 200 and must be refused as a bad class before the missing
// bytes are met. Schema 0xFFFF goes with a class that cannot be created. The cut archive loses
// half of its final null link and so ends in the middle of a tag.
TEST(CArchive, DamagedArchivesThrowArchiveExceptions) {
  CNode node("n");
  Bytes good = Store([&](CArchive& ar) { ar << &node; });
  Bytes cnodeClass = Cat(B({0xFF, 0xFF, 0x01, 0x00, 0x05, 0x00}), Text("CNode"));
  struct Case {
    const char* name;
    Bytes bytes;
    int cause;
  };
  const std::vector<Case> cases = {
      {"empty", {}, CArchiveException::endOfFile},
      {"half a tag", B({0xFF}), CArchiveException::endOfFile},
      {"unknown class", Cat(B({0xFF, 0xFF, 0x01, 0x00, 0x03, 0x00}), Text("Zzz")), CArchiveException::badClass},
      {"class name too long", B({0xFF, 0xFF, 0x01, 0x00, 0xC8, 0x00, 'C'}), CArchiveException::badClass},
      {"class not creatable", Cat(B({0xFF, 0xFF, 0xFF, 0xFF, 0x0C, 0x00}), Text("COnlyDynamic")),
       CArchiveException::badClass},
      {"wrong schema", Cat(B({0xFF, 0xFF, 0x07, 0x00, 0x05, 0x00}), Text("CNode")), CArchiveException::badSchema},
      {"class index never seen", B({0x05, 0x80}), CArchiveException::badIndex},
      {"object index never seen", B({0x05, 0x00}), CArchiveException::badIndex},
      {"big object index never seen", B({0xFF, 0x7F, 0x00, 0x00, 0x01, 0x00}), CArchiveException::badIndex},
      // The object (index 2) is used where a class is expected.
      {"class index naming an object", Cat(cnodeClass, B({0x00, 0x00, 0x00, 0x02, 0x80})),
       CArchiveException::badIndex},
      {"class index naming nothing", B({0x00, 0x80}), CArchiveException::badIndex},
      {"truncated string", Cat(cnodeClass, B({0x05, 'a', 'b'})), CArchiveException::endOfFile},
      {"huge string length", Cat(cnodeClass, B({0xFF, 0xFF, 0xFF, 0x00, 0x00, 0x00, 0x70})),
       CArchiveException::endOfFile},
      {"truncated good archive", Bytes(good.begin(), good.end() - 1), CArchiveException::endOfFile},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CObject* p = nullptr;
    // The second read is needed for "class index naming an object": the first yields a node with
    // an empty name and no link, at index 2, and then the tag 0x8002 asks for a class at that
    // index. Where the first read throws, the second is not reached.
    EXPECT_EQ(LoadCause(c.bytes, [&](CArchive& ar) {
                ar >> p;
                ar >> p;  // a second object after a complete first one
              }),
              c.cause);
  }
  // An object of a class other than the one asked for.
  EXPECT_EQ(LoadCause(good, [](CArchive& ar) { ar.ReadObject(RUNTIME_CLASS(CVersioned)); }),
            CArchiveException::badClass);
}

// The sample mixes linked objects, strings and plain numbers, so cuts and changed bytes land in
// tags, lengths, counts and values.
TEST(CArchive, EveryTruncationAndRandomGarbageFailCleanly) {
  CNode a("first"), b("second");
  a.m_pLink = &b;
  CObList list;
  list.AddTail(&a);
  list.AddTail(&b);
  CMapStringToString map;
  map.SetAt("k", "v");
  CDWordArray dw;
  dw.Add(1);
  Bytes good = Store([&](CArchive& ar) {
    list.Serialize(ar);
    map.Serialize(ar);
    dw.Serialize(ar);
  });
  auto readAll = [](CArchive& ar) {
    CObList l;
    CMapStringToString m;
    CDWordArray d;
    // Declared after the collections, so it runs before they are destroyed, also when Serialize
    // throws. The list does not delete its objects itself.
    struct Cleanup {
      CObList& l;
      ~Cleanup() {
        // The objects of a partly read list are reachable only from it.
        while (!l.IsEmpty()) {
          CObject* p = l.RemoveHead();
          if (CNode* n = DYNAMIC_DOWNCAST(CNode, p)) n->m_pLink = nullptr;
          delete p;
        }
      }
    } cleanup{l};
    l.Serialize(ar);
    m.Serialize(ar);
    d.Serialize(ar);
  };
  Load(good, readAll);
  for (size_t n = 0; n < good.size(); ++n) {
    SCOPED_TRACE(n);
    // A shorter prefix must not pass for a complete archive, and running out of bytes must be
    // reported as such at every length, zero included.
    EXPECT_EQ(LoadCause(Bytes(good.begin(), good.begin() + (long)n), readAll), CArchiveException::endOfFile);
  }
  // Garbage: whatever it says, the reader ends with an archive exception or a result.
  unsigned seed = 12345;
  // The generator starts from a fixed seed, so a failing round can be repeated exactly.
  for (int round = 0; round < 2000; ++round) {
    Bytes junk = good;
    for (int k = 0; k < 4; ++k) {
      seed = seed * 1103515245u + 12345u;
      // Position and value come from different bits of the same number. Up to four bytes change,
      // as a position can be drawn twice.
      junk[(seed >> 8) % junk.size()] = (BYTE)(seed >> 16);
    }
    int cause = LoadCause(junk, readAll);
    // -1 is allowed because some changes, such as another letter in a string, still give a
    // readable archive.
    EXPECT_TRUE(cause == -1 || (cause >= CArchiveException::genericException && cause <= CArchiveException::badSchema));
  }
}

TEST(CArchive, CollectionsInMfcFormat) {
  CStringArray sa;
  sa.Add("x");
  sa.Add("yz");
  // A two-byte count comes first, then each string with its own length byte.
  EXPECT_EQ(Store([&](CArchive& ar) { sa.Serialize(ar); }), B({0x02, 0x00, 0x01, 'x', 0x02, 'y', 'z'}));
  CDWordArray da;
  da.Add(1);
  da.Add(0x01020304);
  EXPECT_EQ(Store([&](CArchive& ar) { da.Serialize(ar); }), B({0x02, 0x00, 1, 0, 0, 0, 4, 3, 2, 1}));
  CUIntArray ua;  // MFC does not store this one
  ua.Add(5);
  EXPECT_TRUE(Store([&](CArchive& ar) { ua.Serialize(ar); }).empty());

  // A damaged count does not make the reader claim memory for it: it meets the end first.
  EXPECT_EQ(LoadCause(B({0xFF, 0xFF, 0xFE, 0xFF, 0xFF, 0x7F, 1, 0, 0, 0}),
                      [](CArchive& ar) {
                        // The count arrives through the 0xFFFF escape as 0x7FFFFFFE, while the
                        // data holds a single element.
                        CDWordArray d;
                        d.Serialize(ar);
                      }),
            CArchiveException::endOfFile);

  CMapStringToString m;
  m.SetAt("中", "文");
  m.SetAt("a", "b");
  // Checked by lookup rather than against literal bytes, so the test does not depend on the order
  // in which the map writes its pairs.
  Bytes bytes = Store([&](CArchive& ar) { m.Serialize(ar); });
  CMapStringToString back;
  Load(bytes, [&](CArchive& ar) { back.Serialize(ar); });
  CString v;
  ASSERT_TRUE(back.Lookup("中", v));
  EXPECT_EQ(v, "文");
  EXPECT_EQ(back.GetCount(), 2);

  CStringList sl;
  sl.AddTail("one");
  // An empty string is a single zero byte in the archive and must come back as an element of its
  // own.
  sl.AddTail("");
  CStringList slBack;
  Load(Store([&](CArchive& ar) { sl.Serialize(ar); }), [&](CArchive& ar) { slBack.Serialize(ar); });
  ASSERT_EQ(slBack.GetCount(), 2);
  EXPECT_EQ(slBack.GetHead(), "one");
  EXPECT_EQ(slBack.GetTail(), "");
}

TEST(CArchive, TextLinesAndRawBytes) {
  Bytes bytes = Store([](CArchive& ar) {
    // Written without a length or terminator: 19 characters, and the two raw bytes make 21.
    ar.WriteString("first\r\nsecond\nthird");
    ar.Write("\x01\x02", 2);
  });
  EXPECT_EQ(bytes.size(), 21u);
  Load(bytes, [](CArchive& ar) {
    CString line;
    EXPECT_TRUE(ar.ReadString(line));
    // The line end is consumed but not returned, whether it is CR LF as here or a bare LF as after
    // "second".
    EXPECT_EQ(line, "first");
    char buf[16];
    EXPECT_EQ(ar.ReadString(buf, 15), buf);
    EXPECT_STREQ(buf, "second");
    EXPECT_EQ(ar.ReadString(buf, 3), buf);  // at most nMax characters
    EXPECT_STREQ(buf, "thi");
    BYTE raw[8];
    EXPECT_EQ(ar.Read(raw, 8), 4u);  // "rd" and the two bytes: short at the end
    EXPECT_EQ(raw[3], 0x02);
    // At the end the two overloads report differently: FALSE from the CString form, a null pointer
    // from the buffer form.
    EXPECT_FALSE(ar.ReadString(line));
    EXPECT_EQ(ar.ReadString(buf, 15), nullptr);
  });
}

TEST(CArchive, CloseAfterLoadingLeavesTheFileAfterTheConsumedBytes) {
  CMemFile f;
  // The length is given because of the zero byte inside: two bytes for the WORD and four for the
  // tail.
  f.Write("\x05\x00tail", 6);
  f.SeekToBegin();
  {
    CArchive ar(&f, CArchive::load);
    WORD w = 0;
    ar >> w;
    EXPECT_EQ(w, 5);
    // The archive may have read ahead into its buffer. Closing moves the file back to the first
    // byte not consumed, position 2, so that other code can go on from there.
    ar.Close();
  }
  EXPECT_EQ(f.GetPosition(), 2u);
  char rest[4];
  EXPECT_EQ(f.Read(rest, 4), 4u);
  EXPECT_EQ(std::string(rest, 4), "tail");
}

// The cause is named after what the archive is: extracting from a storing archive gives writeOnly.
TEST(CArchive, WrongDirectionThrows) {
  CMemFile f;
  CArchive ar(&f, CArchive::store);
  int cause = -1;
  try {
    BYTE b;
    ar >> b;
  } catch (CArchiveException* e) {
    cause = e->m_cause;
    e->Delete();
  }
  EXPECT_EQ(cause, CArchiveException::writeOnly);
  // Objects of classes without a schema cannot be stored.
  COnlyDynamic d;
  bool notSupported = false;
  try {
    ar << &d;
  } catch (CNotSupportedException* e) {
    notSupported = true;
    e->Delete();
  }
  EXPECT_TRUE(notSupported);
  // Drops the archive without the normal flush, as nothing written here is wanted.
  ar.Abort();
}
