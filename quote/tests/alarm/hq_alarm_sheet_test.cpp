// The price alarm's settings sheet driven through the UI script: the number rule, the
// defaults, Cancel keeping the model, the mended OK that refuses before it changes
// anything, an unwritable file, the frame told after OK, the stock page's adding,
// deleting and editing, and the break-price dialog. The pages are captured.
#include <gtest/gtest.h>

#include <MarketRecords.h>
#include <StockManager.h>
#include <SysbenchMessages.h>
#include <evalcore/records.h>
#include <kr/paths.h>

#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "../../../common/tests/market_fixture.h"
#include "../dialogs/dialogs_test_support.h"
#include "alarm/DlgHQAlarmParam.h"
#include "alarm/HQAlarmSetSheet.h"
#include "alarm/HqAlarmManager.h"

namespace {

using namespace kr::quote::dialogs_test;

// Stands in for the open page and counts the messages with wParam 43 and lParam -1. It answers
// those itself with 1; everything else goes on to SendingChild.
class Child43 : public SendingChild {
 public:
  int told = 0;
  LRESULT WindowProc(UINT m, WPARAM w, LPARAM l) override {
    if (m == JW_USER_COMPILEDATA && w == 43 && l == -1) {
      ++told;
      return 1;
    }
    return SendingChild::WindowProc(m, w, l);
  }
};

// Copies exactly six characters, so a shorter literal would be read past its end. The other fields
// stay zero from the initialiser.
CodeInfo Code(const char* code) {
  CodeInfo c{};
  c.m_marketType = 0x1101;
  std::memcpy(c.m_code, code, 6);
  return c;
}

int Rows(HWND list) { return (int)::SendMessageA(list, LVM_GETITEMCOUNT, 0, 0); }
// The message takes the row in wParam and the column from iSubItem. The text is cut at 255
// characters, and a cell that yields nothing comes back as an empty string.
std::string Cell(HWND list, int row, int column) {
  char buf[256] = {};
  LVITEMA item{};
  item.iSubItem = column;
  item.pszText = buf;
  item.cchTextMax = sizeof buf;
  ::SendMessageA(list, LVM_GETITEMTEXTA, row, (LPARAM)&item);
  return buf;
}
// The mask limits the change to the selected and focused bits of this one row; no other row is
// deselected explicitly.
void Select(HWND list, int row) {
  LVITEMA item{};
  item.stateMask = item.state = LVIS_SELECTED | LVIS_FOCUSED;
  ::SendMessageA(list, LVM_SETITEMSTATE, row, (LPARAM)&item);
}

// The accepted form is an optional leading minus, digits and at most one point; the empty text
// passes too. Blanks are refused, so a caller that wants to tolerate them has to trim first.
TEST(AlarmNumberRule, AsATable) {
  const struct {
    const char* text;
    bool valid;
  } cases[] = {{"", true},      {"5", true},     {"-5", true},  {"0.25", true}, {".5", true}, {"1.2.3", false},
               {"5%", false},   {" 5 ", false},  {"5-", false}, {"--5", false}, {"1e3", false}};
  for (const auto& c : cases) EXPECT_EQ(IsAlarmNumber(c.text), c.valid) << "\"" << c.text << "\"";
}

class AlarmSheet : public MainWindowTest {
 protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    // Prices are stored times the unit of 1000: 10000 is 10.000 and 30000 is 30.000. The break
    // prices expected further down lie 5% away from these, for example 10.500 and 9.500.
    ASSERT_NE(sysbench_test::AddMarket(0x1100, 20260105, {{0x1100, "指数", 1000}, {0x1101, "A股", 1000}},
                                       {{0x1101, "600000", "浦发银行", 10000}, {0x1101, "600036", "招商银行", 30000}}),
              nullptr);
    char dir[MAX_PATH] = {};
    ::GetTempPathA(MAX_PATH, dir);
    // The process id in the name keeps test programs running side by side from sharing one file.
    path.Format("%shqalarm_sheet_%lu.Dat", dir, (unsigned long)::GetCurrentProcessId());
    ::DeleteFileA(path);
    model = std::make_unique<HqAlarmManager>(CString(), nullptr);
    // The stock information is dereferenced at once, so the market must have been added before
    // this line. Every test therefore starts with 600000 as its one stock.
    model->AppendStock(HqAlarmStockPriData::FromStock(*CStockManager::GetStockUserInfo(&a, 0), 3));
    child = new Child43;
    ASSERT_TRUE(child->Create(nullptr, "page", WS_CHILD | WS_VISIBLE | WS_OVERLAPPEDWINDOW, CRect(0, 0, 300, 200), main));
    main->MDIActivate(child);
    kr::test::PumpPending();
    // The flag lives outside the sheet and the fixture, so it is cleared both here and in
    // TearDown; otherwise the test that ticks the popup box would affect later ones.
    SetAlarmPopupFlag(0);
  }
  void TearDown() override {
    ::DeleteFileA(path);
    SetAlarmPopupFlag(0);
    CStockManager::FreeStock();
    MainWindowTest::TearDown();
  }
  // Runs the sheet on the model with act on it (the script's answers of the modal calls it
  // makes queued after); the sheet's result.
  int Run(const std::function<void(CHQAlarmSetSheet&, HWND)>& act, const std::function<void(kr::UiScript&)>& then = nullptr,
          const CString& file = CString()) {
    HqAlarmManager saved(file.IsEmpty() ? path : file, nullptr);  // the file the sheet writes
    // Constructing a manager reads its file, as the read-back after OK relies on. Anything loaded
    // is dropped here so that only the model's stocks are in the sheet.
    saved.RemoveAllStocks();
    CHQAlarmSetSheet* running = nullptr;
    kr::UiScript script;
    // The callback is queued now and runs inside DoModal below. Each act therefore has to end the
    // sheet itself, by OK or Cancel, for the modal call to return.
    script.Dialog([&](HWND h) {
      running = dynamic_cast<CHQAlarmSetSheet*>(CWnd::FromHandlePermanent(h));
      ASSERT_NE(running, nullptr);
      act(*running, h);
    });
    // These answers are queued behind the sheet's own, so they must stand in the order in which
    // act provokes the boxes and dialogs.
    if (then) then(script);
    // The sheet edits the model of its file: the test's model is copied in and back.
    saved.m_dwMask = model->m_dwMask;
    saved.m_dRise = model->m_dRise;
    saved.m_dFall = model->m_dFall;
    // Each record is copied, so the sheet's manager and the test's model never share one and edits
    // in the sheet cannot reach the model early.
    for (const auto& s : model->Stocks()) saved.AppendStock(std::make_unique<HqAlarmStockPriData>(*s));
    CHQAlarmSetSheet sheet("预警设置", main, 0, &saved);
    const int result = (int)sheet.DoModal();
    // The copy back happens whatever the result was. After Cancel, an unchanged model thus shows
    // that the sheet left its own manager alone.
    model->m_dwMask = saved.m_dwMask;
    model->m_dRise = saved.m_dRise;
    model->m_dFall = saved.m_dFall;
    // Emptied first, so that a stock deleted in the sheet disappears from the model too and the
    // others are not doubled.
    model->RemoveAllStocks();
    for (const auto& s : saved.Stocks()) model->AppendStock(std::make_unique<HqAlarmStockPriData>(*s));
    return result;
  }

