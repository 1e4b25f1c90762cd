// The column chooser over the real catalogue and its own files: field groups of
// TableColGroup.cfg, the ranking records and their command ids, the star field's axes, the
// pages of an analysis unit, user columns that outlive the catalogue, and a column's format
// in and out of the format dialog.
#include <gtest/gtest.h>

#include <afxwin.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include <evalcore/expression.h>
#include <evalcore/records.h>

#include "KqConfigBase.h"
#include "KqFilePath.h"
#include "app/bindings/ApiCompile.h"
#include "dialogs/columns/ColumnCatalogueAccess.h"
#include "dialogs/columns/ColumnFormat.h"
#include "dialogs/columns/DlgTableColSetting.h"
#include "dialogs/columns/DlgTableSetting.h"
#include "frame/KqChildFrame.h"
#include "kr/paths.h"
#include "kr/test/captures.h"
#include "kr/test/list_box.h"
#include "kr/test/pump.h"
#include "kr/uiscript.h"
#include "pages/table/KqPageInfoSetting.h"
#include "dialogs/input/input_res.h"
#include "settings/TemplateFile.h"
#include "tables/columns/jwTableColume.h"
#include "../dialogs_test_support.h"
#include "../../tables/tables_test_support.h"

namespace {

using kr::quote::dialogs_test::BoxTexts;
using kr::quote::dialogs_test::Capture;
using kr::quote::dialogs_test::Press;
// The same function under a second name, held as a compile-time pointer.
constexpr auto Click = kr::quote::dialogs_test::Press;
using kr::quote::dialogs_test::Text;
using namespace kr::quote::columns;

// Takes a path in the program's own form and turns it into a native one first. A file that isn't
// there is no error, so tests can call this before anything has been written.
void Remove(const CString& path) {
  std::string native;
  if (kr::ResolvePath(path, &native)) std::remove(native.c_str());
}

std::vector<std::string> Items(HWND list) { return kr::test::ListBoxTexts(list); }

// Each row carries its column's id as item data. Comparing ids tells apart rows whose texts are
// equal and ignores the star put on used ones.
std::vector<DWORD> Ids(HWND list) {
  std::vector<DWORD> out;
  for (ULONG_PTR data : kr::test::ListBoxData(list)) out.push_back((DWORD)data);
  return out;
}

// LB_SETCURSEL doesn't notify the parent, so LBN_SELCHANGE is sent by hand; without it the dialog
// would not load what belongs to the row. A row past the end leaves the list with no selection.
void SelectRow(HWND dlg, int id, int row) {
  HWND list = ::GetDlgItem(dlg, id);
  ::SendMessageA(list, LB_SETCURSEL, (WPARAM)row, 0);
  ::SendMessageA(dlg, WM_COMMAND, MAKEWPARAM(id, LBN_SELCHANGE), (LPARAM)list);
}

// Selects the row of the text (exactly) and tells the dialog; false when there is none.
bool SelectText(HWND dlg, int id, const std::string& text) {
  // The whole text is compared, so a name and the same name with its star are different rows, and
  // the tests use that to see whether a column is marked. Of equal texts the first is taken.
  const std::vector<std::string> items = Items(::GetDlgItem(dlg, id));
  for (size_t i = 0; i < items.size(); ++i)
    if (items[i] == text) {
      SelectRow(dlg, id, (int)i);
      return true;
    }
  return false;
}

// Looks for the whole entry, starting from the top. A text that isn't there gives CB_ERR, which as
// an index clears the selection, so the checks that follow fail instead of running on another
// group.
void SelectCombo(HWND dlg, int id, const char* text) {
  HWND combo = ::GetDlgItem(dlg, id);
  ::SendMessageA(combo, CB_SETCURSEL, (WPARAM)::SendMessageA(combo, CB_FINDSTRINGEXACT, (WPARAM)-1, (LPARAM)text), 0);
  ::SendMessageA(dlg, WM_COMMAND, MAKEWPARAM(id, CBN_SELCHANGE), (LPARAM)combo);
}

// Reads the text the box shows, not its selected index, so it also follows a group that the dialog
// selected itself. 255 bytes are the most it returns.
std::string ComboText(HWND dlg, int id) {
  char buf[256] = {};
  ::GetWindowTextA(::GetDlgItem(dlg, id), buf, sizeof buf);
  return buf;
}

class ColumnDialogsTest : public tablestest::CatalogueTest {
 protected:
  // Each test starts with an empty log, so BoxTexts holds its own boxes alone, and without the
  // ranking profile and the group file. The main frame is made last and serves as the dialogs'
  // parent.
  void SetUp() override {
    tablestest::CatalogueTest::SetUp();
    kr::UiScript::ClearLog();
    profile = kr::quote::RankingProfilePath();
    Remove(profile);
    Remove(GetTemplateFilePath(4));
    // The application's profile is the ranking file itself, so the star field's slots written
    // through app land beside the ranking records. The pointer leads into the member string and
    // must be cleared before that string dies.
    app.m_pszProfileName = profile;
    main = new CMDIFrameWnd;
    ASSERT_TRUE(main->Create(nullptr, "main", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 900, 600)));
    app.m_pMainWnd = main;
  }
  // The ranking records live outside the dialog and would carry over into the next test. An MFC
  // frame window deletes itself once destroyed, so main is not deleted here, and queued messages
  // are pumped before the base class takes down the catalogue.
  void TearDown() override {
    ClearRankingRecords();
    app.m_pMainWnd = nullptr;
    if (::IsWindow(main->m_hWnd)) main->DestroyWindow();
    kr::test::PumpPending();
    app.m_pszProfileName = nullptr;
    Remove(profile);
    Remove(GetTemplateFilePath(4));
    tablestest::CatalogueTest::TearDown();
  }
  // One section per group: the keys are the positions 0, 1, 2 and the values the column ids, so
  // the order of the vector is the order of display.
  void WriteGroup(const char* name, std::vector<int> ids) {
    for (size_t i = 0; i < ids.size(); ++i)
      ::WritePrivateProfileStringA(name, std::to_string(i).c_str(), std::to_string(ids[i]).c_str(),
                                   GetTemplateFilePath(4));
  }
  // Reads the file and not the dialog, and so shows what has really been saved. The records belong
  // to the caller and are freed after the ids are taken out; a missing section gives an empty
  // vector.
  std::vector<int> Group(const char* name) {
    TemplateFile::TemplateRecords records;
    ReadTemplateSection(name, records, 4);
    std::vector<int> ids;
    for (INT_PTR i = 0; i < records.GetSize(); ++i) ids.push_back(std::atoi(records[i]->GetAt(0)));
    TemplateFile::FreeTemplateRecords(records);
    return ids;
  }
  // Returns a copy, which stays usable after the dialog renames the column or a rebuild frees its
  // property.
  std::string Name(WORD id) { return (LPCSTR)GetTableColProperty(id)->m_strName; }
  // Runs the template with act driving it; the dialog's result.
  // more adds the answers of what the dialog asks in turn.
  int Run(UINT nTemplate, std::function<void(CDlgTableSetting&, HWND)> act,
          std::function<void(kr::UiScript&)> more = nullptr) {
    // The template's own answer is queued first and those from more after it, because the dialog
    // opens before anything it asks. The script must live until DoModal returns, and act may use
    // the dialog just during that time.
    CDlgTableSetting dialog(main, nTemplate);
    kr::UiScript script;
    script.Dialog([&](HWND h) { act(dialog, h); });
    if (more) more(script);
    return (int)dialog.DoModal();
  }
  // Declared before profile and so destroyed after it, which is why TearDown has to clear the
  // profile name itself.
  CWinApp app;
  CMDIFrameWnd* main = nullptr;
  CString profile;
};

