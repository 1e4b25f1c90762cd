// Shortcut keys and the small settings dialogs on the live client, the real frames on the
// quote simulator with a stock's K-line page: "快捷键管理" (28500) re-binds a function by a
// double click on its value and the keys pressed there, and after the next start the new
// combination is the one the main frame answers; the multi-period input (29845) stores the
// period and the page goes on to the multi-day chart; the drawn-line list (30094) of lines
// drawn by mouse deletes one of them from the chart; the settings sheet opened at
// "指标组合设置" (29876) shows the indicator and keyboard pages. The pictures are kept.
#include <gtest/gtest.h>

#include <afxcmn.h>
#include <afxsock.h>
#include <afxwin.h>

#include <cstring>
#include <string>
#include <vector>

#include "CutTechAnalysis.h"
#include "DrawTechKLine.h"
#include "DrawTools.h"
#include "KqFilePath.h"
#include "KqMinuteFigure.h"
#include "KqTools.h"
#include "MenucaseManager.h"
#include "dialogs/input/DlgDrawObjList.h"
#include "dialogs/input/input_res.h"
#include "frame/MainFrame.h"
#include "kr/test/pump.h"
#include "kr/ui_testinput.h"
#include "kr/uiscript.h"
#include "pages/cutpage/ViewCutPage.h"
#include "settings/DataInitThread.h"
#include "settings/keys/DlgShortKey.h"
#include "settings/keys/KeyboardSet.h"
#include "settings/keys/ShortKeyMap.h"
#include "settings/keys/keys_res.h"
#include "settings/pages/CommonTechSetDlg.h"
#include "settings/pages/TechUnionDlg.h"
#include "settings/sheet/SystemSetProSheet.h"
#include "client_sim_fixture.h"