  CodeInfo a = Code("600000"), b = Code("600036");
  CString path;
  std::unique_ptr<HqAlarmManager> model;
  Child43* child = nullptr;
};

TEST_F(AlarmSheet, OpensWithTheModelAndItsButtons) {
  // Bit 0x1 belongs to box 10131 and bit 0x8 to box 10134, so 0x9 ticks these two and leaves 10132
  // clear.
  model->m_dwMask = 0x9;
  model->m_dRise = 3.0;
  std::string tabs;
  Run([&](CHQAlarmSetSheet& sheet, HWND h) {
    for (int i = 0; i < sheet.GetPageCount(); ++i) tabs += std::string(i ? "|" : "") + (LPCSTR)sheet.GetPage(i)->GetPageTitle();
    EXPECT_EQ(Caption(h), "预警设置");
    EXPECT_EQ(Text(h, IDOK), "确定");
    EXPECT_EQ(Text(h, IDCANCEL), "取消");
    HWND apply = ::GetDlgItem(h, ID_APPLY_NOW);
    EXPECT_TRUE(!apply || !::IsWindowVisible(apply));
    HWND con = sheet.m_pageCon.m_hWnd;
    EXPECT_EQ(::IsDlgButtonChecked(con, 10131), BST_CHECKED);
    EXPECT_EQ(::IsDlgButtonChecked(con, 10132), BST_UNCHECKED);
    EXPECT_EQ(::IsDlgButtonChecked(con, 10134), BST_CHECKED);
    EXPECT_EQ(Text(con, 10171), "3.00");
    EXPECT_EQ(Text(con, 10175), "500.00");
    Capture(h, "alarm_sheet_conditions.png");
    // The button refills the page's controls only: the rise goes from 3.00 to 5.00 on screen,
    // while the mask is still 0x9 after Cancel.
    Press(con, CHQAlarmSetPageCon::kDefaults);
    EXPECT_EQ(::IsDlgButtonChecked(con, 10132), BST_CHECKED);
    EXPECT_EQ(::IsDlgButtonChecked(con, 10133), BST_UNCHECKED);
    EXPECT_EQ(Text(con, 10171), "5.00");
    EXPECT_EQ(Text(con, 10176), "0.10");
    // A property page gets its window when it is first shown, so the stock page must be activated
    // before its list can be looked up.
    sheet.SetActivePage(1);
    kr::test::PumpPending();
    HWND list = ::GetDlgItem(sheet.m_pageStock.m_hWnd, CHQAlarmSetPageStock::kList);
    ASSERT_EQ(Rows(list), 1);
    EXPECT_EQ(Cell(list, 0, 0), "600000");
    EXPECT_EQ(Cell(list, 0, 1), "浦发银行");
    EXPECT_EQ(Cell(list, 0, 2), "10.500");
    EXPECT_EQ(Cell(list, 0, 3), "9.500");
    Capture(h, "alarm_sheet_stocks.png");
    ::PostMessageA(h, WM_COMMAND, IDCANCEL, 0);
  });
  EXPECT_EQ(tabs, "预警条件|指定品种");
  EXPECT_EQ(model->m_dwMask, 0x9u) << "the defaults reach the model only through OK";
  EXPECT_EQ(child->told, 0);
}