// ---- field groups ----------------------------------------------------------------------------------

TEST_F(ColumnDialogsTest, AddingMarksTheColumnOnceAndRemovingClearsTheMark) {
  // Two columns to start with, so the added one lands in row 2, the row removed further down.
  WriteGroup("我的", {10058, 10047});
  const std::string volume = Name(10051);
  Run(CDlgTableSetting::kFields, [&](CDlgTableSetting&, HWND h) {
    SelectCombo(h, CDlgTableSetting::kGroups, "我的");
    ASSERT_TRUE(SelectText(h, CDlgTableSetting::kAvailable, volume));
    Press(h, CDlgTableSetting::kAdd);
    const std::vector<std::string> once = Items(::GetDlgItem(h, CDlgTableSetting::kDisplay));
    EXPECT_EQ(once, (std::vector<std::string>{Name(10058), Name(10047), volume}));
    // The star is part of the row's text, so the plain name no longer matches once the column is
    // in use.
    ASSERT_TRUE(SelectText(h, CDlgTableSetting::kAvailable, volume + "*")) << "marked";
    Press(h, CDlgTableSetting::kAdd);
    EXPECT_EQ(Items(::GetDlgItem(h, CDlgTableSetting::kDisplay)), once) << "a second add changes nothing";
    Capture(h, "columns_fields.png");
    SelectRow(h, CDlgTableSetting::kDisplay, 2);
    Press(h, CDlgTableSetting::kRemove);
    EXPECT_TRUE(SelectText(h, CDlgTableSetting::kAvailable, volume)) << "the mark is gone";
    EXPECT_FALSE(SelectText(h, CDlgTableSetting::kAvailable, volume + "*"));
    Press(h, IDOK);
  });
  // Add and remove cancel out: after OK the section holds the same two ids in the same order.
  EXPECT_EQ(Group("我的"), (std::vector<int>{10058, 10047}));
}

TEST_F(ColumnDialogsTest, RemovingAllDeletesAUserGroupButASystemGroupStaysAndMayNotBeLeftEmpty) {
  WriteGroup("我的", {10058, 10051});
  WriteGroup("股票", {10058, 10047, 10048});
  bool open = false;
  const int result = Run(CDlgTableSetting::kFields, [&](CDlgTableSetting&, HWND h) {
    SelectCombo(h, CDlgTableSetting::kGroups, "我的");
    Press(h, CDlgTableSetting::kRemoveAll);
    // Checked while the dialog is still open: a user group emptied this way leaves the file at
    // once, without waiting for OK.
    EXPECT_TRUE(Group("我的").empty()) << "the user group's section is gone";
    SelectCombo(h, CDlgTableSetting::kGroups, "股票");
    EXPECT_FALSE(::IsWindowEnabled(::GetDlgItem(h, CDlgTableSetting::kDeleteGroup))) << "a system group";
    Press(h, CDlgTableSetting::kRemoveAll);
    // Unlike the user group, the system group is emptied on the screen alone; its three ids are
    // still in the file when OK is refused.
    EXPECT_EQ(Group("股票"), (std::vector<int>{10058, 10047, 10048}));
    Press(h, IDOK);
    open = ::IsWindow(h) && ::IsWindowVisible(h);
  });
  EXPECT_TRUE(open) << "OK refused";
  // OK was refused and the script presses nothing else, so the run must not report IDOK.
  EXPECT_EQ(result, IDCANCEL);
  EXPECT_EQ(BoxTexts(), (std::vector<std::string>{"系统字段分组不允许为空！"}));
}