namespace {

using kr::test::PumpUntil;
namespace input = kr::ui::testinput;

using Quiet = clientsim::QuietWindow;

void PressCombination(std::vector<UINT> held, UINT key) {
  for (UINT k : held) input::KeyDown(k);
  input::PressKey(key);
  for (auto k = held.rbegin(); k != held.rend(); ++k) input::KeyUp(*k);
}

// The message boxes logged since the log was cleared.
std::vector<std::string> Boxes() {
  std::vector<std::string> out;
  for (const std::string& l : kr::UiScript::LogLines())
    if (l.rfind("MessageBox", 0) == 0) out.push_back(l);
  return out;
}

class KeysOnSimulator : public clientsim::ClientFixture<Quiet> {
 protected:
  KeysOnSimulator() : ClientFixture("KeysOnSimulator", clientsim::kShownPage) {}
  void SetUp() override {
    ClientFixture::SetUp();
    // The client's application profile, where the period and the combinations are kept.
    profile = CKqFilePath::GetPath(4) + "Orchidra.ini";
    app.m_pszProfileName = profile;
    // The menu library, as the program loads it at start, for the drawing tools.
    ASSERT_EQ(g_ResManager.SetResFile(CKqTools::ZetGetCurrentExeBasePath() + "Menucase.dll"), 1);
    LogIn();
    // The start-up's refresh of every page asks bars again once the code tables are in: the
    // page opens after it, so that its bar answers are its own.
    ASSERT_TRUE(PumpUntil([] { return clientsim::CodeTableIn(0x1100) && kr::quote::DataInitSettled(); }));
    stock = clientsim::ShanghaiStock();
    ASSERT_NE(stock, nullptr);
    clientsim::LoadChartSettings();
    ::DeleteFileA(CKqMinuteFigure::GetDrawLineFile(stock));
    main->SendMessage(WM_COMMAND, 29244, 0);  // the information-tree bar hidden
    main->RecalcLayout();
    kr::test::PumpPending();
    page = NewPageView();
    ASSERT_NE(page, nullptr);
    page->ShowKLinePage(stock);
    kline = dynamic_cast<CCutTechAnalysis*>(page->GetDispObj());
    ASSERT_NE(kline, nullptr);
    ASSERT_TRUE(PumpUntil([&] { return kline->GetMainData() && kline->GetMainData()->GetDayCount() > 0; }));
    figure = kline->GetTopFigure();
    ASSERT_NE(figure, nullptr);
    page->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    kr::test::PumpPending();
  }
  void TearDown() override {
    g_ShortKeyMap = ShortKeyMap();
    ::WritePrivateProfileStringA(nullptr, nullptr, nullptr, CDlgShortKey::FilePath());
    ::DeleteFileA(CDlgShortKey::FilePath());
    app.m_pszProfileName = nullptr;
    ClientFixture::TearDown();
  }
  void Command(UINT id) {
    main->SendMessage(WM_COMMAND, id, 0);
    kr::test::PumpPending();
  }
  void Snap(HWND h, const char* name) {
    ::RedrawWindow(h, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    kr::test::PumpPending();
    clientsim::CaptureAsIs(h, name);
  }
  // Keys pressed at the page as a trader presses them; the boxes the main frame showed.
  std::vector<std::string> PressAtPage(std::vector<UINT> held, UINT key) {
    page->SetFocus();
    clientsim::DeliverThroughWindows();
    kr::UiScript::ClearLog();
    PressCombination(std::move(held), key);
    clientsim::DeliverThroughWindows();
    return Boxes();
  }
  CString profile;
  CViewCutPage* page = nullptr;
  CCutTechAnalysis* kline = nullptr;
  CDrawTechKLine* figure = nullptr;
  const StockUserInfo* stock = nullptr;
};

TEST_F(KeysOnSimulator, AShortcutReboundByPressingKeysIsTheOneTheNextStartAnswers) {
  {
    CFile f;
    const std::string text = "[Config]\r\nCurrentSet=交易\r\n[交易]\r\n3=Ctrl:Q\r\n5=F11\r\n";
    ::WritePrivateProfileStringA(nullptr, nullptr, nullptr, CDlgShortKey::FilePath());
    ASSERT_TRUE(f.Open(CDlgShortKey::FilePath(), CFile::modeCreate | CFile::modeWrite));
    f.Write(text.data(), (UINT)text.size());
  }
  ASSERT_EQ(g_ShortKeyMap.Load(""), 1);  // as the client's start-up loads it
  kr::UiScript script;
  EXPECT_EQ(PressAtPage({VK_CONTROL}, 'Q').size(), 1u) << "the bound combination shows its function";
  EXPECT_TRUE(PressAtPage({VK_CONTROL, VK_SHIFT}, 'K').empty());

  bool ran = false;
  script.Dialog([&](HWND h) {
    ran = true;
    auto* dlg = dynamic_cast<CDlgShortKey*>(CWnd::FromHandlePermanent(h));
    ASSERT_NE(dlg, nullptr);
    ASSERT_EQ(dlg->m_wndList.GetItemCount(), 2);
    CRect cell;
    ASSERT_TRUE(dlg->m_wndList.GetSubItemRect(0, 1, LVIR_LABEL, cell));
    input::DoubleClick(input::ClientPoint(dlg->m_wndList.m_hWnd, cell.CenterPoint().x, cell.CenterPoint().y));
    clientsim::DeliverThroughWindows();
    ASSERT_TRUE(dlg->m_wndEdit.IsWindowVisible()) << "the double click opens the value for keys";
    PressCombination({VK_CONTROL, VK_SHIFT}, 'K');
    clientsim::DeliverThroughWindows();
    CString shown;
    dlg->m_wndEdit.GetWindowText(shown);
    EXPECT_STREQ(shown, "Ctrl+Shift:K");
    Snap(h, "short_key_live.png");
    HWND ok = ::GetDlgItem(h, IDOK);
    input::Click(input::ClientPoint(ok, 5, 5));
    clientsim::DeliverThroughWindows();
  });
  Command(28500);
  ASSERT_TRUE(ran) << "28500 opened the shortcut dialog";
  ::WritePrivateProfileStringA(nullptr, nullptr, nullptr, CDlgShortKey::FilePath());
  CString value;
  ::GetPrivateProfileStringA("交易", "3", "", value.GetBuffer(64), 64, CDlgShortKey::FilePath());
  value.ReleaseBuffer();
  EXPECT_STREQ(value, "Ctrl+Shift:K");

  // The dialog does not reload the map: the old combination still answers until the next start.
  EXPECT_EQ(PressAtPage({VK_CONTROL}, 'Q').size(), 1u);
  g_ShortKeyMap = ShortKeyMap();
  ASSERT_EQ(g_ShortKeyMap.Load(""), 1);
  const std::vector<std::string> boxes = PressAtPage({VK_CONTROL, VK_SHIFT}, 'K');
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_NE(boxes[0].find("\"Ctrl+A\""), std::string::npos) << boxes[0];
  EXPECT_TRUE(PressAtPage({VK_CONTROL}, 'Q').empty());
}

TEST_F(KeysOnSimulator, TheMultiPeriodInputStoresThePeriodAndThePageGoesOn) {
  kr::UiScript script;
  script.Dialog([&](HWND h) {
    ::SendDlgItemMessageA(h, IDC_PERIOD_MINUTES, BM_SETCHECK, BST_UNCHECKED, 0);
    ::SetDlgItemTextA(h, IDC_PERIOD_VALUE, "20");
    Snap(h, "multi_period_live.png");
    ::SendMessageA(h, WM_COMMAND, IDOK, 0);
  });
  Command(29845);
  EXPECT_EQ(app.GetProfileInt("多日线天数", "多日线天数", -1), 20);
  EXPECT_EQ(app.GetProfileInt("多日线天数", "多周期类型", -1), 0);
  EXPECT_TRUE(PumpUntil([&] { return kline->GetPeriod() == 9; })) << "period " << kline->GetPeriod();

  // Cancelled, the page keeps its period.
  page->SendMessage(WM_COMMAND, 29842, 0);
  kr::test::PumpPending();
  const int before = kline->GetPeriod();
  script.Dialog([](HWND h) { ::SendMessageA(h, WM_COMMAND, IDCANCEL, 0); });
  Command(29845);
  EXPECT_EQ(kline->GetPeriod(), before);
}

TEST_F(KeysOnSimulator, TheDrawnLineListDeletesALineFromTheChart) {
  const CRect c = figure->GetChartRect();
  const auto at = [&](double fx, double fy) {
    return CPoint(c.left + (int)(c.Width() * fx), c.top + (int)(c.Height() * fy));
  };
  Command(29790);  // the drawing bar, whose tools the page then draws with
  for (auto [tool, from, to] : {std::tuple{(UINT)DRAWLINE_GOLDEN, at(0.3, 0.8), at(0.6, 0.3)},
                                std::tuple{(UINT)DRAWLINE_TREND, at(0.1, 0.6), at(0.5, 0.2)}}) {
    clientsim::DragTool(page, tool, from, to);
  }
  ASSERT_EQ(figure->GetDrawObjList()->GetCount(), 2);
  const CString second = static_cast<CDrawLine*>(figure->GetDrawObjList()->GetTail())->GetNameText();
  kr::UiScript script;
  bool ran = false;
  script.Dialog([&](HWND h) {
    ran = true;
    auto* dlg = dynamic_cast<CDlgDrawObjList*>(CWnd::FromHandlePermanent(h));
    ASSERT_NE(dlg, nullptr);
    ASSERT_EQ(dlg->m_wndList.GetCount(), 2);
    EXPECT_FALSE(dlg->m_wndList.GetRow(0)->strText.IsEmpty()) << "a line is named by its tool";
    Snap(h, "draw_obj_list_live.png");
    ::SendMessageA(h, WM_COMMAND, MAKEWPARAM(IDC_DRAW_OBJ_DELETE, BN_CLICKED), 0);
    EXPECT_EQ(dlg->m_wndList.GetCount(), 1);
    ::SendMessageA(h, WM_COMMAND, IDCANCEL, 0);
  });
  page->SendMessage(WM_COMMAND, 30094, 0);
  kr::test::PumpPending();
  ASSERT_TRUE(ran) << "30094 opened the list";
  ASSERT_EQ(figure->GetDrawObjList()->GetCount(), 1) << "the first line went from the chart";
  EXPECT_EQ(static_cast<CDrawLine*>(figure->GetDrawObjList()->GetHead())->GetNameText(), second);
  Capture("draw_obj_list_after.png");
}

TEST_F(KeysOnSimulator, TheSettingsSheetShowsTheIndicatorAndKeyboardPages) {
  kr::UiScript script;
  bool ran = false;
  script.Dialog([&](HWND h) {
    ran = true;
    auto* sheet = dynamic_cast<CSystemSetProSheet*>(CWnd::FromHandlePermanent(h));
    ASSERT_NE(sheet, nullptr);
    auto* groups = dynamic_cast<CTechUnionDlg*>(sheet->GetActivePage());
    ASSERT_NE(groups, nullptr) << "29876 starts at the combinations";
    EXPECT_GE(groups->m_wndCombos.FindStringExact(-1, "缺省"), 0);
    Snap(h, "settings_indicator_groups_live.png");
    sheet->SetActivePage((int)30849);
    kr::test::PumpPending();
    auto* common = dynamic_cast<CCommonTechSetDlg*>(sheet->GetActivePage());
    ASSERT_NE(common, nullptr);
    EXPECT_GT(common->m_wndAll.GetCount(), 10) << "the store's indicators";
    Snap(h, "settings_common_indicators_live.png");
    sheet->SetActivePage((int)30851);
    kr::test::PumpPending();
    auto* keys = dynamic_cast<CKeyboardSet*>(sheet->GetActivePage());
    ASSERT_NE(keys, nullptr);
    EXPECT_EQ(keys->m_wndList.GetItemCount(), 9) << "the key manager's functions";
    Snap(h, "settings_keyboard_live.png");
    ::SendMessageA(h, WM_COMMAND, IDCANCEL, 0);
  });
  Command(29876);
  EXPECT_TRUE(ran) << "29876 opened the settings";
}

}  // namespace
