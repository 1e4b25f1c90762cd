// The column dialogs of the real client on the local quote simulator, as a trader opens them
// over the start page's quote table: 设置显示字段 (27457) makes a field group that the table
// then shows and asks for, also on a page opened after the catalogue is built again; 字段属性
// (27458) widens a heading; a ranking item chosen in the ranking dialog (27235) sorts the
// ranking page on the server.
#include <gtest/gtest.h>

#include <afxwin.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "ColumnCatalogue.h"
#include "KqFilePath.h"
#include "PublicData.h"
#include "client_sim_fixture.h"
#include "client_sim_road.h"
#include "dialogs/columns/DlgTableColSetting.h"
#include "dialogs/columns/DlgTableSetting.h"
#include "dialogs/input/input_res.h"
#include "kr/paths.h"
#include "kr/test/list_box.h"
#include "kr/test/pump.h"
#include "kr/uiscript.h"
#include "pages/tables/TableBaseWnd.h"
#include "pages/views/ViewReport.h"
#include "settings/TemplateFile.h"
#include "tables/columns/jwTableColume.h"
#include "tables/quote/KqGridTable.h"
#include "tables/report/RankingEntries.h"

namespace {

using kr::test::PumpUntil;

std::vector<std::string> Items(HWND list) { return kr::test::ListBoxTexts(list); }

// Picks the first item whose text equals the argument and returns false when there is none. A list
// box sends no LBN_SELCHANGE for a selection set by LB_SETCURSEL, so the notification is sent to
// the dialog by hand; without it the dialog would not learn of the choice.
bool SelectText(HWND dlg, int id, const std::string& text) {
  HWND list = ::GetDlgItem(dlg, id);
  const std::vector<std::string> items = Items(list);
  for (size_t i = 0; i < items.size(); ++i)
    if (items[i] == text) {
      ::SendMessageA(list, LB_SETCURSEL, i, 0);
      ::SendMessageA(dlg, WM_COMMAND, MAKEWPARAM(id, LBN_SELCHANGE), (LPARAM)list);
      return true;
    }
  return false;
}

// Sends the button's command straight to the dialog, with no mouse input. SendMessage returns only
// after the handler has run, so the next step of a script sees its result.
void Click(HWND dlg, int id) { ::SendMessageA(dlg, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), (LPARAM)::GetDlgItem(dlg, id)); }