TEST_F(ColumnDialogsTest, SaveAsPutsOrderCodeAndNameFirstAndOverwritesWithoutAsking) {
  WriteGroup("我的", {10051, 10073, 10048});
  WriteGroup("旧组", {10049});
  Run(CDlgTableSetting::kFields, [&](CDlgTableSetting&, HWND h) {
    SelectCombo(h, CDlgTableSetting::kGroups, "我的");
    // Takes the first queued name, that of an existing group. The box then shows 旧组, so the dialog
    // has moved on to the group just saved.
    Press(h, CDlgTableSetting::kSaveAs);
    EXPECT_EQ(ComboText(h, CDlgTableSetting::kGroups), "旧组");
    // A name that would break the file's section lines is no name.
    Press(h, CDlgTableSetting::kSaveAs);
    EXPECT_EQ(ComboText(h, CDlgTableSetting::kGroups), "旧组");
    // Still the two groups written above: the refused name has added no third.
    EXPECT_EQ(::SendMessageA(::GetDlgItem(h, CDlgTableSetting::kGroups), CB_GETCOUNT, 0, 0), 2);
    // Cancel does not take the saved group back, as the file check below shows.
    Press(h, IDCANCEL);
  }, [](kr::UiScript& script) {
    // Queues one answer per press of Save As. The name is captured by value because the loop
    // variable is gone by the time the prompt opens.
    for (const char* name : {"旧组", "坏]组"})
      script.Dialog([name](HWND input) {
        ::SetDlgItemTextA(input, IDC_INPUT_TEXT, name);
        ::SendMessageA(input, WM_COMMAND, IDOK, 0);
      });
  });
  // 10073, 10058 and 10047 lead, then the rest of the source group in its own order, 10051 and
  // 10048. 10073 was already in the group and is moved, not doubled; 10049, the old content of 旧组,
  // is gone.
  EXPECT_EQ(Group("旧组"), (std::vector<int>{10073, 10058, 10047, 10051, 10048}));
  EXPECT_TRUE(BoxTexts().empty()) << "nothing asked";
}

TEST_F(ColumnDialogsTest, DeletingTheFirstGroupSelectsTheNewFirst) {
  WriteGroup("A组", {10058});
  WriteGroup("B组", {10047});
  WriteGroup("C组", {10048});
  Run(CDlgTableSetting::kFields, [&](CDlgTableSetting&, HWND h) {
    SelectCombo(h, CDlgTableSetting::kGroups, "A组");
    Press(h, CDlgTableSetting::kDeleteGroup);
    // With the first entry deleted the box must not be left blank: B组 moves up and its columns
    // replace the deleted group's in the right-hand list.
    EXPECT_EQ(ComboText(h, CDlgTableSetting::kGroups), "B组");
    EXPECT_EQ(Items(::GetDlgItem(h, CDlgTableSetting::kDisplay)), (std::vector<std::string>{Name(10047)}));
    Press(h, IDCANCEL);
  }, [](kr::UiScript& script) { script.MsgBox(IDYES); });
  EXPECT_TRUE(Group("A组").empty());
  EXPECT_EQ(BoxTexts(), (std::vector<std::string>{"您确定删除命名为:\"A组\"的字段分组吗？"}));
}

// ---- ranking items ----------------------------------------------------------------------------------

// Columns the ranking menu may offer, as many as asked, from the catalogue's groups.
std::vector<WORD> RankableColumns(size_t count) {
  // Ids passed over when the cases are built. 10047 and 10058, for instance, are dropped by the
  // dialog at OK, which would make the number saved fall short of the number written.
  static const WORD kNever[] = {10047, 10058, 10073, 10075, 10074, 11080, 11081, 10152, 10153, 10125};
  std::vector<WORD> out;
  for (const char* group : {"股票行情字段", "股票扩展行情", "财务数据", "股本数据"}) {
    CMapWordToPtrEx* map = FindColumnGroupMap(group);
    // Counts through the ids instead of walking the map, whose order depends on its hashing. Each
    // group's columns so come out in rising order, and the saved entries can be compared by
    // position. If the groups run out the result is short, which the caller checks.
    for (unsigned id = 10000; id < 12000 && out.size() < count; ++id) {
      void* p = nullptr;
      if (!map->Lookup((WORD)id, p)) continue;
      if (std::find(std::begin(kNever), std::end(kNever), id) != std::end(kNever)) continue;
      out.push_back((WORD)id);
    }
  }
  return out;
}

