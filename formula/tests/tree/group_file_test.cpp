// Group files: a page saved and loaded gives the same tree, its bin formulas come back as
// category 16, loading merges into the store, a check tree writes only what is ticked, a
// damaged record ends the read, and copies between trees honour their flags.
#include <gtest/gtest.h>

#include <KqFilePath.h>
#include <evalcore/expression.h>
#include <evalcore/records.h>

#include <cstring>

#include "../formulary_test_support.h"
#include "kr/test/files.h"
#include "app/ModuleState.h"
#include "store/FormulaContainer.h"
#include "tree/TreeItemRecord.h"

using namespace formulary;
using formulary::test::AddStoreFormula;
using formulary::test::Dump;

namespace {

int g_events = 0;
CValue* g_told = nullptr;
int CountEvent(CValue* value, int, void*, const char* code) {
  if (code && std::strcmp(code, "+") == 0) ++g_events, g_told = value;
  return 1;
}

class GroupFile : public formulary::test::StoreFixture {
 protected:
  // A page of indicators: a group with two formulas, one frequently used, one in the bin.
  CTreeCtrlFormula* MakePage() {
    AddStoreFormula(m_store, "MA", 1, "MA1:MA(C,5);", 1);
    AddStoreFormula(m_store, "VOL", 1, "V:VOL;");
    AddStoreFormula(m_store, "KDJ", 1, "K:C;");
    AddStoreFormula(m_store, "RSI", 1, "R:C;");
    CTreeCtrlFormula* page = MakeTree("技术指标", CTreeCtrlFormula::kKindManagerPage);
    page->FillCategory(nullptr, "技术指标", 1, 0);
    HTREEITEM group = page->GetOrCreateGroup("均线类");
    EXPECT_TRUE(page->MoveFormulaToGroup(page->FindFormulaItem("MA", page->FindRootItem("")), group, "", 0));
    EXPECT_TRUE(page->MoveFormulaToGroup(page->FindFormulaItem("VOL", page->FindRootItem("")), group, "", 0));
    page->DeleteItemEx(page->FindFormulaItem("KDJ", page->FindRootItem("")), TRUE);
    return page;
  }
};

}  // namespace

TEST_F(GroupFile, APageSavedAndLoadedGivesTheSameTree) {
  CTreeCtrlFormula* page = MakePage();
  const std::string before = Dump(page, false);
  EXPECT_NE(Dump(page).find("MA*"), std::string::npos);  // frequently used shows bold when filled
  ASSERT_TRUE(page->LoadSaveGroupFile(FALSE, CString(), nullptr, 0));
  const std::string file = kr::test::FileText(CKqFilePath::GetPath(4) + "技术指标.exp");
  EXPECT_TRUE(IsFormulaContainer(file.data(), file.size()));

  g_events = 0;
  g_pfnFormulaEvent = &CountEvent;
  CTreeCtrlFormula* again = MakeTree("技术指标", CTreeCtrlFormula::kKindManagerPage);
  again->FillCategory(nullptr, "技术指标", 1, 0);
  g_pfnFormulaEvent = nullptr;
  // Records write formulas as "name  description"; these have none, so the texts match.
  EXPECT_EQ(Dump(again, false), before);
  EXPECT_NE(before.find("均线类"), std::string::npos);
  EXPECT_NE(before.find("回收站\n  KDJ"), std::string::npos);
  EXPECT_NE(Dump(again).find("MA*"), std::string::npos);  // and when read back
  EXPECT_EQ(g_events, 1);  // MA, the frequently used one
  // The host is told of the value the store keeps (it keeps the pointer), not the file's.
  CValue* ma = nullptr;
  ASSERT_TRUE(m_store->Lookup("MA", 1, ma));
  EXPECT_EQ(g_told, ma);
  // The bin's formula is filed as category 16 from then on.
  CValue* found = nullptr;
  EXPECT_TRUE(m_store->Lookup("KDJ", 16, found));
  EXPECT_FALSE(m_store->Lookup("KDJ", 1, found));
}