void CaptureDialog(HWND h, const char* name) {
  ::RedrawWindow(h, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
  kr::test::PumpPending();
  clientsim::CaptureRedrawn(CWnd::FromHandle(h), name);
}

std::string Name(WORD id) { return (LPCSTR)jwTableColumnBase::GetName(id); }

// The files the dialogs write outside the road's own profile, as they were before.
std::string ReadAll(const CString& path) {
  std::string native, text;
  // A path that does not resolve, like a file that does not open, reads as empty text.
  if (!kr::ResolvePath(path, &native)) return text;
  std::ifstream in(native, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}
// Replaces the whole content. Binary mode here and in ReadAll keeps the line ends byte for byte.
void WriteAll(const CString& path, const std::string& text) {
  std::string native;
  if (!kr::ResolvePath(path, &native)) return;
  std::ofstream(native, std::ios::binary | std::ios::trunc) << text;
}

// Runs a road on the real settings files: their contents are read before the base fixture starts
// and written back after it has ended, so what the dialogs save does not reach the next test.
class ColumnsRoad : public clientsim::RoadFixture {
 protected:
  void SetUp() override {
    for (const CString& path : Kept()) kept.push_back(ReadAll(path));
    RoadFixture::SetUp();
  }
  void TearDown() override {
    RoadFixture::TearDown();
    const std::vector<CString> paths = Kept();
    // Contents and paths are paired by index, so Kept() must give the same order in SetUp and
    // TearDown.
    for (size_t i = 0; i < paths.size() && i < kept.size(); ++i) WriteAll(paths[i], kept[i]);
    // The next road starts from the catalogue the files describe.
    jwTableColumnBase::FreeMapList();
    jwTableColumnBase::CreateMapList();
  }
  static std::vector<CString> Kept() {
    return {CKqFilePath::GetPath(4) + "ColProperty.cfg", TemplateFile::GetTemplateFilePath(4)};
  }
  // The client ended and started again on the same settings: every window goes, the column
  // catalogue is built anew from its files, a new main frame opens the start page.
  CKqGridTable* Restart() {
    // The flag is up only while the old frame is destroyed and must be down again before the new
    // one opens its page.
    SetClosingAllPages(true);
    main->DestroyWindow();
    SetClosingAllPages(false);
    kr::test::PumpPending();
    // Cleared with the windows that went, before StartPage() runs on the new frame.
    report = nullptr;
    jwTableColumnBase::FreeMapList();
    jwTableColumnBase::CreateMapList();
    main = new CMainFrame;
    EXPECT_TRUE(main->Create(CMainFrame::kClassName, "主窗口", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 1000, 700),
                             nullptr, nullptr));
    // The application's main window pointer still named the destroyed frame.
    app.m_pMainWnd = main;
    return StartPage();
  }
  std::vector<std::string> kept;
  // The ids in the order of the table's columns, so two results can be compared as sequences.
  static std::vector<WORD> ColumnIds(CKqGridTable* grid) {
    std::vector<WORD> ids;
    for (INT_PTR i = 0; i < grid->m_ayColumn.GetSize(); ++i) ids.push_back(grid->m_ayColumn[i]->m_nColumnID);
    return ids;
  }
  // Row 0 of the grid is its heading.
  static std::vector<std::string> Heading(CKqGridTable* grid) {
    std::vector<std::string> texts;
    for (int c = 0; c < grid->GetColumnCount(); ++c) texts.push_back((LPCSTR)grid->GetItemText(0, c));
    return texts;
  }
};

// Goes from a known field group through the dialog to a new one, then changes a width, and last
// restarts the client to show that both came from the files and not from memory.
TEST_F(ColumnsRoad, AFieldGroupMadeInTheDialogIsShownAskedForAndKeptAndAHeadingWidens) {
  CKqGridTable* grid = StartPage();
  ASSERT_NE(grid, nullptr);
  // Ten minutes of trading, so the rows have figures.
  sim.server().PostTicks(600);
  // The table's own columns as the system group "股票", which it then shows.
  std::vector<WORD> before = ColumnIds(grid);
  ASSERT_GE(before.size(), 4u);
  ::WritePrivateProfileStringA("股票", nullptr, nullptr, TemplateFile::GetTemplateFilePath(4));
  // The keys are the positions from 0 and the values the column ids. The section was deleted
  // first, so a longer old list leaves no extra columns behind.
  for (size_t i = 0; i < before.size(); ++i)
    ::WritePrivateProfileStringA("股票", std::to_string(i).c_str(), std::to_string(before[i]).c_str(),
                                 TemplateFile::GetTemplateFilePath(4));
  ASSERT_TRUE(grid->SwitchColumnSet("股票"));
  ASSERT_EQ(std::string((LPCSTR)grid->GetTableKind()), "股票");
  // Two columns in that the table does not show, one of its own out.
  std::vector<WORD> in;
  // Takes the first two candidates the table lacks; their order here is the order they are added
  // in and expected in later.
  for (WORD id : {(WORD)10066, (WORD)10070, (WORD)10067, (WORD)10069, (WORD)10071})
    if (std::find(before.begin(), before.end(), id) == before.end() && in.size() < 2) in.push_back(id);
  ASSERT_EQ(in.size(), 2u);
  const WORD out = before.back();
  const int answersBefore = watcher.Quotes();

  // Both answers are set up before the command is sent, since SendMessage does not return until
  // the dialog has closed. The second one serves the name input that the save-as click opens
  // inside the first.
  kr::UiScript script;
  script.Dialog([&](HWND h) {
    EXPECT_EQ(Items(::GetDlgItem(h, CDlgTableSetting::kDisplay)).size(), before.size()) << "the table's group shown";
    for (WORD id : in) {
      ASSERT_TRUE(SelectText(h, CDlgTableSetting::kAvailable, Name(id))) << id;
      Click(h, CDlgTableSetting::kAdd);
    }
    ASSERT_TRUE(SelectText(h, CDlgTableSetting::kDisplay, Name(out)));
    Click(h, CDlgTableSetting::kRemove);
    Click(h, CDlgTableSetting::kSaveAs);
    CaptureDialog(h, "columns_road_fields.png");
    Click(h, IDOK);
  });
  script.Dialog([](HWND input) {
    ::SetDlgItemTextA(input, IDC_INPUT_TEXT, "我的字段");
    ::SendMessageA(input, WM_COMMAND, IDOK, 0);
  });
  grid->SendMessage(WM_COMMAND, 27457, 0);
  kr::test::PumpPending();

  // The kept columns stay in order and the added ones follow: four columns less one plus two make
  // five. The exact order is compared after the restart; before it only presence and absence are
  // checked.
  std::vector<WORD> expected;
  for (WORD id : before)
    if (id != out) expected.push_back(id);
  expected.insert(expected.end(), in.begin(), in.end());
  // Fetched again instead of trusting the pointer from before the dialog.
  grid = ReportGrid();
  ASSERT_NE(grid, nullptr);
  EXPECT_EQ(std::string((LPCSTR)grid->GetTableKind()), "我的字段");
  const std::vector<WORD> shown = ColumnIds(grid);
  for (WORD id : in) EXPECT_NE(std::find(shown.begin(), shown.end(), id), shown.end()) << id;
  EXPECT_EQ(std::find(shown.begin(), shown.end(), out), shown.end());
  const std::vector<std::string> heading = Heading(grid);
  for (WORD id : in) EXPECT_NE(std::find(heading.begin(), heading.end(), Name(id)), heading.end()) << id;
  EXPECT_TRUE(PumpUntil([&] { return watcher.Quotes() > answersBefore; }, 10000)) << "asked again with its columns";
  // A negative index means the column is not shown; the wait below then fails instead of reading a
  // cell.
  const int price = grid->FindColumnIndex(10048);
  EXPECT_TRUE(PumpUntil([&] { return price >= 0 && !grid->GetItemText(grid->m_nFixedRows + 1, price).IsEmpty(); }, 10000))
      << "the rows filled";
  Capture("columns_road_table.png");

  // 27458 on a column on screen: width 12.
  const WORD widened = grid->m_ayColumn[std::min<INT_PTR>(4, grid->m_ayColumn.GetSize() - 1)]->m_nColumnID;
  const int col = grid->FindColumnIndex(widened);
  ASSERT_GE(col, 0);
  CRect cell;
  ASSERT_TRUE(grid->GetCellRect(0, col, &cell));
  const int widthBefore = grid->GetColumnWidth(col);
  // The command sent below carries no column; the right button released over the heading tells the
  // grid which one is meant, as the dialog's heading text confirms.
  grid->SendMessage(WM_RBUTTONUP, 0, MAKELPARAM(cell.CenterPoint().x, cell.CenterPoint().y));
  kr::test::PumpPending();
  kr::UiScript format;
  format.Dialog([&](HWND h) {
    char text[64] = {};
    ::GetDlgItemTextA(h, CDlgTableColSetting::kHeading, text, sizeof text);
    EXPECT_EQ(std::string(text), Name(widened));
    ::SetDlgItemTextA(h, CDlgTableColSetting::kWidth, "12");
    CaptureDialog(h, "columns_road_format.png");
    Click(h, IDOK);
  });
  grid->SendMessage(WM_COMMAND, 27458, 0);
  kr::test::PumpPending();
  // The column's own width is the number typed; the grid's width is a separate figure, so it is
  // only checked for a change.
  EXPECT_EQ(grid->m_ayColumn[col]->GetColWidth(), 12);
  EXPECT_NE(grid->GetColumnWidth(col), widthBefore) << "the heading's width follows";
  Capture("columns_road_widened.png");

  // A client started again.
  grid = Restart();
  ASSERT_NE(grid, nullptr);
  EXPECT_EQ(std::string((LPCSTR)grid->GetTableKind()), "我的字段");
  EXPECT_EQ(ColumnIds(grid), expected);
  // Looked up by id again, as the index and the grid are those of the new page.
  const int again = grid->FindColumnIndex(widened);
  ASSERT_GE(again, 0);
  EXPECT_EQ(grid->m_ayColumn[again]->GetColWidth(), 12) << "ColProperty.cfg kept the width";
}

// Saves one ranking entry through the dialog, reads it back from the profile, then sends that
// entry's command to the ranking page and waits for the server's sorted answer.
TEST_F(ColumnsRoad, ARankingItemSavedInTheRankingDialogSortsTheRankingPageOnTheServer) {
  CKqGridTable* start = StartPage();
  ASSERT_NE(start, nullptr);
  sim.server().PostTicks(600);
  ::WritePrivateProfileStringA(kr::quote::kRankingSection, nullptr, nullptr, kr::quote::RankingProfilePath());
  kr::UiScript script;
  script.Dialog([&](HWND h) {
    ASSERT_TRUE(SelectText(h, CDlgTableSetting::kAvailable, Name(10051)));
    Click(h, CDlgTableSetting::kAdd);
    ::SetDlgItemTextA(h, CDlgTableSetting::kDownLabel, "成交量排名");
    CaptureDialog(h, "columns_road_ranking.png");
    Click(h, IDOK);
  });
  GetActiveChildFrame()->SendMessage(WM_COMMAND, 27235, 0);
  kr::test::PumpPending();
  const std::vector<RankingMenuEntry> saved = kr::quote::ReadRankingEntries(kr::quote::RankingProfilePath());
  // Exactly one, because the section was emptied before the dialog opened.
  ASSERT_EQ(saved.size(), 1u);
  EXPECT_EQ(saved[0].nColumnID, 10051);
  // The command id sent to the ranking page below.
  EXPECT_EQ(saved[0].nFirstCommand, 27236);
  EXPECT_EQ(std::string((LPCSTR)saved[0].FirstCaption()), "成交量排名");

  ASSERT_TRUE(ShowRankingPage());
  // The ranking page first shows its own ranking (by change).
  ASSERT_TRUE(SortedShown(10057));
  // Counted after the page's first ranking has shown, so that its answer is not taken for the one
  // the command asks for.
  const int sortedBefore = watcher.Count(0x0203);
  GetActiveChildFrame()->SendMessage(WM_COMMAND, 27236, 0);
  CKqGridTable* grid = nullptr;
  // The grid is fetched on each try, and a missing one counts as not sorted yet.
  EXPECT_TRUE(PumpUntil([&] { return (grid = ReportGrid()) && grid->m_nSortColumnID == 10051; }, 15000));
  EXPECT_TRUE(PumpUntil([&] { return watcher.Count(0x0203) > sortedBefore; }, 15000)) << "sorted on the server";
  EXPECT_TRUE(SortedShown(10051)) << "by volume, descending";
  Capture("columns_road_ranked.png");
}

}  // namespace