TEST_F(ColumnDialogsTest, RankingItemsTakeOneIdPerLabelAndNoneBeyondTheMenusBlock) {
  // Command ids run from 27236 to 27294, which is 59. With one label each, item 59 gets 27236 + 58
  // = 27294. With two labels, 29 items use up 58 ids, to 27293; the thirtieth gets 27294 for its
  // first label and 0 for its second. Three items with just the ascending label end at 27238.
  const struct {
    const char* what;
    size_t items;
    const char* down;
    const char* up;
    UINT lastDown, lastUp;
  } cases[] = {
      {"one label each", 59, "降", "", 27294, 0},
      {"no label: the column's name", 59, "", "", 27294, 0},
      {"two labels: the last without 27295", 30, "降", "升", 27294, 0},
      {"only the ascending label", 3, "", "升", 0, 27238},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ::WritePrivateProfileStringA(kr::quote::kRankingSection, nullptr, nullptr, profile);
    const std::vector<WORD> ids = RankableColumns(c.items);
    ASSERT_EQ(ids.size(), c.items);
    for (WORD id : ids) {
      // Zeroed first, so the copied labels are followed by zeros and both command ids start at 0;
      // the numbers checked below must come from the dialog.
      ZetRefSortColName r{};
      r.nColumnID = id;
      std::strcpy(r.szFirstCaption, c.down);
      std::strcpy(r.szSecondCaption, c.up);
      ASSERT_TRUE(CKqConfigBase::WriteBinary(kr::quote::kRankingSection, std::to_string(id).c_str(), &r, sizeof r, profile));
    }
    // OK is pressed with nothing edited: numbering is part of saving and needs no change by the
    // user.
    EXPECT_EQ(Run(CDlgTableSetting::kRanking, [](CDlgTableSetting&, HWND h) { Press(h, IDOK); }), IDOK);
    std::vector<RankingMenuEntry> saved = kr::quote::ReadRankingEntries(profile);
    ASSERT_EQ(saved.size(), c.items);
    // One counter for both labels, as the ids are handed out through the list without gaps, first
    // label before second.
    UINT expected = CDlgTableSetting::kFirstRankCommand;
    for (size_t i = 0; i < saved.size(); ++i) {
      const RankingMenuEntry& e = saved[i];
      EXPECT_EQ(e.nColumnID, ids[i]);
      const bool last = i + 1 == saved.size();
      // The first command is in use when there is a descending label and also when there is no
      // label at all, because the column's name then takes its place.
      if (*c.down || !*c.up) { EXPECT_EQ((UINT)e.nFirstCommand, last ? c.lastDown : expected++) << i; }
      // The second command exists just with an ascending label. The last item of the two-label
      // case is left out here and checked for 0 on the next line.
      if (*c.up && !(last && c.lastUp == 0)) { EXPECT_EQ((UINT)e.nSecondCommand, last ? c.lastUp : expected++) << i; }
      if (last && c.lastUp == 0) { EXPECT_EQ(e.nSecondCommand, 0); }
      if (!*c.down && !*c.up) { EXPECT_EQ(std::string((LPCSTR)e.FirstCaption()), Name(ids[i])); }
    }
    EXPECT_EQ(RankingRecords().GetCount(), 0) << "OK empties the map";
  }
}

TEST_F(ColumnDialogsTest, RankingLabelsAreEditedPerItemAndCodeAndNameAreDroppedAtOk) {
  const std::string volume = Name(10051), amount = Name(10052);
  Run(CDlgTableSetting::kRanking, [&](CDlgTableSetting&, HWND h) {
    // Five columns are added, and two are expected in the file: 10058 and 10047 are dropped at OK
    // and 10053 is removed by hand further down.
    for (const std::string& name : {Name(10058), volume, Name(10047), amount, Name(10053)}) {
      ASSERT_TRUE(SelectText(h, CDlgTableSetting::kAvailable, name));
      Press(h, CDlgTableSetting::kAdd);
    }
    ASSERT_TRUE(SelectText(h, CDlgTableSetting::kDisplay, volume));
    ::SetDlgItemTextA(h, CDlgTableSetting::kDownLabel, "量大");
    // Twenty double-byte characters: the label keeps fifteen.
    std::string wide;
    // Forty bytes in all; the label's limit of fifteen characters is thirty bytes, so the cut must
    // not split a character.
    for (int i = 0; i < 20; ++i) wide += "量";
    ::SetDlgItemTextA(h, CDlgTableSetting::kUpLabel, wide.c_str());
    // Leaving the row and coming back proves that labels are stored per column and not just left
    // standing in the edit fields.
    ASSERT_TRUE(SelectText(h, CDlgTableSetting::kDisplay, amount));
    EXPECT_EQ(Text(h, CDlgTableSetting::kDownLabel), "") << "the next item's labels";
    ASSERT_TRUE(SelectText(h, CDlgTableSetting::kDisplay, volume));
    EXPECT_EQ(Text(h, CDlgTableSetting::kDownLabel), "量大") << "kept while the dialog runs";
    Capture(h, "columns_ranking.png");
    // A removed row's labels go with it.
    ASSERT_TRUE(SelectText(h, CDlgTableSetting::kDisplay, Name(10053)));
    ::SetDlgItemTextA(h, CDlgTableSetting::kDownLabel, "错");
    Click(h, CDlgTableSetting::kRemove);
    // The removed column's text must not stay in the field, where it could be taken for the label
    // of another row.
    EXPECT_EQ(Text(h, CDlgTableSetting::kDownLabel), "");
    Press(h, IDOK);
  });
  std::vector<RankingMenuEntry> saved = kr::quote::ReadRankingEntries(profile);
  ASSERT_EQ(saved.size(), 2u) << "代码 and 名称 dropped";
  std::string fifteen;
  for (int i = 0; i < 15; ++i) fifteen += "量";
  EXPECT_EQ(saved[0].nColumnID, 10051);
  EXPECT_EQ(std::string((LPCSTR)saved[0].FirstCaption()), "量大");
  EXPECT_EQ(std::string((LPCSTR)saved[0].SecondCaption()), fifteen);
  EXPECT_EQ(saved[0].nFirstCommand, 27236);
  // The first item has two labels and uses 27236 and 27237, so the second starts at 27238.
  EXPECT_EQ(saved[0].nSecondCommand, 27237);
  EXPECT_EQ(saved[1].nColumnID, 10052);
  EXPECT_EQ(std::string((LPCSTR)saved[1].FirstCaption()), amount) << "no label: the column's name";
  EXPECT_EQ(saved[1].nFirstCommand, 27238);
}

