// The system settings on the live client: the start page's quote table and a stock's
// K-line page opened on the local quote simulator as a trader opens them, the settings
// sheet opened by the menu command at its colour page, the background changed through the
// palette's answer and confirmed: both pages repaint in the new colour, the scheme file
// holds it, and the client's next start applies it again. The commentary page lists the
// categories the simulator pushed at the login.
#include <gtest/gtest.h>

#include <afxsock.h>
#include <afxwin.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "CommDataManager.h"
#include "CutTechAnalysis.h"
#include "KqConfigBase.h"
#include "KqFilePath.h"
#include "KqTools.h"
#include "MenucaseManager.h"
#include "PublicData.h"
#include "WriteReadStandardConfig.h"
#include "app/KqControlApp.h"
#include "app/Quoteboard_res.h"
#include "app/page_templates.h"
#include "dui/hosts/PzDuiCaptionBar.h"
#include "frame/ChildFrame.h"
#include "frame/KqChildFrame.h"
#include "frame/MainFrame.h"
#include "frame/MainFrameParts.h"
#include "kr/paths.h"
#include "kr/test/pump.h"
#include "kr/uiscript.h"
#include "net/CodeTable.h"
#include "net/CommDispatch.h"
#include "pages/cutpage/ViewCutPage.h"
#include "pages/document/KqDocManager.h"
#include "pages/document/KqMultiDocTemplate.h"
#include "pages/document/QuoteboardDoc.h"
#include "pages/tables/TableBaseWnd.h"
#include "pages/views/ViewQuote.h"
#include "pages/views/ViewReport.h"
#include "settings/TemplateFile.h"
#include "settings/lists/KqListBox.h"
#include "settings/pages/DlgColorSetting.h"
#include "settings/pages/DlgRealTimeInfoSetting.h"
#include "settings/sheet/SystemSetProSheet.h"
#include "tables/grid/GridPaintParts.h"
#include "tables/quote/KqGridTable.h"
#include "win/commctrl_hotkey.h"
#include "client_sim_fixture.h"
#include "client_sim_road.h"
#include "sim_client.h"

