// The indicator sets of the profile: a set's items as written and read back, the names in
// the file's order, and the controls that offer them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "KqFilePath.h"
#include "pages/cutpage/IndicatorFavorites.h"

namespace {

// Works on a profile file of its own, deleted before and after each test, so sets saved elsewhere
// neither affect the results nor get changed.
class IndicatorSets : public ::testing::Test {
 protected:
  void SetUp() override {
    profile = CKqFilePath::GetPath(4) + "indicator_sets_test.ini";
    ::DeleteFileA(profile);
    app.m_pszProfileName = profile;
  }
  void TearDown() override {
    // The app only borrows the string's buffer. The string is declared after the app and so
    // destroyed first, which would leave the app with a dangling name.
    app.m_pszProfileName = nullptr;
    ::DeleteFileA(profile);
  }
  // The item is made with new and belongs to the caller, who releases it through Free.
  static TechWizardData* Item(const char* name, std::vector<const char*> params) {
    auto* item = new TechWizardData;
    item->name = name;
    for (const char* p : params) item->params.Add(p);
    return item;
  }
  static void Free(TechWizardArray& items) {
    // The array holds bare pointers, so emptying it alone would leak the items.
    for (INT_PTR i = 0; i < items.GetSize(); ++i) delete items[i];
    items.RemoveAll();
  }
  CWinApp app;
  CString profile;
};

TEST_F(IndicatorSets, ASetReadsBackAsTheItemsItWasSavedWith) {
  TechWizardArray items;
  items.Add(Item("MACD", {"12", "26"}));
  items.Add(Item("", {"5"}));  // a nameless item is not written
  items.Add(Item("KDJ", {}));
  EXPECT_EQ(SaveFavorite("摆动", items), 1);
  EXPECT_EQ(SaveFavorite("", items), 0);
  Free(items);
  // Semicolons part the items and commas the parameters; KDJ has none and stands alone, and the
  // nameless item leaves no empty place.
  EXPECT_EQ(std::string(app.GetProfileString("我的收藏夹", "摆动", "")), "MACD,12,26;KDJ");

  items.Add(Item("VOL", {}));  // loading appends to what the caller holds
  // The result counts the whole array: VOL, already held, plus the two loaded items make 3.
  EXPECT_EQ(LoadFavorite("摆动", items), 3);
  ASSERT_EQ(items.GetSize(), 3);
  EXPECT_EQ(std::string(items[1]->name), "MACD");
  ASSERT_EQ(items[1]->params.GetSize(), 2);
  EXPECT_EQ(std::string(items[1]->params[0]), "12");
  EXPECT_EQ(std::string(items[1]->params[1]), "26");
  EXPECT_EQ(std::string(items[2]->name), "KDJ");
  EXPECT_EQ(items[2]->params.GetSize(), 0);
  Free(items);
  EXPECT_EQ(LoadFavorite("没有", items), 0);

  TechWizardData* empty = MakeTechWizardData(nullptr, nullptr);
  EXPECT_TRUE(empty->name.IsEmpty());
  EXPECT_EQ(empty->params.GetSize(), 0);
  delete empty;
}

TEST_F(IndicatorSets, NamesComeInTheFilesOrderIntoListsAndCombos) {
  // The name starting with a Latin letter is written last but would sort first by bytes, so a
  // sorted result would fail the test.
  for (const char* name : {"趋势", "摆动", "a组合"}) WriteFavorite(name, "MACD");
  CStringArray names;
  ASSERT_EQ(ReadFavorites(names), 3);
  EXPECT_EQ(std::string(names[0]), "趋势");
  EXPECT_EQ(std::string(names[2]), "a组合");

  CWnd parent;
  ASSERT_TRUE(parent.CreateEx(0, AfxRegisterWndClass(0), "p", WS_POPUP, CRect(0, 0, 200, 200), nullptr, 0));
  CListBox list;
  // Neither this list nor the combo below has a sort style, so both keep the order in which they
  // are filled.
  ASSERT_TRUE(list.Create(WS_CHILD | LBS_HASSTRINGS, CRect(0, 0, 100, 100), &parent, 1));
  FillFavoriteList(&list);
  ASSERT_EQ(list.GetCount(), 3);
  CString text;
  list.GetText(1, text);
  EXPECT_EQ(std::string(text), "摆动");
  FillFavoriteList(nullptr);  // no favourites bar: nothing, and no fault

  CComboBox combo;
  ASSERT_TRUE(combo.Create(WS_CHILD | CBS_DROPDOWNLIST | CBS_HASSTRINGS, CRect(0, 0, 100, 100), &parent, 2));
  combo.AddString("旧的");
  FillFavoriteCombo(&combo);
  ASSERT_EQ(combo.GetCount(), 3) << "emptied first";
  combo.GetLBText(0, text);
  EXPECT_EQ(std::string(text), "趋势");
  FillFavoriteCombo(nullptr);
  parent.DestroyWindow();
}

}  // namespace