// ---- the star field ----------------------------------------------------------------------------------

TEST_F(ColumnDialogsTest, StarAxesKeepTheirOwnColumnsAndOkDeletesEmptySlots) {
  // Slots are profile keys, twenty to an axis: 29183 to 29202 for X and 29204 to 29223 for Y. The
  // two Y values sit in the middle of their range, so slots need not be filled from the first one
  // on.
  app.WriteProfileInt("星空图X", "29183", 10051);
  app.WriteProfileInt("星空图X", "29184", 10052);
  app.WriteProfileInt("星空图Y", "29210", 10048);
  app.WriteProfileInt("星空图Y", "29211", 9999);  // no column of the catalogue
  Run(CDlgTableSetting::kStarField, [&](CDlgTableSetting&, HWND h) {
    HWND right = ::GetDlgItem(h, CDlgTableSetting::kDisplay);
    EXPECT_EQ(Ids(right), (std::vector<DWORD>{10051, 10052}));
    ::SendMessageA(::GetDlgItem(h, CDlgTableSetting::kAxisX), BM_SETCHECK, BST_UNCHECKED, 0);
    ::SendMessageA(::GetDlgItem(h, CDlgTableSetting::kAxisY), BM_SETCHECK, BST_CHECKED, 0);
    // BM_SETCHECK changes the button without notifying anyone, so both states are set by hand
    // first and the press then makes the dialog read them and swap the lists.
    Press(h, CDlgTableSetting::kAxisY);
    EXPECT_EQ(Ids(right), (std::vector<DWORD>{10048})) << "the stale slot is not shown";
    SelectRow(h, CDlgTableSetting::kDisplay, 0);
    // Empties the Y axis on screen; its slots in the profile have to disappear at OK.
    Press(h, CDlgTableSetting::kRemove);
    ::SendMessageA(::GetDlgItem(h, CDlgTableSetting::kAxisY), BM_SETCHECK, BST_UNCHECKED, 0);
    ::SendMessageA(::GetDlgItem(h, CDlgTableSetting::kAxisX), BM_SETCHECK, BST_CHECKED, 0);
    Press(h, CDlgTableSetting::kAxisX);
    EXPECT_EQ(Ids(right), (std::vector<DWORD>{10051, 10052})) << "X kept";
    // Up to twenty: the 21st is refused.
    for (int i = 0; Items(right).size() < 20 && i < 40; ++i) {
      // Walks down the left list. A row that is already marked adds nothing, so the right list
      // grows with new columns alone; the 40 tries keep the loop finite if it stops growing.
      SelectRow(h, CDlgTableSetting::kAvailable, i);
      Press(h, CDlgTableSetting::kAdd);
    }
    ASSERT_EQ(Items(right).size(), 20u);
    for (int i = 0; i < (int)Items(::GetDlgItem(h, CDlgTableSetting::kAvailable)).size(); ++i) {
      SelectRow(h, CDlgTableSetting::kAvailable, i);
      const std::string text = Items(::GetDlgItem(h, CDlgTableSetting::kAvailable))[(size_t)i];
      // Adding a marked column changes nothing in any case and would not reach the limit, so the
      // first unmarked one is looked for.
      if (text.back() == '*') continue;
      Press(h, CDlgTableSetting::kAdd);
      // A single attempt, which is why exactly one box is expected below.
      break;
    }
    EXPECT_EQ(Items(right).size(), 20u);
    Capture(h, "columns_star_field.png");
    Press(h, IDOK);
  });
  EXPECT_EQ(BoxTexts(), (std::vector<std::string>{"已超过可设置选项的最大数目，建议您删除一些不常用的选项"}));
  EXPECT_EQ(app.GetProfileInt("星空图X", "29183", 0), 10051);
  // 29202 is 29183 + 19, the twentieth slot, so the list was written to its full length.
  EXPECT_EQ(app.GetProfileInt("星空图X", "29202", 0) != 0, true) << "twenty X slots";
  // The default "-" comes back for a missing key, so this tells a deleted slot from one holding 0
  // or an empty text. It covers the removed column at 29210 and the stale one at 29211.
  for (int key = 29204; key <= 29223; ++key)
    EXPECT_EQ(std::string((LPCSTR)app.GetProfileString("星空图Y", std::to_string(key).c_str(), "-")), "-") << key;
}

// ---- pages of a unit ------------------------------------------------------------------------------------