namespace {

using kr::test::PumpUntil;

using Quiet = clientsim::QuietWindow;

std::string Contents(const CString& path) {
  std::string native;
  kr::ResolvePath(path, &native);
  std::ifstream in(native, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

class SettingsOnSimulator : public clientsim::ClientFixture<Quiet> {
 protected:
  SettingsOnSimulator() : ClientFixture("SettingsOnSimulator", clientsim::kShownPage, Pushing()) {}
  // The simulator pushes the commentary categories shipped beside its settings.
  static qsim::Settings Pushing() {
    qsim::Settings s = qsim::testing::TestSettings();
    s.settingsFolder = std::filesystem::path(kr::test::SelfExecutable()).parent_path().string();
    s.pushFiles = {"serversetting.ini"};
    return s;
  }
};

// The client as it starts: the page templates registered, the start page (the report page
// with its quote table) opened by the document manager.
class SettingsRoad : public clientsim::RoadFixture {
 protected:
  // A point of the window's client area that shows the colour; (-1, -1) when none does. The
  // search runs from the bottom right, where a table's empty space and a chart's margin lie.
  static CPoint PointOf(CWnd* wnd, COLORREF colour) {
    CRect rc;
    wnd->GetClientRect(&rc);
    CClientDC dc(wnd);
    for (int y = rc.bottom - 2; y > rc.top; y -= 3)
      for (int x = rc.right - 2; x > rc.left; x -= 3)
        if (dc.GetPixel(x, y) == colour) return CPoint(x, y);
    return CPoint(-1, -1);
  }
  static COLORREF PixelAt(CWnd* wnd, CPoint p) {
    wnd->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    kr::test::PumpPending();
    CClientDC dc(wnd);
    return dc.GetPixel(p.x, p.y);
  }
};

TEST_F(SettingsRoad, ABackgroundChosenInTheSheetRepaintsBothPagesAndComesBackAtTheNextStart) {
  static_cast<CKqDocManager*>(app.m_pDocManager)->OnFileNew();
  ASSERT_TRUE(PumpUntil([] { return clientsim::CodeTableIn(0x1100); }, 30000)) << "the code tables";
  clientsim::LoadChartSettings();
  CViewReport* report = nullptr;
  CKqGridTable* grid = nullptr;
  ASSERT_TRUE(PumpUntil([&] {
    report = dynamic_cast<CViewReport*>(ActiveView());
    grid = report && report->GetTableWnd() ? report->GetTableWnd()->GetTable() : nullptr;
    return grid && grid->GetRowCount() > 10;
  }, 30000)) << "the report page's table\n" << sim.Dump();
  const int price = grid->FindColumnIndex(10049);
  ASSERT_GE(price, 0);
  // Ten minutes into the session: every stock on screen has traded.
  sim.server().PostTicks(600);
  grid->RequestData(0, 0, 0, 0);
  ASSERT_TRUE(PumpUntil([&] {
    const CString text = grid->GetItemText(grid->m_nFixedRows, price);
    return !text.IsEmpty() && text != CPublicData::ZetGetszEmptyText();
  })) << "the prices";
  CKqChildFrame* reportFrame = GetActiveChildFrame();
  Capture("settings_table_before.png");
  grid->SetFocus();
  grid->SetFocusCell(grid->m_nFixedRows, 1);
  grid->SelectRows(CCellID(grid->m_nFixedRows, 1));
  Press(VK_RETURN);
  Press(VK_F5);
  CViewCutPage* chart = ActiveView();
  ASSERT_NE(chart, nullptr);
  ASSERT_NE(GetActiveChildFrame(), reportFrame);
  auto* kline = dynamic_cast<CCutTechAnalysis*>(chart->GetDispObj());
  ASSERT_NE(kline, nullptr) << "F5 on the stock's page: its K-line";
  ASSERT_TRUE(PumpUntil([&] { return kline->GetMainData() && kline->GetMainData()->GetDayCount() > 0; }, 10000));
  CKqChildFrame* chartFrame = GetActiveChildFrame();
  Capture("settings_kline_before.png");

  CPublicData* pub = GetZetPublicData();
  ColorProperty* back = pub->GetColorProperty((short)4);
  ASSERT_NE(back, nullptr);
  const COLORREF before = back->m_lColor;
  const COLORREF chosen = before == RGB(0, 64, 128) ? RGB(128, 64, 0) : RGB(0, 64, 128);
  const COLORREF tableBack = kq::grid::ReadGridPalette().background;
  ASSERT_EQ(tableBack, before) << "the quote table paints the chart background";
  const CPoint chartPoint = PointOf(chart, before);
  ASSERT_GE(chartPoint.x, 0) << "the K-line shows the background";

  // The window style names the scheme the page opens with.
  const CString colours = CKqFilePath::GetPath(4) + "ColorTempl.cfg";
  ::WritePrivateProfileStringA("经典色彩", "背景-4", "1;4;0;1;0", colours);
  pub->SaveColorAndKeyTemp("经典色彩", "", "");

  bool driven = false;
  kr::UiScript script;
  script.Dialog([&](HWND sheet) {
    auto* own = dynamic_cast<CSystemSetProSheet*>(CWnd::FromHandlePermanent(sheet));
    ASSERT_NE(own, nullptr);
    EXPECT_EQ(own->GetPageCount(), 9);
    auto* colourPage = dynamic_cast<CDlgColorSetting*>(own->GetActivePage());
    ASSERT_NE(colourPage, nullptr) << "the menu command opens the colour page";
    clientsim::CaptureAsIs(sheet, "settings_sheet.png");
    CKqListBox& list = colourPage->m_wndList;
    for (int i = 0; i < list.GetCount(); ++i)
      if (list.GetRow(i) && list.GetRow(i)->nKind == CKqListBox::kColour && list.GetRow(i)->nIndex == 4)
        list.SetCurSel(i);
    list.SendMessage(1244, chosen);
    driven = true;
    ::PostMessageA(sheet, WM_COMMAND, IDOK, 0);
  });
  chartFrame->SendMessage(WM_COMMAND, 29993);
  ASSERT_TRUE(driven);
  kr::test::PumpPending();
  EXPECT_EQ(back->m_lColor, chosen);
  EXPECT_EQ(PixelAt(chart, chartPoint), chosen) << "the K-line repainted in the chosen background";
  Capture("settings_kline_after.png");
  EXPECT_NE(Contents(colours).find("背景-4=1;4;0;1;" + std::to_string(chosen)), std::string::npos);
  // The shared control colours went on to the frame's DirectUI bar.
  CPzDuiCaptionBar& bar = kr::quote::FrameCaptionBar();
  ASSERT_TRUE(bar.HasControlColors());
  if (ColorProperty* tab = pub->GetColorProperty((short)73)) { EXPECT_EQ(bar.GetControlColor(7, false), tab->m_lColor); }

  // The report page, brought back, paints its table in the chosen background.
  reportFrame->MDIActivate();
  kr::test::PumpPending();
  // It asks for its rows again once it is shown.
  EXPECT_TRUE(PumpUntil([&] {
    const CString text = grid->GetItemText(grid->m_nFixedRows, price);
    return !text.IsEmpty() && text != CPublicData::ZetGetszEmptyText();
  })) << "the prices again";
  const CPoint tablePoint = PointOf(grid, chosen);
  EXPECT_GE(tablePoint.x, 0) << "the quote table repainted in the chosen background";
  Capture("settings_table_after.png");

  // The next start: the built-in colours, then the window style's scheme over them.
  app.InitInstance();
  back = pub->GetColorProperty((short)4);
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->m_lColor, chosen) << "the start applies the saved scheme";
  if (tablePoint.x >= 0) { EXPECT_EQ(PixelAt(grid, tablePoint), chosen); }
  back->m_lColor = before;
}

// The basic parameters confirmed in the sheet take effect in the main frame at once: the
// quick-hide hot key chosen there is the one registered.
TEST_F(SettingsOnSimulator, AHotKeyChosenOnTheBasicPageIsRegisteredAtOk) {
  clientsim::LoadChartSettings();
  kr::UiScript script;
  bool driven = false;
  script.Dialog([&](HWND sheet) {
    auto* own = dynamic_cast<CSystemSetProSheet*>(CWnd::FromHandlePermanent(sheet));
    ASSERT_NE(own, nullptr);
    CPropertyPage* basic = own->GetActivePage();
    ASSERT_NE(basic, nullptr);
    ::SendDlgItemMessageA(basic->m_hWnd, 26228, HKM_SETHOTKEY, MAKEWORD(VK_F5, HOTKEYF_CONTROL | HOTKEYF_SHIFT), 0);
    ::UpdateWindow(::GetDlgItem(basic->m_hWnd, 26228));
    clientsim::CaptureAsIs(sheet, "settings_basic_page.png");
    driven = true;
    ::PostMessageA(sheet, WM_COMMAND, IDOK, 0);
  });
  frame->ShowSystemSettings(294);
  ASSERT_TRUE(driven);
  // Another window cannot take the combination the main frame now holds.
  CWnd other;
  ASSERT_TRUE(other.CreateEx(0, AfxRegisterWndClass(0), "", WS_POPUP, CRect(0, 0, 1, 1), nullptr, 0));
  EXPECT_FALSE(::RegisterHotKey(other.m_hWnd, 1, MOD_CONTROL | MOD_SHIFT, VK_F5));
  EXPECT_TRUE(::RegisterHotKey(other.m_hWnd, 2, MOD_CONTROL, VK_F11)) << "the old Ctrl+F11 is free again";
  other.DestroyWindow();
}

// The commentary categories the quote server pushes at the login are listed on the
// commentary page, each with the name of the site it came from.
TEST_F(SettingsOnSimulator, TheCommentaryPageListsThePushedCategoriesUnderTheSite) {
  clientsim::LoadChartSettings();
  const CString servers = CKqFilePath::GetPath(4) + "serversetting.ini";
  ::DeleteFileA(servers);
  // As the shipped settings have it, the simulator is also the foreign-market site.
  const CString file = CKqFilePath::GetPath(4) + "Communication.ini";
  CKqConfigBase cfg;
  DqtConnectParam foreign{};
  std::strcpy(foreign.m_szServerName, "外盘-本地模拟行情");
  std::strcpy(foreign.m_szServerAddr, "127.0.0.1");
  std::strcpy(foreign.m_szUserName, "demo");
  std::strcpy(foreign.m_szPassword, "demo");
  foreign.m_nPort = (WORD)sim.port();
  ASSERT_TRUE(cfg.WriteDqtConnectParam(foreign.m_szServerName, foreign, file));
  std::strcpy(g_DqtCommonalityInfo.m_szCurServer[COMM_SRV_FOREIGN - 1], foreign.m_szServerName);
  ASSERT_TRUE(cfg.WriteCommonalityInfo(g_DqtCommonalityInfo, file));
  LogIn();
  AutoConnectServer(GetCommDataManager(), COMM_SRV_FOREIGN, 1, 0, NULL, 0);
  ASSERT_TRUE(PumpUntil([] {
    CommThreadData* thread = nullptr;
    CCommunicationDllConnect* c = GetCommDataManager()->GetConnectedByID(COMM_SRV_FOREIGN, &thread);
    return c != nullptr && c->IsConnect() && thread != nullptr && thread->IsLoginID(COMM_SRV_FOREIGN);
  })) << sim.Dump();
  ASSERT_TRUE(PumpUntil([&] {
    CString name;
    return CWriteReadStandardConfig::ReadConfigString("实时解盘-266", "2001", name, servers) && !name.IsEmpty();
  })) << sim.Dump();
  struct Row {
    std::string name, server;
    long id;
    int image;
  };
  std::vector<Row> rows;
  bool driven = false;
  kr::UiScript script;
  script.Dialog([&](HWND sheet) {
    auto* own = dynamic_cast<CSystemSetProSheet*>(CWnd::FromHandlePermanent(sheet));
    ASSERT_NE(own, nullptr);
    auto* page = dynamic_cast<CDlgRealTimeInfoSetting*>(own->GetActivePage());
    ASSERT_NE(page, nullptr) << "the sheet opens at the commentary page";
    CZetListCtrlBase& list = page->m_wndList;
    for (int i = 0; i < list.GetItemCount(); ++i) {
      LVITEM item{};
      item.mask = LVIF_IMAGE;
      item.iItem = i;
      list.GetItem(&item);
      rows.push_back({(LPCSTR)list.GetItemText(i, 0), (LPCSTR)list.GetItemText(i, 1), (long)list.GetItemData(i),
                      item.iImage});
    }
    page->UpdateWindow();
    clientsim::CaptureAsIs(sheet, "settings_commentary.png");
    driven = true;
    ::PostMessageA(sheet, WM_COMMAND, IDCANCEL, 0);
  });
  frame->ShowSystemSettings(10161);
  ASSERT_TRUE(driven);
  // The foreign-market section comes first; every category is shown while none is hidden.
  ASSERT_EQ(rows.size(), 3u);
  const Row expected[] = {{"外盘快讯", "本地模拟行情", 2001, 1},
                          {"大盘解盘", "本地模拟行情", 1001, 1},
                          {"个股点评", "本地模拟行情", 1002, 1}};
  for (size_t i = 0; i < rows.size(); ++i) {
    EXPECT_EQ(rows[i].name, expected[i].name) << i;
    EXPECT_EQ(rows[i].server, expected[i].server) << i;
    EXPECT_EQ(rows[i].id, expected[i].id) << i;
    EXPECT_EQ(rows[i].image, expected[i].image) << i;
  }
}

}  // namespace
