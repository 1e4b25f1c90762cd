// The quote column catalogue as the program builds it: its groups, built-in entries, the
// ColProperty.cfg overrides, on-demand internal records and removal while a table shows the
// column.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <string>

#include "ColumnCatalogue.h"
#include "KqFilePath.h"
#include "kr/paths.h"
#include "tables/columns/jwTableColume.h"
#include "tables_test_support.h"

namespace {

using tablestest::CatalogueTest;

// Checks the static column catalogue, a map of named groups that each map column ids to records.
// The tests read it through lookups by id and by group name, and compare record addresses where
// identity matters. CfgPath names the override file that one test writes before it frees and
// rebuilds the catalogue. Because the catalogue is static, a test that wants a fresh build must
// call FreeMapList before CreateMapList.
std::string CfgPath() {
  std::string native;
  kr::ResolvePath(CKqFilePath::GetPath(4) + "ColProperty.cfg", &native);
  return native;
}

// Gives -1 for a missing group, so that it can't be mistaken for a group that exists with no
// entries, which gives 0.
int GroupSize(const char* name) {
  CMapWordToPtrEx* map = jwTableColumnBase::GetMap(CString(name));
  return map ? (int)map->GetCount() : -1;
}

// The cases sit on the edges of a range: 11757 and 11856 are the first and last ids of their
// group, while 11756 and 11857 just outside belong to none.
TEST_F(CatalogueTest, GroupOfAnIdFollowsItsRange) {
  const struct {
    WORD id;
    const char* group;
  } cases[] = {
      {10100, ""}, {11171, ""}, {9999, ""}, {11857, ""}, {11856, "现货扩展字段"}, {11757, "现货扩展字段"},
      {11150, "明细表"}, {11756, ""}, {0, ""}, {65535, ""},
  };
  for (const auto& c : cases) EXPECT_STREQ(jwTableColumnBase::GetMapName(c.id), c.group) << c.id;
}

TEST_F(CatalogueTest, BuildMakesElevenGroupsWithTheirEntries) {
  const struct {
    const char* name;
    int entries;
    BYTE type;
  } groups[] = {
      {"股票行情字段", 31, 1}, {"明细表", 51, 1},   {"股票扩展行情", 26, 1},   {"股本数据", 9, 1},
      {"财务数据", 28, 1},     {"期货行情", 32, 1}, {"资讯/EMAIL字段", 23, 4}, {"联动分析", 49, 1},
      {"自定义", 200, 3},      {"内部使用", 0, 2},  {"现货扩展字段", 9, 1},
  };
  EXPECT_EQ(jwTableColumnBase::GetList()->GetCount(), 11);
  for (const auto& g : groups) {
    EXPECT_EQ(GroupSize(g.name), g.entries) << g.name;
    CMapWordToPtrEx* map = jwTableColumnBase::GetMap(CString(g.name));
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(map->GetType(), g.type) << g.name;
  }
  EXPECT_NE(jwTableColumnBase::GetMap(CString("内部使用"))->IsStyle(2), 0);

  const struct {
    WORD id;
    const char* title;
    DWORD cellFormat;
    int width;
  } entries[] = {
      {10047, "名称", 0x27, 8},   {11090, "日期", 0x26, 8},  {11068, "内 盘", 0x27, 25},
      {11080, "字段", 0x24, 8},   {11081, "数据", 0x26, 8},  {11086, "卖买4", 0x26, 9},
      {11757, "11757", 0x26, 8},  {10076, "10076", 0x26, 8},
  };
  // The width is read from m_cType, whatever its name suggests. Ids 11757 and 10076 show that a
  // record may have its own digits as its title.
  for (const auto& e : entries) {
    CZetTableColProperty* p = jwTableColumnBase::GetByKey(e.id);
    ASSERT_NE(p, nullptr) << e.id;
    EXPECT_STREQ(p->m_strName, e.title) << e.id;
    EXPECT_EQ(p->m_dwDataFormat, e.cellFormat) << e.id;
    EXPECT_EQ(p->m_cType, e.width) << e.id;
  }
  // 11081 is a record of its own, with its own cell mask.
  EXPECT_NE(jwTableColumnBase::GetByKey(11080), jwTableColumnBase::GetByKey(11081));
  EXPECT_EQ(jwTableColumnBase::GetByKey(11081)->m_dwFormat, 0x26u);
  EXPECT_EQ(jwTableColumnBase::GetByKey(11400)->m_dwStyle, 0x175u);
  EXPECT_STREQ(jwTableColumnBase::GetName(10100), "无");
}

// Keeps the address of each record, not its contents, so a second build that replaced records with
// equal ones would be noticed.
TEST_F(CatalogueTest, SecondBuildChangesNothing) {
  std::map<CString, std::map<WORD, void*>> before;
  POSITION gp = jwTableColumnBase::GetList()->GetStartPosition();
  while (gp) {
    CString name;
    void* m;
    jwTableColumnBase::GetList()->GetNextAssoc(gp, name, m);
    auto* map = static_cast<CMapWordToPtrEx*>(m);
    POSITION p = map->GetStartPosition();
    while (p) {
      WORD id;
      void* rec;
      map->GetNextAssoc(p, id, rec);
      before[name][id] = rec;
    }
  }
  jwTableColumnBase::CreateMapList();
  for (auto& [name, records] : before) {
    CMapWordToPtrEx* map = jwTableColumnBase::GetMap(name);
    // Equal counts together with a successful lookup of each old id prove that nothing was added
    // or lost.
    ASSERT_EQ((size_t)map->GetCount(), records.size()) << name;
    for (auto& [id, rec] : records) {
      void* now = nullptr;
      ASSERT_TRUE(map->Lookup(id, now));
      EXPECT_EQ(now, rec) << id;
    }
  }
}

TEST_F(CatalogueTest, InternalIdIsMadeOnceWithWidthTwelve) {
  EXPECT_TRUE(jwTableColumnBase::Find(11400));
  // Find must come before GetByKey here: Find only looks, while GetByKey makes the record for this
  // id when it is absent.
  EXPECT_FALSE(jwTableColumnBase::Find(11600));
  CZetTableColProperty* made = jwTableColumnBase::GetByKey(11600);
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->m_cType, 12);
  EXPECT_STREQ(made->m_strName, "11600");
  EXPECT_EQ(jwTableColumnBase::GetByKey(11600), made);
  // The group started empty and two GetByKey calls leave one entry, so the second call reused the
  // first record.
  EXPECT_EQ(GroupSize("内部使用"), 1);
}