TEST_F(ColumnDialogsTest, UnitPagesAreWrittenUnderTheUnitsPageAndANonUnitOwnerCannotConfirm) {
  // Not deleted here: an MFC frame window deletes itself when it is destroyed, at the latest
  // together with main.
  auto* child = new CKqChildFrame;
  ASSERT_TRUE(child->Create(nullptr, "page", WS_CHILD | WS_VISIBLE | WS_OVERLAPPEDWINDOW, CRect(0, 0, 300, 200), main));
  main->MDIActivate(child);
  kr::test::PumpPending();
  PageDefine define;
  define.m_strName = "分析页";
  child->UpdatePageInfo(&define, 0);
  ASSERT_NE(GetActiveChildFrame(), nullptr);
  CKqPageInfoSetting* pages = GetPageInfoSetting();
  // One page is linked beforehand. The entry is a list with a comma after each number and is
  // stored under the unit's page, 5.
  pages->WritePageEntry("5", "7,");

  AnalysisUnitPages unit;
  unit.strName = "分时";
  unit.nPage = 5;
  // Two views are not offered: 分时, whose page 5 is the unit's own, and the one without a name. The
  // other three are numbered 1 to 3 in their order here.
  unit.views = {{"分时", 5}, {"日线", 3}, {"", 4}, {"明细", 7}, {"资讯", 9}};
  CDlgTableSetting dialog(main, CDlgTableSetting::kPages);
  dialog.m_pUnit = &unit;
  {
    kr::UiScript script;
    script.Dialog([&](HWND h) {
      EXPECT_EQ(kr::quote::dialogs_test::Caption(h), "请给\" 分时 \"设定关联页面");
      EXPECT_EQ(Items(::GetDlgItem(h, CDlgTableSetting::kAvailable)),
                (std::vector<std::string>{"1、日线", "2、明细*", "3、资讯"}));
      // A linked page keeps the number it has in the left list, so 明细 is 2 here although it stands
      // alone.
      EXPECT_EQ(Items(::GetDlgItem(h, CDlgTableSetting::kDisplay)), (std::vector<std::string>{"2、明细"}));
      SelectRow(h, CDlgTableSetting::kAvailable, 0);
      Press(h, CDlgTableSetting::kAdd);
      // Moves the page just added without selecting it first, so Add must leave the new row
      // selected. 日线, page 3, passes 明细, page 7, and the stored order becomes 3, 7.
      Press(h, CDlgTableSetting::kUp);
      Capture(h, "columns_unit_pages.png");
      Press(h, IDOK);
    });
    EXPECT_EQ(dialog.DoModal(), IDOK);
  }
  CStringArray linked;
  pages->ReadPageEntryList("5", linked);
  ASSERT_EQ(linked.GetSize(), 2);
  EXPECT_STREQ(linked[0], "3");
  EXPECT_STREQ(linked[1], "7");

  bool stayed = false;
  // Run sets no m_pUnit, so the dialog has no views to list and no page to save under; OK must
  // leave the window standing.
  EXPECT_EQ(Run(CDlgTableSetting::kPages, [&](CDlgTableSetting&, HWND h) {
              EXPECT_TRUE(Items(::GetDlgItem(h, CDlgTableSetting::kAvailable)).empty());
              Press(h, IDOK);
              stayed = ::IsWindow(h) != FALSE;
            }),
            IDCANCEL);
  EXPECT_TRUE(stayed);
  pages->WritePageEntry("5", nullptr);
}

// ---- user columns ---------------------------------------------------------------------------------------

CExpression* g_chosen = nullptr;
// Takes the place of the formula picker. The chosen formula travels back in the request's m_pData,
// not in the return value, and requests of another type are left untouched.
INT_PTR WINAPI ChooseFormula(int, void* request) {
  auto* r = static_cast<KqOpenExpressUseData*>(request);
  if (r && r->m_nType == 0x801) {
    EXPECT_EQ(std::string((LPCSTR)*r->m_pText), "请选择技术指标");
    r->m_pData = g_chosen;
  }
  return 0;
}