// The pictures by kind of item: filled from the store, a page's roots show the category
// picture, formulas their kind's (locked ones their own), a group made by a command the group
// picture; read back from the group file, roots and groups take the pictures of read items.
TEST_F(GroupFile, EachKindOfItemShowsItsPicture) {
  AddStoreFormula(m_store, "CROSSUP", 2, "C>O;");
  AddStoreFormula(m_store, "INGROUP", 2, "C<O;");
  CValue* locked = AddStoreFormula(m_store, "SECRET", 2, "C>REF(C,1);");
  locked->GetExp()->SetPWD("pw");
  CTreeCtrlFormula* page = MakeTree("条件筛选", CTreeCtrlFormula::kKindManagerPage);
  page->FillCategory(nullptr, "条件筛选", 2, 0);
  HTREEITEM group = page->GetOrCreateGroup("自定义");
  ASSERT_TRUE(page->MoveFormulaToGroup(page->FindFormulaItem("INGROUP", page->FindRootItem("")), group, "", 0));
  auto pictures = [](CTreeCtrlFormula* tree) {
    std::string out;
    auto walk = [&](auto& self, HTREEITEM first) -> void {
      for (HTREEITEM i = first; i; i = tree->GetNextSiblingItem(i)) {
        int image = -1, selected = -1;
        tree->GetItemImage(i, image, selected);
        out += std::string((LPCTSTR)tree->GetItemText(i)) + " " + std::to_string(image) + "/" +
               std::to_string(selected) + "\n";
        self(self, tree->GetChildItem(i));
      }
    };
    walk(walk, tree->GetRootItem());
    return out;
  };
  EXPECT_EQ(pictures(page), "条件筛选 0/0\nCROSSUP 2/2\nSECRET 6/6\n自定义 2/2\nINGROUP 2/2\n回收站 0/0\n");
  ASSERT_TRUE(page->LoadSaveGroupFile(FALSE, CString(), nullptr, 0));
  CTreeCtrlFormula* again = MakeTree("条件筛选", CTreeCtrlFormula::kKindManagerPage);
  again->FillCategory(nullptr, "条件筛选", 2, 0);
  EXPECT_EQ(pictures(again), "条件筛选 27/27\nCROSSUP 2/2\nSECRET 6/6\n自定义 28/28\nINGROUP 2/2\n回收站 27/27\n");
}

TEST_F(GroupFile, LoadingReplacesTheStoresDefinitionsAndAddsTheMissing) {
  CTreeCtrlFormula* page = MakePage();
  ASSERT_TRUE(page->LoadSaveGroupFile(FALSE, CString(), nullptr, 0));
  // The store changes after the save: MA gets another source, RSI goes.
  CValue* ma = nullptr;
  ASSERT_TRUE(m_store->Lookup("MA", 1, ma));
  ma->GetExp()->ChangeExpression("MA1:MA(C,99);");
  CValue* rsi = nullptr;
  ASSERT_TRUE(m_store->Lookup("RSI", 1, rsi));
  m_store->DeleteAt(rsi);
  delete rsi;
  page->DestroyWindow();

  CTreeCtrlFormula* again = MakeTree("技术指标", CTreeCtrlFormula::kKindManagerPage);
  again->FillCategory(nullptr, "技术指标", 1, 0);
  CValue* now = nullptr;
  ASSERT_TRUE(m_store->Lookup("MA", 1, now));
  EXPECT_EQ(now, ma);  // the store's own value, refilled
  EXPECT_EQ(CString(now->GetExp()->GetSource()), CString("MA1:MA(C,5);"));
  EXPECT_TRUE(m_store->Lookup("RSI", 1, now));
}

TEST_F(GroupFile, ACheckTreeWritesOnlyTickedItemsAndTheirRoots) {
  CTreeCtrlFormula* page = MakePage();
  CTreeCtrlFormula* checks = MakeTree("输出", 0, TVS_CHECKBOXES);
  EXPECT_EQ(checks->m_nKind, CTreeCtrlFormula::kKindChecks);
  checks->CopyFrom(page, 0, 0);
  checks->SetCheckTree(nullptr, 1);
  HTREEITEM root = checks->FindRootItem("技术指标");
  ASSERT_TRUE(root);
  HTREEITEM rsi = checks->FindFormulaItem("RSI", root);
  ASSERT_TRUE(rsi);
  checks->SetItemCheck(rsi, 2);
  std::vector<unsigned char> archive;
  ASSERT_TRUE(checks->SaveArchive(archive));
  // Read back into a plain tree: the root and RSI, not the group nor its formulas.
  CTreeCtrlFormula* read = MakeTree("技术指标", CTreeCtrlFormula::kKindManagerPage);
  ASSERT_TRUE(read->LoadArchive(archive, nullptr, 0));
  EXPECT_EQ(Dump(read), "技术指标*\n  RSI\n");
}