TEST_F(AlarmSheet, CancelKeepsTheModelsStocks) {
  Run([&](CHQAlarmSetSheet& sheet, HWND h) {
    sheet.SetActivePage(1);
    kr::test::PumpPending();
    // The key is a local whose address travels in lParam; that works because SendMessage returns
    // only after the page has handled it.
    KqCurKeyInfo key;
    key.Copy(&b);
    EXPECT_EQ(sheet.m_pageStock.SendMessage(JW_USER_DRAGDATA, 4096, (LPARAM)&key), 1);
    // The page edits a working list of its own: it holds two stocks here, yet the model still has
    // one after Cancel.
    EXPECT_EQ(sheet.m_pageStock.Working().size(), 2u);
    ::PostMessageA(h, WM_COMMAND, IDCANCEL, 0);
  });
  ASSERT_EQ(model->Stocks().size(), 1u);
}

TEST_F(AlarmSheet, AnInvalidTextRefusesOkBeforeAnythingChanges) {
  // Starting from zero, the bits found after OK can come only from the two boxes ticked below.
  model->m_dwMask = 0;
  std::vector<std::string> boxes;
  bool stillOpen = false;
  const int result = Run(
      [&](CHQAlarmSetSheet& sheet, HWND h) {
        HWND con = sheet.m_pageCon.m_hWnd;
        ::CheckDlgButton(con, 10134, BST_CHECKED);  // rise: valid, trimmed
        ::SetDlgItemTextA(con, 10171, " 7 ");
        ::CheckDlgButton(con, 10135, BST_CHECKED);  // fall: invalid
        ::SetDlgItemTextA(con, 10172, "5%");
        sheet.SetActivePage(1);
        kr::test::PumpPending();
        KqCurKeyInfo key;
        key.Copy(&b);
        sheet.m_pageStock.SendMessage(JW_USER_DRAGDATA, 4096, (LPARAM)&key);
        ::SendMessageA(h, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
        // OK was sent, not posted, so its handler and the message box have finished by now and the
        // sheet's state can be read directly.
        stillOpen = ::IsWindow(h) && ::IsWindowVisible(h);
        boxes = BoxTexts();
        // Nothing reached the model: mask, thresholds and stocks are as they were.
        EXPECT_EQ(model->m_dwMask, 0u);
        EXPECT_EQ(sheet.m_pageStock.Working().size(), 2u);
        ::SetDlgItemTextA(con, 10172, "");  // an empty text is 0
        ::SendMessageA(h, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
      },
      [](kr::UiScript& s) { s.MsgBox(IDOK); });
  EXPECT_TRUE(stillOpen);
  EXPECT_EQ(boxes, std::vector<std::string>{"请输入正确的跌幅数据"});
  EXPECT_EQ(result, IDOK);
  // Box 10134 gives 0x8 and box 10135 gives 0x200; the fall's bit does not follow directly on the
  // rise's.
  EXPECT_EQ(model->m_dwMask, 0x8u | 0x200u);
  EXPECT_DOUBLE_EQ(model->m_dRise, 7.0);
  EXPECT_DOUBLE_EQ(model->m_dFall, 0.0);
  EXPECT_EQ(model->Stocks().size(), 2u);
  EXPECT_EQ(child->told, 1) << "the frame asks for the pushed stocks again";
  // The file holds the new model.
  HqAlarmManager back(path, nullptr);
  EXPECT_EQ(back.Stocks().size(), 2u);
  EXPECT_DOUBLE_EQ(back.m_dRise, 7.0);
  back.RemoveAllStocks();
}

TEST_F(AlarmSheet, AnUnwritableFileKeepsTheSheetOpen) {
  // The folders in this path do not exist, so opening the file for writing fails.
  const CString bad = path + ".missing/x/HqAlarm.Dat";
  bool stillOpen = false;
  std::vector<std::string> boxes;
  Run(
      [&](CHQAlarmSetSheet&, HWND h) {
        ::SendMessageA(h, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
        stillOpen = ::IsWindow(h) && ::IsWindowVisible(h);
        boxes = BoxTexts();
        ::PostMessageA(h, WM_COMMAND, IDCANCEL, 0);
      },
      [](kr::UiScript& s) { s.MsgBox(IDOK); }, bad);
  EXPECT_TRUE(stillOpen);
  ASSERT_EQ(boxes.size(), 1u);
  // A search limited to position 0 is a prefix test; the file name that follows depends on the
  // machine and is not compared.
  EXPECT_EQ(boxes[0].rfind("保存条件时发生意外，文件:", 0), 0u) << boxes[0];
  EXPECT_NE(boxes[0].find("无法打开!"), std::string::npos);
  EXPECT_EQ(child->told, 0);
}

TEST_F(AlarmSheet, StockPageAddsOnceDeletesAndEdits) {
  std::vector<std::string> boxes;
  Run(
      [&](CHQAlarmSetSheet& sheet, HWND h) {
        sheet.SetActivePage(1);
        kr::test::PumpPending();
        CHQAlarmSetPageStock& page = sheet.m_pageStock;
        HWND list = ::GetDlgItem(page.m_hWnd, CHQAlarmSetPageStock::kList);
        KqCurKeyInfo key;
        key.Copy(&a);
        page.SendMessage(JW_USER_DRAGDATA, 4096, (LPARAM)&key);  // there already
        EXPECT_EQ(Rows(list), 1);
        key.Copy(&b);
        page.SendMessage(JW_USER_DRAGDATA, 4096, (LPARAM)&key);
        ASSERT_EQ(Rows(list), 2);
        EXPECT_EQ(Cell(list, 1, 2), "31.500");
        // A search from -1 returns the first selected row, so the answer 1 also proves that row 0
        // is not selected.
        EXPECT_EQ(::SendMessageA(list, LVM_GETNEXTITEM, (WPARAM)-1, LVNI_SELECTED), 1) << "the new row selected";
        // Modify: the break-price dialog edits the selected record.
        Press(page.m_hWnd, CHQAlarmSetPageStock::kModify);
        EXPECT_EQ(Cell(list, 1, 2), "40.000");
        EXPECT_EQ(Cell(list, 1, 3), "20.000");
        // Delete and modify without a selection refuse; delete with one removes its row.
        Select(list, 1);
        // With a zero state under this mask only the selection is cleared and the focus stays on
        // row 1. The two refusals below thus show that the buttons go by selection, not by focus.
        LVITEMA none{};
        none.stateMask = LVIS_SELECTED;
        ::SendMessageA(list, LVM_SETITEMSTATE, 1, (LPARAM)&none);
        Press(page.m_hWnd, CHQAlarmSetPageStock::kDelete);
        Press(page.m_hWnd, CHQAlarmSetPageStock::kModify);
        // Removing row 0 moves 600036 up from row 1, which is why it is then read at row 0.
        Select(list, 0);
        Press(page.m_hWnd, CHQAlarmSetPageStock::kDelete);
        ASSERT_EQ(Rows(list), 1);
        EXPECT_EQ(Cell(list, 0, 0), "600036");
        ::CheckDlgButton(page.m_hWnd, CHQAlarmSetPageStock::kPopup, BST_CHECKED);
        ::SendMessageA(page.m_hWnd, WM_COMMAND, MAKEWPARAM(CHQAlarmSetPageStock::kPopup, BN_CLICKED),
                       (LPARAM)::GetDlgItem(page.m_hWnd, CHQAlarmSetPageStock::kPopup));
        boxes = BoxTexts();
        ::SendMessageA(h, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
      },
      [](kr::UiScript& s) {
        // The order follows the steps above: the duplicate's box, the break-price dialog, then one
        // box each for Delete and Modify without a selection.
        s.MsgBox(IDOK);
        s.Dialog([](HWND dlg) {
          ::SetDlgItemTextA(dlg, CDlgHQAlarmParam::kUp, " 40");
          ::SetDlgItemTextA(dlg, CDlgHQAlarmParam::kDown, "20");
          ::SendMessageA(dlg, WM_COMMAND, IDOK, 0);
        });
        s.MsgBox(IDOK).MsgBox(IDOK);
      });
  EXPECT_EQ(boxes, (std::vector<std::string>{"加入股票浦发银行(600000)不成功:已经存在!", "请先选择一支股票!",
                                             "请先选择一支股票!"}));
  ASSERT_EQ(model->Stocks().size(), 1u);
  EXPECT_DOUBLE_EQ(model->Stocks()[0]->m_dUpPrice, 40.0);
  // CheckDlgButton sends no click, so the test sent BN_CLICKED by hand to let the page notice the
  // tick.
  EXPECT_EQ(GetAlarmPopupFlag(), 1u);
}

TEST_F(AlarmSheet, BreakPriceDialogChecksBothTexts) {
  // A copy, so the dialog's edits stay out of the model. It is shared by all the cases below.
  HqAlarmStockPriData rec = *model->Stocks()[0];
  // The accepted case must come last: it sets the upper price to 12, while the refused ones leave
  // 10.5 for the next dialog to show. A leading blank is tolerated in the upper price but refused
  // in the lower one.
  const struct {
    const char *up, *down, *message;
  } cases[] = {
      {"-5", "9", "上破价不能小于0,请重新输入!"},
      {"1.2.3", "9", "上破价输入不合法!"},
      {"12", " 9", "下破价输入不合法!"},
      {"12", "-1", "下破价不能小于0,请重新输入!"},
      {" 12", "9", nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.up + std::string("/") + c.down);
    // Without this, the boxes of earlier cases would still be in the log and the comparison with a
    // single message would fail.
    kr::UiScript::ClearLog();
    int result = 0;
    std::string shown;
    {
      kr::UiScript script;
      script.Dialog([&](HWND dlg) {
        shown = Text(dlg, CDlgHQAlarmParam::kStock) + "|" + Text(dlg, CDlgHQAlarmParam::kUp);
        ::SetDlgItemTextA(dlg, CDlgHQAlarmParam::kUp, c.up);
        ::SetDlgItemTextA(dlg, CDlgHQAlarmParam::kDown, c.down);
        ::SendMessageA(dlg, WM_COMMAND, IDOK, 0);
      });
      script.MsgBox(IDOK);
      CDlgHQAlarmParam dlg(main, &rec);
      result = (int)dlg.DoModal();
    }
    EXPECT_EQ(shown, "浦发银行 600000|10.500");
    if (c.message) {
      EXPECT_EQ(BoxTexts(), std::vector<std::string>{c.message});
      EXPECT_EQ(result, IDCANCEL);
      EXPECT_DOUBLE_EQ(rec.m_dUpPrice, 10.5);
    } else {
      EXPECT_EQ(result, IDOK);
      EXPECT_DOUBLE_EQ(rec.m_dUpPrice, 12.0);
      EXPECT_DOUBLE_EQ(rec.m_dDownPrice, 9.0);
    }
  }
}

}  // namespace