TEST_F(ColumnDialogsTest, UserColumnsTakeTheFirstFreeIdsAndSurviveACatalogueRebuild) {
  // User columns are kept in this file; any left in it would take ids and shift the numbers
  // expected below.
  Remove(CKqFilePath::GetPath(4) + "ColProperty.cfg");
  CExpression macd;
  macd.SetName("MACD");
  g_chosen = &macd;
  CApiCompile binding;
  binding.m_pfnOpenExpress = &ChooseFormula;
  CApiCompile* saved = g_pApiCompile;
  // The binding is a local object, so the global pointer has to be put back before the test ends.
  g_pApiCompile = &binding;
  // Opens a fresh dialog each time and leaves it with Cancel, so a new column has to be kept from
  // the moment it is made.
  auto create = [&](int times) {
    Run(CDlgTableSetting::kFields, [&](CDlgTableSetting&, HWND h) {
      SelectCombo(h, CDlgTableSetting::kSource, kUserGroup);
      EXPECT_TRUE(::IsWindowEnabled(::GetDlgItem(h, CDlgTableSetting::kNewColumn)));
      for (int i = 0; i < times; ++i) Press(h, CDlgTableSetting::kNewColumn);
      Press(h, IDCANCEL);
    });
  };
  create(2);
  EXPECT_TRUE(IsUserColumnDefined(11324));
  EXPECT_TRUE(IsUserColumnDefined(11325));
  EXPECT_EQ(FirstFreeUserColumn(), 11326);
  // The name MACD has four bytes, so the width is 8.
  EXPECT_EQ(GetTableColProperty(11325)->m_cType, 8) << "twice the name's bytes";

  // Frees every column property and reads the catalogue again, so the new columns can come back
  // just from what was stored. Property pointers taken before this are no longer valid.
  jwTableColumnBase::FreeMapList();
  jwTableColumnBase::CreateMapList();
  EXPECT_EQ(Name(11324), "MACD") << "back after the rebuild";
  EXPECT_EQ(Name(11325), "MACD");
  Run(CDlgTableSetting::kFields, [&](CDlgTableSetting&, HWND h) {
    SelectCombo(h, CDlgTableSetting::kSource, kUserGroup);
    EXPECT_EQ(Items(::GetDlgItem(h, CDlgTableSetting::kAvailable)), (std::vector<std::string>{"MACD", "MACD"}));
    // Both rows read MACD, so the one to delete is found by its id, whichever row it has.
    SelectRow(h, CDlgTableSetting::kAvailable, (int)(Ids(::GetDlgItem(h, CDlgTableSetting::kAvailable))[0] == 11324 ? 0 : 1));
    Press(h, CDlgTableSetting::kDeleteColumn);
    EXPECT_EQ(Ids(::GetDlgItem(h, CDlgTableSetting::kAvailable)), (std::vector<DWORD>{11325}));
    Press(h, IDCANCEL);
  }, [](kr::UiScript& script) { script.MsgBox(IDYES); });
  // 11325 is still taken: the search starts from the lowest id and finds the gap, not the end.
  EXPECT_EQ(FirstFreeUserColumn(), 11324) << "the deleted column's id is free";
  jwTableColumnBase::FreeMapList();
  jwTableColumnBase::CreateMapList();
  // The rebuild reads the stored columns again, so a deletion made in memory alone would show up
  // here.
  EXPECT_NE(Name(11324), "MACD") << "and stays deleted";
  create(1);
  EXPECT_EQ(Name(11324), "MACD");
  g_pApiCompile = saved;
  g_chosen = nullptr;
  Remove(CKqFilePath::GetPath(4) + "ColProperty.cfg");
}

// ---- column format -------------------------------------------------------------------------------------

TEST(ColumnFormat, FlagsToControlsAndBack) {
  // The types come from single high bits: 0x10000, 0x20000, 0x40000, 0x80000 and 0x100000 give 0
  // to 4, 0x2000000 gives 5, bit 26 gives 6, and none gives 7. The attributes come from 0x100,
  // 0x200, 0x400 and 0x800 as 0 to 3; 0x200 with 0x400 gives 4, and the other mixtures here, or
  // none, give 5.
  const struct {
    uint32_t flags;
    int type, attribute;
    bool sameColour, fixed, absolute, absoluteEnabled;
  } cases[] = {
      {kNoFormat, -1, 0, false, false, false, true},
      {0x20000 | 0x200, 1, 1, false, false, false, true},
      {0x40000 | 0x200 | 0x400, 2, 4, false, false, false, true},
      {1u << 26, 6, 5, false, false, false, false},
      {0x10000 | (1u << 23) | 0x100, 0, 0, false, false, true, true},
      {0x80000 | 0x400 | (1u << 12) | (1u << 21), 3, 2, true, true, false, false},
      {0x2000000 | 0x800 | (1u << 30), 5, 3, false, false, false, false},
      {0x100000 | 0x800 | 0x400, 4, 5, false, false, false, false},
      {0x0, 7, 5, false, false, false, false},
  };
  for (const auto& c : cases) {
    const ColumnFormatControls got = ControlsOfFlags(c.flags);
    EXPECT_EQ(got.nType, c.type) << std::hex << c.flags;
    EXPECT_EQ(got.nAttribute, c.attribute) << std::hex << c.flags;
    EXPECT_EQ(got.bSameColour, c.sameColour) << std::hex << c.flags;
    EXPECT_EQ(got.bFixed, c.fixed) << std::hex << c.flags;
    EXPECT_EQ(got.bAbsolute, c.absolute) << std::hex << c.flags;
    EXPECT_EQ(got.bAbsoluteEnabled, c.absoluteEnabled) << std::hex << c.flags;
    // No format means no type chosen, -1, so there is nothing to write back and compare.
    if (c.flags == kNoFormat) continue;
    // The old flags go in as well, because bits without a control have to be carried over; bit 30
    // in the seventh case checks this.
    const uint32_t back = FlagsOfControls(got, c.flags);
    EXPECT_EQ(ControlsOfFlags(back).nType, c.type) << std::hex << c.flags;
    EXPECT_EQ(ControlsOfFlags(back).nAttribute, c.attribute) << std::hex << c.flags;
    // Bits the controls do not show stay.
    EXPECT_EQ(back & (1u << 30), c.flags & (1u << 30));
  }
  // Here the whole value is compared, not just the type and attribute read from it: a round trip
  // adds no stray bits.
  EXPECT_EQ(FlagsOfControls(ControlsOfFlags(0x20000 | 0x200), 0x20000 | 0x200), 0x20000u | 0x200u);
  ColumnFormatControls text;
  text.nType = 0;
  text.nAttribute = 3;
  EXPECT_EQ(FlagsOfControls(text, kNoFormat), 0x10000u | 0x800u) << "from no format: only what is chosen";
  EXPECT_EQ(AlignmentOfFlags(FlagsOfAlignment(2, 0x25)), 2);
  // The alignment is the low two bits and replaces what was there: 0x26 ends in 10, choosing 1
  // makes it 01, and the 0x24 above them stays, giving 0x25.
  EXPECT_EQ(FlagsOfAlignment(1, 0x26), 0x25u);
}

