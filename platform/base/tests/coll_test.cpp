/*
 * Runs operations on the array, list and map collections and compares the whole contents
 * afterwards, not just the element touched. Small helpers copy a container into a std::vector
 * through its public iteration calls, so a failed check prints both sequences. The array and list
 * tables give each row a fresh container holding 1, 2, 3, so rows do not depend on one another.
 * The map tests also pin iteration order, which follows from the hash and the bucket count, so
 * changing either one can break them.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "afxtempl.h"

namespace {

template <class A>
std::vector<int> Items(const A& a) {
  std::vector<int> v;
  for (INT_PTR i = 0; i < a.GetSize(); ++i) v.push_back((int)a[i]);
  return v;
}

template <class L>
std::vector<int> ListItems(const L& l) {
  std::vector<int> v;
  // GetNext returns the element at pos and moves pos on, so the loop has no step of its own. An
  // empty list has a null head position and yields an empty vector.
  for (POSITION pos = l.GetHeadPosition(); pos != nullptr;) v.push_back((int)l.GetNext(pos));
  return v;
}

std::vector<std::string> StringItems(const CStringArray& a) {
  std::vector<std::string> v;
  // The cast selects the conversion to a C string, so an element with an embedded NUL would be
  // copied up to that byte.
  for (INT_PTR i = 0; i < a.GetSize(); ++i) v.push_back((LPCSTR)a[i]);
  return v;
}

}  // namespace

TEST(CArray, OperationsTable) {
  using Arr = CArray<int, int>;
  struct Case {
    const char* name;
    std::function<void(Arr&)> op;
    std::vector<int> expected;
  };
  // InsertAt(5, 8) on three elements puts 8 at index 5 and fills the gap at 3 and 4 with zeros.
  // InsertAt(1, &a) has to use the contents as they were before the shift, giving 1, then 1 2 3,
  // then 2 3. Append returns the old size, which is the index of the first element added, here 3.
  const std::vector<Case> cases = {
      {"Add", [](Arr& a) { a.Add(4); }, {1, 2, 3, 4}},
      {"InsertAt middle", [](Arr& a) { a.InsertAt(1, 9); }, {1, 9, 2, 3}},
      {"InsertAt count", [](Arr& a) { a.InsertAt(0, 7, 2); }, {7, 7, 1, 2, 3}},
      {"InsertAt past end grows", [](Arr& a) { a.InsertAt(5, 8); }, {1, 2, 3, 0, 0, 8}},
      {"InsertAt array", [](Arr& a) { Arr b; b.Add(5); b.Add(6); a.InsertAt(1, &b); }, {1, 5, 6, 2, 3}},
      {"InsertAt itself", [](Arr& a) { a.InsertAt(1, &a); }, {1, 1, 2, 3, 2, 3}},
      {"RemoveAt one", [](Arr& a) { a.RemoveAt(0); }, {2, 3}},
      {"RemoveAt range", [](Arr& a) { a.RemoveAt(1, 2); }, {1}},
      {"SetAt", [](Arr& a) { a.SetAt(2, 0); }, {1, 2, 0}},
      {"SetAtGrow", [](Arr& a) { a.SetAtGrow(4, 5); }, {1, 2, 3, 0, 5}},
      {"ElementAt writes", [](Arr& a) { a.ElementAt(0) = 8; a[1] = 9; }, {8, 9, 3}},
      {"Append", [](Arr& a) { Arr b; b.Add(4); EXPECT_EQ(a.Append(b), 3); }, {1, 2, 3, 4}},
      {"Append itself", [](Arr& a) { a.Append(a); }, {1, 2, 3, 1, 2, 3}},
      {"Copy", [](Arr& a) { Arr b; b.Add(7); a.Copy(b); }, {7}},
      {"SetSize shrinks", [](Arr& a) { a.SetSize(1); }, {1}},
      {"SetSize grows with zeros", [](Arr& a) { a.SetSize(5, 16); }, {1, 2, 3, 0, 0}},
      {"RemoveAll", [](Arr& a) { a.RemoveAll(); }, {}},
      {"FreeExtra keeps items", [](Arr& a) { a.SetSize(3, 100); a.FreeExtra(); }, {1, 2, 3}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Arr a;
    a.Add(1);
    a.Add(2);
    a.Add(3);
    c.op(a);
    EXPECT_EQ(Items(a), c.expected);
    EXPECT_EQ(a.GetCount(), (INT_PTR)c.expected.size());
    // The cast applies before the subtraction, so the emptied array expects -1; subtracting from
    // the unsigned size would wrap.
    EXPECT_EQ(a.GetUpperBound(), (INT_PTR)c.expected.size() - 1);
    EXPECT_EQ(a.IsEmpty(), c.expected.empty());
  }
}

TEST(CArray, BadIndexesThrowInvalidArgument) {
  CArray<int, int> a;
  a.Add(1);
  // The lambdas share one array by reference, so a call that throws must leave it unchanged for
  // the next case and for the final check. RemoveAt(0, 2) starts at a valid index, but its count
  // runs past the single element.
  const std::vector<std::pair<const char*, std::function<void()>>> cases = {
      {"GetAt past end", [&] { a.GetAt(1); }},
      {"operator[] negative", [&] { a[-1] = 0; }},
      {"SetAt past end", [&] { a.SetAt(5, 0); }},
      {"RemoveAt past end", [&] { a.RemoveAt(0, 2); }},
      {"SetSize negative", [&] { a.SetSize(-1); }},
  };
  for (const auto& [name, op] : cases) {
    SCOPED_TRACE(name);
    bool thrown = false;
    try {
      op();
    } catch (CInvalidArgException* e) {
      thrown = true;
      // MFC exceptions are thrown by pointer, and the handler that stops one releases it through
      // Delete.
      e->Delete();
    }
    EXPECT_TRUE(thrown);
  }
  EXPECT_EQ(Items(a), std::vector<int>{1});
}

TEST(CArray, StringsSurviveGrowthAndAddingAnElementOfTheSameArray) {
  CStringArray a;
  a.Add("alpha");
  // The argument refers into the array, which reallocates while adding.
  for (int i = 0; i < 100; ++i) a.Add(a[0]);
  // The array holds 101 copies of "alpha" here. Two inserts make 103, and removing 99 from index 3
  // leaves four: the first, the two inserted ones and the last.
  a.InsertAt(1, "中文", 2);
  a.RemoveAt(3, 99);
  EXPECT_EQ(StringItems(a), (std::vector<std::string>{"alpha", "中文", "中文", "alpha"}));
  CStringArray b;
  b.Copy(a);
  // Copy must give b its own elements, so writing to a afterwards does not show through.
  a[0] = "changed";
  EXPECT_EQ(b[0], "alpha");
}

TEST(CList, OperationsTable) {
  using List = CList<int, int>;
  struct Case {
    const char* name;
    std::function<void(List&)> op;
    std::vector<int> expected;
  };
  // Adding a list at the head keeps that list's order, 8 9 and not 9 8. Adding a list to its own
  // tail has to stop at the original last node, or it would keep chasing the nodes it adds. Find
  // looks up a value, while FindIndex takes a zero-based position, so FindIndex(1) is the node
  // holding 2 and the 7 lands after it.
  const std::vector<Case> cases = {
      {"AddHead", [](List& l) { l.AddHead(0); }, {0, 1, 2, 3}},
      {"AddTail", [](List& l) { l.AddTail(4); }, {1, 2, 3, 4}},
      {"AddTail list", [](List& l) { List o; o.AddTail(8); o.AddTail(9); l.AddTail(&o); }, {1, 2, 3, 8, 9}},
      {"AddHead list", [](List& l) { List o; o.AddTail(8); o.AddTail(9); l.AddHead(&o); }, {8, 9, 1, 2, 3}},
      {"AddTail itself", [](List& l) { l.AddTail(&l); }, {1, 2, 3, 1, 2, 3}},
      {"InsertBefore head", [](List& l) { l.InsertBefore(l.GetHeadPosition(), 0); }, {0, 1, 2, 3}},
      {"InsertAfter tail", [](List& l) { l.InsertAfter(l.GetTailPosition(), 4); }, {1, 2, 3, 4}},
      {"InsertAfter middle", [](List& l) { l.InsertAfter(l.FindIndex(1), 7); }, {1, 2, 7, 3}},
      {"RemoveAt middle", [](List& l) { l.RemoveAt(l.Find(2)); }, {1, 3}},
      {"RemoveAt head", [](List& l) { l.RemoveAt(l.GetHeadPosition()); }, {2, 3}},
      {"RemoveHead", [](List& l) { EXPECT_EQ(l.RemoveHead(), 1); }, {2, 3}},
      {"RemoveTail", [](List& l) { EXPECT_EQ(l.RemoveTail(), 3); }, {1, 2}},
      {"SetAt", [](List& l) { l.SetAt(l.FindIndex(2), 5); }, {1, 2, 5}},
      {"GetHead/GetTail writable", [](List& l) { l.GetHead() = 6; l.GetTail() = 7; }, {6, 2, 7}},
      {"RemoveAll", [](List& l) { l.RemoveAll(); }, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    List l;
    l.AddTail(1);
    l.AddTail(2);
    l.AddTail(3);
    c.op(l);
    EXPECT_EQ(ListItems(l), c.expected);
    EXPECT_EQ(l.GetCount(), (INT_PTR)c.expected.size());
    // Walking backwards gives the same elements reversed: the links agree both ways.
    std::vector<int> back;
    // Each element goes to the front of the vector, which undoes the backward order and lets it be
    // compared with expected directly.
    for (POSITION pos = l.GetTailPosition(); pos != nullptr;) back.insert(back.begin(), l.GetPrev(pos));
    EXPECT_EQ(back, c.expected);
  }
}

TEST(CList, FindAndFindIndex) {
  CStringList l;
  l.AddTail("a");
  l.AddTail("b");
  l.AddTail("a");
  POSITION first = l.Find("a");
  ASSERT_NE(first, nullptr);
  // The search begins after the given position, so passing the last match finds the next one
  // instead of the same node again.
  POSITION second = l.Find("a", first);
  ASSERT_NE(second, nullptr);
  EXPECT_NE(first, second);
  EXPECT_EQ(l.Find("a", second), nullptr);
  EXPECT_EQ(l.Find("z"), nullptr);
  EXPECT_EQ(l.FindIndex(2), second);
  // Valid indexes run from 0 to count - 1. With three nodes, 3 and -1 both give null instead of
  // throwing.
  EXPECT_EQ(l.FindIndex(3), nullptr);
  EXPECT_EQ(l.FindIndex(-1), nullptr);
  bool thrown = false;
  try {
    CStringList empty;
    empty.RemoveHead();
  } catch (CInvalidArgException* e) {
    thrown = true;
    e->Delete();
  }
  EXPECT_TRUE(thrown);
}

namespace {
// K and V do not appear in the parameter list and cannot be deduced, so callers spell out the
// three template arguments.
template <class M, class K, class V>
std::vector<K> MapKeys(const M& m) {
  std::vector<K> keys;
  POSITION pos = m.GetStartPosition();
  while (pos != nullptr) {
    K k{};
    V v{};
    // Fills k and v from the current entry and advances pos, which becomes null after the last
    // one.
    m.GetNextAssoc(pos, k, v);
    keys.push_back(k);
  }
  return keys;
}
}  // namespace

TEST(CMap, IteratesByBucketNewestFirstWithinABucket) {
  // Integer keys hash to key >> 4; 17 buckets by default.
  CMap<int, int, int, int> m;
  for (int k : {16, 0, 272, 32}) m[k] = k * 10;  // 272 >> 4 = 17 shares bucket 0 with 0
  // Buckets are walked upwards: bucket 0 gives 272 and then 0, bucket 1 gives 16 and bucket 2
  // gives 32.
  EXPECT_EQ((MapKeys<decltype(m), int, int>(m)), (std::vector<int>{272, 0, 16, 32}));

  CMapStringToString s;
  for (const char* k : {"c", "ab", "a", "b"}) s.SetAt(k, k);
  EXPECT_EQ((MapKeys<CMapStringToString, CString, CString>(s)),
            (std::vector<CString>{"ab", "a", "b", "c"}));

  // GBK bytes hash as signed chars: "中" lands in the bucket of "a" and, newer, goes first.
  CMapStringToPtr g;
  g.SetAt("中", nullptr);
  g.SetAt("a", nullptr);
  // "a" was set last, so it is the newer entry of the shared bucket and comes out first.
  EXPECT_EQ((MapKeys<CMapStringToPtr, CString, void*>(g)), (std::vector<CString>{"a", "中"}));
}

TEST(CMap, LookupSetRemoveAndRehash) {
  CMap<int, int, CString, LPCSTR> m;
  CString v;
  EXPECT_FALSE(m.Lookup(1, v));
  EXPECT_FALSE(m.RemoveKey(1));
  EXPECT_EQ(m.GetStartPosition(), nullptr);
  // Key i gets i % 5 letters, so key 3 starts as "xxx" and multiples of 5 hold an empty string.
  for (int i = 0; i < 100; ++i) m.SetAt(i, CString('x', i % 5));
  m.SetAt(3, "three");  // replaces
  EXPECT_EQ(m.GetCount(), 100);
  ASSERT_TRUE(m.Lookup(3, v));
  EXPECT_EQ(v, "three");
  EXPECT_TRUE(m.RemoveKey(3));
  EXPECT_FALSE(m.Lookup(3, v));
  EXPECT_EQ(m[200], "");  // operator[] adds a default value
  // Removing key 3 left 99 entries, and reading m[200] added one, which makes 100 again.
  EXPECT_EQ(m.GetCount(), 100);
  // Growing the table keeps every entry.
  m.InitHashTable(211);
  // The table was resized while filled, so the entries had to move to new buckets. The walk below
  // counts them and checks that keys and values still belong together.
  EXPECT_EQ(m.GetHashTableSize(), 211u);
  EXPECT_EQ(m.GetCount(), 100);
  int seen = 0;
  for (POSITION pos = m.GetStartPosition(); pos != nullptr; ++seen) {
    int k;
    m.GetNextAssoc(pos, k, v);
    // Key 200 came from operator[] and not from the filling loop, so the value pattern is checked
    // for the loop's keys alone.
    if (k < 100) {
      EXPECT_EQ(v, CString('x', k % 5));
    }
  }
  EXPECT_EQ(seen, 100);
  const auto* pair = m.PLookup(200);
  ASSERT_NE(pair, nullptr);
  EXPECT_EQ(pair->key, 200);
  int walked = 0;
  // This walk uses pair pointers instead of a POSITION and must visit the same number of entries.
  for (auto* p = m.PGetFirstAssoc(); p != nullptr; p = m.PGetNextAssoc(p)) ++walked;
  EXPECT_EQ(walked, 100);
  m.RemoveAll();
  EXPECT_TRUE(m.IsEmpty());
}

TEST(CMap, NonTemplateMaps) {
  int a = 0, b = 0;
  CMapPtrToPtr pp;
  pp.SetAt(&a, &b);
  void* out = nullptr;
  ASSERT_TRUE(pp.Lookup(&a, out));
  EXPECT_EQ(out, &b);

  CMapWordToPtr wp;
  wp[7] = &a;
  EXPECT_TRUE(wp.Lookup(7, out));
  EXPECT_EQ(out, &a);

  CMapPtrToWord pw;
  pw[&b] = 9;
  WORD w = 0;
  EXPECT_TRUE(pw.Lookup(&b, w));
  EXPECT_EQ(w, 9);

  CMapStringToOb so;
  CObject* ob = nullptr;
  EXPECT_FALSE(so.Lookup("k", ob));
  EXPECT_TRUE(pp.IsKindOf(RUNTIME_CLASS(CMapPtrToPtr)));
  // Being serializable depends on the runtime class: the string-to-object map reports it, the
  // pointer-to-pointer map does not.
  EXPECT_TRUE(so.IsSerializable());
  EXPECT_FALSE(pp.IsSerializable());
}

namespace {
// Deriving from CObject lets the same type go into CObArray, which stores CObject pointers, as
// well as into the void pointer collections.
struct Item : CObject {
  explicit Item(int v = 0) : value(v) {}
  int value;
};
}  // namespace

TEST(TypedPtrCollections, HandOutTheElementType) {
  // The collections store addresses of these locals, so the items are declared first and outlive
  // them.
  Item one(1), two(2);
  CTypedPtrArray<CObArray, Item*> arr;
  arr.Add(&one);
  arr.Add(&two);
  Item* p = arr[1];
  EXPECT_EQ(p->value, 2);
  // ElementAt hands out a reference to the typed slot, so the assignment replaces the stored
  // pointer and leaves the item itself alone.
  arr.ElementAt(0) = &two;
  EXPECT_EQ(arr.GetAt(0)->value, 2);

  CTypedPtrList<CPtrList, Item*> list;
  list.AddTail(&one);
  list.AddHead(&two);
  POSITION pos = list.GetHeadPosition();
  EXPECT_EQ(list.GetNext(pos)->value, 2);
  EXPECT_EQ(list.GetNext(pos)->value, 1);
  EXPECT_EQ(list.RemoveTail(), &one);

  CTypedPtrMap<CMapStringToPtr, CString, Item*> map;
  map.SetAt("one", &one);
  map["two"] = &two;
  Item* found = nullptr;
  ASSERT_TRUE(map.Lookup("two", found));
  EXPECT_EQ(found, &two);
  int total = 0;
  // The sum 1 + 2 = 3 shows that both entries were visited without relying on bucket order.
  for (POSITION mp = map.GetStartPosition(); mp != nullptr;) {
    CString k;
    Item* v;
    map.GetNextAssoc(mp, k, v);
    total += v->value;
  }
  EXPECT_EQ(total, 3);
}