TEST_F(GroupFile, AnUnknownMarkerEndsTheReadAndKeepsTheRecordsBefore) {
  CMemFile file;
  {
    CArchive ar(&file, CArchive::store);
    KqFormulaFileHead head("技术指标", 3);
    head.Serialize(ar);
    CTreeItemRecord root;
    root.m_strName = "技术指标";
    root.m_cType = 1;
    root.m_cKind = 1;
    root.Serialize(ar);
    CTreeItemRecord group;
    group.m_strName = "其它组";
    group.m_cType = 1;
    group.m_cKind = 2;
    group.Serialize(ar);
    ar << static_cast<BYTE>(3) << static_cast<BYTE>(1);
    ar.Close();
  }
  const auto length = static_cast<size_t>(file.GetLength());
  BYTE* data = file.Detach();
  std::vector<unsigned char> archive(data, data + length);
  free(data);
  CTreeCtrlFormula* tree = MakeTree("技术指标", CTreeCtrlFormula::kKindManagerPage);
  EXPECT_FALSE(tree->LoadArchive(archive, nullptr, 0));
  EXPECT_EQ(Dump(tree), "技术指标*\n  其它组*\n");
  // A head that is not one refuses the whole file.
  archive[4] ^= 0xFF;
  CTreeCtrlFormula* other = MakeTree("技术指标", CTreeCtrlFormula::kKindManagerPage);
  EXPECT_FALSE(other->LoadArchive(archive, nullptr, 0));
  EXPECT_EQ(other->GetCount(), 0u);
}

TEST_F(GroupFile, CopiesFollowTheirFlags) {
  CTreeCtrlFormula* page = MakePage();
  struct Case {
    const char* what;
    int flags;
    const char* tree;
  };
  const Case cases[] = {
      {"everything but the bin", CTreeCtrlFormula::kCopyFromPage, "技术指标\n  RSI\n  均线类\n    MA\n    VOL\n"},
      {"frequently used only: the groups stay", CTreeCtrlFormula::kCopyFromPage | 1, "技术指标\n  均线类\n    MA\n"},
      {"no groups", CTreeCtrlFormula::kCopyFromPage | CTreeCtrlFormula::kCopyNoGroups, "技术指标\n  MA\n  RSI\n  VOL\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CTreeCtrlFormula* host = MakeTree("", CTreeCtrlFormula::kKindHostTree);
    host->CopyFrom(page, c.flags, 0);
    EXPECT_EQ(Dump(host, false), c.tree);
  }
  // Clearing first: a second copy replaces the category roots instead of adding to them;
  // roots go in sorted like every item.
  CTreeCtrlFormula* host = MakeTree("", CTreeCtrlFormula::kKindHostTree);
  host->InsertItem("外部", 0, 0, TVI_ROOT, TVI_LAST);
  host->CopyFrom(page, CTreeCtrlFormula::kCopyFromPage, 0);
  host->CopyFrom(page, CTreeCtrlFormula::kCopyClearFirst, 0);
  EXPECT_EQ(Dump(host, false), "技术指标\n  RSI\n  均线类\n    MA\n    VOL\n外部\n");
  // A source that is no manager page is not copied with these flags.
  CTreeCtrlFormula* notPage = MakeTree("技术指标", CTreeCtrlFormula::kKindHostTree);
  notPage->CopyFrom(host, CTreeCtrlFormula::kCopyFromPage, 0);
  EXPECT_EQ(notPage->GetCount(), 0u);
}

// A formula record whose value carries no formula has nothing a store could hold it by: it
// is dropped with its value, and the records around it load.
TEST_F(GroupFile, AFormulaRecordWithoutAFormulaIsDropped) {
  CMemFile file;
  {
    CArchive ar(&file, CArchive::store);
    KqFormulaFileHead head("技术指标", 3);
    head.Serialize(ar);
    CTreeItemRecord root;
    root.m_strName = "技术指标";
    root.m_cType = 1;
    root.m_cKind = 1;
    root.Serialize(ar);
    CExpValue empty;
    empty.ReName("EMPTY");
    CTreeItemRecord item;
    item.m_pValue = &empty;
    item.m_strName = "EMPTY";
    item.m_cType = 1;
    item.m_cKind = 4;
    item.Serialize(ar);
    item.m_pValue = nullptr;
    CTreeItemRecord group;
    group.m_strName = "其它组";
    group.m_cType = 1;
    group.m_cKind = 2;
    group.Serialize(ar);
    ar.Close();
  }
  const auto length = static_cast<size_t>(file.GetLength());
  BYTE* data = file.Detach();
  std::vector<unsigned char> archive(data, data + length);
  free(data);
  CTreeCtrlFormula* tree = MakeTree("技术指标", CTreeCtrlFormula::kKindManagerPage);
  EXPECT_TRUE(tree->LoadArchive(archive, nullptr, 0));
  EXPECT_EQ(Dump(tree), "技术指标*\n  其它组*\n");
  CValue* found = nullptr;
  EXPECT_FALSE(m_store->Lookup("EMPTY", found));
}
