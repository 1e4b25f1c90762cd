/*
 * Checks how column ids are resolved to groups, records and titles. An id selects a group name by
 * numeric range, the name selects a map registered in a shared list, and the map yields the record
 * for that id. Records are made with defaults, and storing one can change it from ColProperty.cfg,
 * so tests that depend on that file write it before their first lookup. The maps hold plain
 * pointers, so each test also has to mind who deletes a record.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "ColumnCatalogue.h"
#include "KqFilePath.h"
#include "kr/paths.h"
#include "win/winuser_res.h"

namespace {

// Titles come from the string resources of the program, which the application framework
// reaches through CString's string hook; stand in for it with this program's tables.
class ColumnCatalogue : public testing::Test {
 protected:
  void SetUp() override {
    kr::SetLoadStringHook([](UINT id, CString* out) {
      char buf[256];
      int n = LoadStringA(NULL, id, buf, sizeof buf);
      // LoadStringA returns 0 when the table has no such id; the hook then reports failure and
      // leaves the output untouched.
      if (n <= 0) return false;
      *out = CString(buf, n);
      return true;
    });
  }
  void TearDown() override { kr::SetLoadStringHook(nullptr); }
};

// Replaces the whole file, so rows from an earlier test cannot leak in. The temporary stream
// closes at the end of its statement, which puts the text on disk before any lookup, and binary
// mode keeps the \r\n endings as written.
void WriteColProperty(const std::string& text) {
  std::string native;
  ASSERT_TRUE(kr::ResolvePath(CKqFilePath::GetPath(4) + "ColProperty.cfg", &native));
  std::ofstream(native, std::ios::binary) << text;
}

// The ids sit on both sides of the range edges: 10099 still belongs to the first group, 10100
// falls in a gap and gives an empty name, and 10101 opens the next group.
TEST_F(ColumnCatalogue, GroupNamesByIdRange) {
  struct Case {
    WORD id;
    const char* group;
  } cases[] = {
      {10000, "股票行情字段"}, {10099, "股票行情字段"}, {10100, ""},       {10101, "股票扩展行情"},
      {10151, ""},             {10152, "期货行情"},     {10202, ""},       {11150, "明细表"},
      {11171, ""},             {11222, ""},             {11323, ""},       {11324, "自定义"},
      {11524, ""},             {11525, "内部使用"},     {11725, ""},       {11755, "资讯/EMAIL字段"},
      {11756, ""},             {9999, ""},
  };
  for (const Case& c : cases) EXPECT_STREQ(jwTableColumnBase::GetMapName(c.id), c.group) << c.id;
}

TEST_F(ColumnCatalogue, StyleWordPacksStyleTypeAndReserve) {
  CMapWordToPtrEx m;
  EXPECT_NE(m.IsStyle(1), 0);
  EXPECT_EQ(m.IsStyle(2), 0);
  m.SetType(2);
  m.SetReserve(0x7F);
  // The first argument adds bits and the second removes them: a fresh map has style 1, so adding
  // 0x8002 and removing 1 leaves 0x8002, with type and reserve unchanged.
  m.ModifyStyle(0x8002, 1);
  EXPECT_EQ(m.GetStyle(), 0x8002);
  EXPECT_EQ(m.GetType(), 2);
  EXPECT_EQ(m.GetReserve(), 0x7F);
  m.ModifyStyle(0, 0x8000);
  EXPECT_EQ(m.GetStyle(), 2);
  EXPECT_EQ(m.GetType(), 2);
}

TEST_F(ColumnCatalogue, RecordsTakeOverridesOfColPropertyByStyle) {
  // An override needs all seven fields. In the first row 1 becomes the format, 2 the data format,
  // 5 the colour and 9 the type.
  WriteColProperty(
      "[股票行情字段]\r\n"
      "10001=现价;1;2;3;4;5;9\r\n"
      "10002=短行;1;2;3;4;5\r\n");
  struct Case {
    WORD id;
    WORD style;
    const char* title;
    DWORD format, dataFormat, color;
    char type;
  } cases[] = {
      {10001, 1, "现价", 1, 2, 5, 9},        // full override
      {10001, 1 | 2, "10001", 1, 2, 5, 9},   // numbers only; the title text stays as made
      {10001, 0, "最新价", 117, 38, 0, 7},   // no lookup: the string resource
      {10002, 1, "10002", 117, 38, 0, 7},    // six fields: no override, no such resource
      {10003, 1, "10003", 117, 38, 0, 7},    // no key
  };
  CString section = "股票行情字段";
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.id << " style " << c.style);
    CMapWordToPtrEx m;
    // Passing the complement as the bits to remove sets the style exactly; otherwise the initial 1
    // would survive in the style 0 row.
    m.ModifyStyle(c.style, (WORD)~c.style);
    CZetTableColProperty rec(c.id == 10002 ? 10002 : c.id, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0, 7);
    CString value;
    m.SetAt(c.id, &rec, nullptr, value, section);
    void* stored = nullptr;
    ASSERT_TRUE(m.Lookup(c.id, stored));
    // The map keeps the caller's pointer, so overrides show up in rec itself.
    EXPECT_EQ(stored, &rec);
    EXPECT_STREQ(rec.m_strName, c.title);
    EXPECT_EQ(rec.m_dwFormat, c.format);
    EXPECT_EQ(rec.m_dwDataFormat, c.dataFormat);
    EXPECT_EQ(rec.m_dwColor, c.color);
    EXPECT_EQ(rec.m_cType, c.type);
  }
}

TEST_F(ColumnCatalogue, TwoArgumentSetAtDeletesAPresentKeyFirst) {
  CMapWordToPtrEx m;
  m.SetAt(10001, new CZetTableColProperty);
  EXPECT_EQ(m.GetCount(), 1);
  CZetTableColProperty* next = new CZetTableColProperty;
  m.SetAt(10001, next);  // deletes the first record (a leak checker sees it) and stores nothing
  EXPECT_EQ(m.GetCount(), 0);
  // The previous call emptied the slot without taking next, so the key is now absent and this call
  // stores it.
  m.SetAt(10001, next);
  void* stored = nullptr;
  ASSERT_TRUE(m.Lookup(10001, stored));
  EXPECT_EQ(stored, next);
  delete next;
}

TEST_F(ColumnCatalogue, LookupsThroughRegisteredGroups) {
  WriteColProperty("");
  CMapWordToPtrEx quotes, internal;
  internal.SetType(CMapWordToPtrEx::kTypeMakeMissing);
  jwTableColumnBase::GetList()->SetAt("股票行情字段", &quotes);
  jwTableColumnBase::GetList()->SetAt("内部使用", &internal);
  CZetTableColProperty price(CString("最新"), 1, 2, 3, 4, 5);
  // The base class SetAt stores the pointer as it is, bypassing the override and delete handling
  // of the derived versions.
  quotes.CMapWordToPtr::SetAt(10001, &price);
  // A key with a null record still counts as found, yet its name falls back to the same text as a
  // missing key.
  quotes.CMapWordToPtr::SetAt(10005, nullptr);

  EXPECT_EQ(jwTableColumnBase::GetMap(10050), &quotes);
  EXPECT_EQ(jwTableColumnBase::GetMap(CString("自定义")), nullptr);
  EXPECT_NE(jwTableColumnBase::Find(10001), 0);
  EXPECT_NE(jwTableColumnBase::Find(10005), 0);
  EXPECT_EQ(jwTableColumnBase::Find(10006), 0);
  EXPECT_STREQ(jwTableColumnBase::GetName(10001), "最新");
  EXPECT_STREQ(jwTableColumnBase::GetName(10005), "无");
  EXPECT_STREQ(jwTableColumnBase::GetName(10006), "无");
  EXPECT_STREQ(jwTableColumnBase::GetName(11400), "无");  // group not registered

  // The internal group makes missing records on the fly.
  CZetTableColProperty* made = jwTableColumnBase::GetByKey(11530);
  ASSERT_NE(made, nullptr);
  EXPECT_STREQ(made->m_strName, "内部字段");
  EXPECT_EQ(made->m_dwFormat, 117u);
  EXPECT_EQ(made->m_dwDataFormat, 38u);
  EXPECT_EQ(made->m_dwStyle, 0xFFFFFFFFu);
  EXPECT_EQ(made->m_cType, 12);
  // Getting the same pointer again shows the made record was kept in the map, not built per call.
  EXPECT_EQ(jwTableColumnBase::GetByKey(11530), made);

  CMapWordToPtrEx* fresh = jwTableColumnBase::GetMapColName();
  EXPECT_EQ(fresh->GetCount(), 0);
  EXPECT_EQ(fresh->GetStyle(), 1);
  delete fresh;
  delete made;
  // The list is shared and holds addresses of maps local to this test, so it must be emptied
  // before they go out of scope.
  jwTableColumnBase::GetList()->RemoveAll();
}

}  // namespace
