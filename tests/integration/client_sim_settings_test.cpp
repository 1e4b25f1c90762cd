// The system settings on the live client: a K-line page on the local quote simulator, the
// settings sheet opened by the menu command at its colour page, the background changed
// through the palette's answer and confirmed: the page repaints in the new colour, the
// scheme file holds it, and applying the schemes as start-up does brings it back.
#include <gtest/gtest.h>

#include <afxsock.h>
#include <afxwin.h>

#include <fstream>
#include <sstream>
#include <string>

#include "CutTechAnalysis.h"
#include "KqFilePath.h"
#include "PublicData.h"
#include "frame/KqChildFrame.h"
#include "frame/MainFrame.h"
#include "kr/paths.h"
#include "kr/test/pump.h"
#include "kr/uiscript.h"
#include "pages/cutpage/ViewCutPage.h"
#include "settings/TemplateFile.h"
#include "settings/lists/KqListBox.h"
#include "win/commctrl_hotkey.h"
#include "settings/pages/DlgColorSetting.h"
#include "settings/sheet/SystemSetProSheet.h"
#include "client_sim_fixture.h"
#include "sim_client.h"

namespace {

using kr::test::PumpUntil;

class Quiet : public clientsim::NotifyWindow {
 protected:
  void OnAnswer(const CNI_ReceiveData&) override {}
};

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
  SettingsOnSimulator() : ClientFixture("SettingsOnSimulator", clientsim::kShownPage) {}
};

TEST_F(SettingsOnSimulator, ABackgroundChosenInTheSheetRepaintsThePageAndComesBackAtStart) {
  LogIn();
  ASSERT_TRUE(PumpUntil([] { return clientsim::CodeTableIn(0x1100); }));
  clientsim::LoadChartSettings();
  const StockUserInfo* stock = clientsim::ShanghaiStock();
  ASSERT_NE(stock, nullptr);
  CViewCutPage* page = NewPageView();
  ASSERT_NE(page, nullptr);
  page->ShowKLinePage(stock);
  auto* kline = dynamic_cast<CCutTechAnalysis*>(page->GetDispObj());
  ASSERT_NE(kline, nullptr);
  ASSERT_TRUE(PumpUntil([&] { return kline->GetMainData() && kline->GetMainData()->GetDayCount() > 0; }));
  Capture("settings_before.png");

  CPublicData* pub = GetZetPublicData();
  ColorProperty* back = pub->GetColorProperty((short)4);
  ASSERT_NE(back, nullptr);
  const COLORREF before = back->m_lColor;
  const COLORREF chosen = before == RGB(0, 64, 128) ? RGB(128, 64, 0) : RGB(0, 64, 128);
  auto pagePixel = [&] {
    CClientDC dc(page);
    return dc.GetPixel(3, 3);
  };
  ASSERT_EQ(pagePixel(), before) << "the page's corner shows the background";

  const CString colours = CKqFilePath::GetPath(4) + "ColorTempl.cfg";
  ::WritePrivateProfileStringA("经典色彩", "背景-4", "1;4;0;1;0", colours);
  pub->SaveColorAndKeyTemp("经典色彩", "", "");

  bool driven = false;
  kr::UiScript script;
  script.Dialog([&](HWND sheet) {
    auto* own = dynamic_cast<CSystemSetProSheet*>(CWnd::FromHandlePermanent(sheet));
    ASSERT_NE(own, nullptr);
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
  frame->SendMessage(WM_COMMAND, 29993);
  ASSERT_TRUE(driven);
  kr::test::PumpPending();
  page->UpdateWindow();
  EXPECT_EQ(back->m_lColor, chosen);
  EXPECT_EQ(pagePixel(), chosen) << "the page repainted in the chosen background";
  Capture("settings_after.png");
  EXPECT_NE(Contents(colours).find("背景-4=1;4;0;1;" + std::to_string(chosen)), std::string::npos);

  // Start-up applies the window style's scheme over the built-in colours.
  back->m_lColor = before;
  ASSERT_EQ(TemplateFile::LoadColorScheme("", "", 3, nullptr), 0);
  EXPECT_EQ(back->m_lColor, chosen);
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

}  // namespace