// The two values differ only in the seventh field, the width. With it, title and width are both
// taken; without it the whole line is ignored, so even the title stays built in.
TEST_F(CatalogueTest, ColPropertyNeedsSevenFieldsToOverride) {
  const struct {
    const char* value;
    const char* title;
    int width;
    int cfgWidth;
  } cases[] = {
      {"品种;117;39;-1;-1;-1;10", "品种", 10, 10},
      {"品种;117;39;-1;-1;-1", "名称", 8, 0},
  };
  for (const auto& c : cases) {
    // The stream is a temporary, so it is closed and its text written out by the end of this
    // statement, before the rebuild reads the file.
    std::ofstream(CfgPath(), std::ios::binary) << "[股票行情字段]\n10047=" << c.value << "\n";
    // Without this the build would find the catalogue in place and change nothing, and the new
    // file would have no effect.
    jwTableColumnBase::FreeMapList();
    jwTableColumnBase::CreateMapList();
    CZetTableColProperty* p = jwTableColumnBase::GetByKey(10047);
    ASSERT_NE(p, nullptr);
    EXPECT_STREQ(p->m_strName, c.title) << c.value;
    EXPECT_EQ(p->m_cType, c.width) << c.value;
    EXPECT_EQ(p->m_cCfgWidth, c.cfgWidth) << c.value;
  }
}

TEST_F(CatalogueTest, RemovedDefinitionLivesOnForTheColumnsShowingIt) {
  jwTableColume shown(10049);
  CZetTableColProperty* record = shown.GetColProperty();
  ASSERT_NE(record, nullptr);

  jwTableColumnBase::RemoveByKey(10049);
  EXPECT_FALSE(jwTableColumnBase::Find(10049));
  // A removed built-in id is not made again on demand, unlike an absent internal one.
  EXPECT_EQ(jwTableColumnBase::GetByKey(10049), nullptr);
  EXPECT_EQ(GroupSize("股票行情字段"), 30);
  // The record has left its group but is still held on a removed list, which keeps the column's
  // pointer valid.
  EXPECT_EQ(jwTableColumnBase::GetRemovedCount(), 1);
  // The column still reads through to the record it was made with.
  EXPECT_EQ(shown.GetColProperty(), record);
  EXPECT_EQ(shown.GetColFlags(), 0x20475u);
  EXPECT_EQ(shown.GetColWidth(), 8);
  EXPECT_STREQ(shown.GetTitleText(), "现价");
  // The width is written through to the shared record, even though that record is no longer in the
  // catalogue.
  shown.SetColWidth(11);
  EXPECT_EQ(record->m_cType, 11);

  // Ids of no group and groups without entries are left alone.
  jwTableColumnBase::RemoveByKey(10100);
  // This id has no record yet, and removing it must not create one as GetByKey would.
  jwTableColumnBase::RemoveByKey(11650);
  EXPECT_FALSE(jwTableColumnBase::Find(11650));
  EXPECT_EQ(jwTableColumnBase::GetRemovedCount(), 1);
  jwTableColumnBase::FreeMapList();
  // Freeing the catalogue also releases the removed records, so no column may read its record
  // after this.
  EXPECT_EQ(jwTableColumnBase::GetRemovedCount(), 0);
  EXPECT_TRUE(jwTableColumnBase::GetList()->IsEmpty());
}

}  // namespace