TEST_F(ColumnDialogsTest, TheFormatDialogShowsAColumnAndWritesItBackAlsoAfterARebuild) {
  CZetTableColProperty* volume = GetTableColProperty(10051);
  // Opens the dialog from the unset state: no type selected, the first attribute and colour 自动.
  volume->m_dwStyle = kNoFormat;
  volume->m_dwColor = 0;
  CDlgTableColSetting dialog(main);
  dialog.m_strGroup = "股票行情字段";
  dialog.m_strColumn = volume->m_strName;
  // Copied before the dialog renames the column.
  const std::string name = Name(10051);
  kr::UiScript script;
  script.Dialog([&](HWND h) {
    EXPECT_EQ(Text(h, CDlgTableColSetting::kHeading), name);
    EXPECT_EQ(ComboText(h, CDlgTableColSetting::kAttribute), "１、自动");
    EXPECT_EQ((int)::SendMessageA(::GetDlgItem(h, CDlgTableColSetting::kType), CB_GETCURSEL, 0, 0), -1);
    EXPECT_TRUE(::IsWindowEnabled(::GetDlgItem(h, CDlgTableColSetting::kAbsolute)));
    EXPECT_EQ((int)::SendMessageA(::GetDlgItem(h, CDlgTableColSetting::kColour), CB_GETCURSEL, 0, 0), 0) << "自动";
    // Ends on 1, the type expected in the saved flags. This rule is for a type picked by hand:
    // ControlsOfFlags also leaves the box enabled for stored flags of type 0.
    for (int type : {0, 3, 1}) {
      ::SendMessageA(::GetDlgItem(h, CDlgTableColSetting::kType), CB_SETCURSEL, (WPARAM)type, 0);
      ::SendMessageA(h, WM_COMMAND, MAKEWPARAM(CDlgTableColSetting::kType, CBN_SELCHANGE),
                     (LPARAM)::GetDlgItem(h, CDlgTableColSetting::kType));
      EXPECT_EQ(::IsWindowEnabled(::GetDlgItem(h, CDlgTableColSetting::kAbsolute)) != FALSE, type == 1) << type;
    }
    ::SetDlgItemTextA(h, CDlgTableColSetting::kHeading, "量");
    // Looks up the selected row by its index, since the old name can no longer be searched for.
    EXPECT_EQ(Items(::GetDlgItem(h, CDlgTableColSetting::kList))[(size_t)::SendMessageA(
                  ::GetDlgItem(h, CDlgTableColSetting::kList), LB_GETCURSEL, 0, 0)],
              "量")
        << "the list entry renamed at once";
    ::SetDlgItemTextA(h, CDlgTableColSetting::kWidth, "12");
    Capture(h, "columns_format.png");
    Press(h, IDOK);
  });
  EXPECT_EQ(dialog.DoModal(), IDOK);
  EXPECT_EQ(Name(10051), "量");
  // m_cType holds the width typed in. The volume pointer is good until the rebuild below frees the
  // property, so later checks fetch the column anew.
  EXPECT_EQ(volume->m_cType, 12);
  EXPECT_EQ(ControlsOfFlags(volume->m_dwStyle).nType, 1);
  jwTableColumnBase::FreeMapList();
  jwTableColumnBase::CreateMapList();
  EXPECT_EQ(Name(10051), "量") << "ColProperty.cfg holds it";
  // Fetched again by id from the rebuilt catalogue, so the width too must have come from the file.
  EXPECT_EQ(GetTableColProperty(10051)->m_cType, 12);
}

TEST_F(ColumnDialogsTest, AllColumnsSavesAndStaysOpen) {
  CDlgTableColSetting dialog(main);
  dialog.m_strGroup = "股本数据";
  kr::UiScript script;
  bool open = false;
  script.Dialog([&](HWND h) {
    ::SendMessageA(::GetDlgItem(h, CDlgTableColSetting::kAllColumns), BM_SETCHECK, BST_CHECKED, 0);
    // The check is set by message first and the press then makes the dialog act on it. In this
    // mode there is no single column, so the list is disabled and the heading blank.
    Press(h, CDlgTableColSetting::kAllColumns);
    EXPECT_EQ(Text(h, IDOK), "保存");
    EXPECT_EQ(Text(h, IDCANCEL), "关闭");
    EXPECT_FALSE(::IsWindowEnabled(::GetDlgItem(h, CDlgTableColSetting::kList)));
    EXPECT_EQ(Text(h, CDlgTableColSetting::kHeading), "");
    ::SetDlgItemTextA(h, CDlgTableColSetting::kWidth, "10");
    Press(h, IDOK);
    // OK works as Save here and must not end the dialog, so the window is tested before Cancel
    // closes it.
    open = ::IsWindow(h) && ::IsWindowVisible(h);
    Press(h, IDCANCEL);
  });
  dialog.DoModal();
  EXPECT_TRUE(open);
  // Walks the whole group in the map, as the width must reach every column in it and not just the
  // one last selected.
  CMapWordToPtrEx* map = FindColumnGroupMap("股本数据");
  POSITION pos = map->GetStartPosition();
  while (pos) {
    WORD id;
    void* p;
    map->GetNextAssoc(pos, id, p);
    EXPECT_EQ(static_cast<CZetTableColProperty*>(p)->m_cType, 10) << id;
  }
}

}  // namespace
