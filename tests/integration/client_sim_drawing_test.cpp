// Drawing on the live K-line page: the real client frame on the quote simulator, the page
// of Shanghai's 600000 over the simulator's bars. The drawing bar comes with its command,
// tools are drawn by mouse input to the page view, saved with the save command, and come
// back from the stock's drawn-line file after another stock was shown in between, also when
// they were never saved by hand.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include <afxsock.h>
#include <afxwin.h>

#include "AnalisysObjData.h"
#include "CutTechAnalysis.h"
#include "DrawTechKLine.h"
#include "DrawTools.h"
#include "KqBourseInfo.h"
#include "KqConfigBase.h"
#include "KqFilePath.h"
#include "KqMinuteFigure.h"
#include "KqTools.h"
#include "MenucaseManager.h"
#include "PublicData.h"
#include "StockManager.h"
#include "frame/MainFrame.h"
#include "kr/test/files.h"
#include "kr/test/pump.h"
#include "kr/uiscript.h"
#include "pages/cutpage/ViewCutPage.h"
#include "client_sim_fixture.h"

namespace {

using kr::test::PumpUntil;

class QuietWatcher : public clientsim::NotifyWindow {
 protected:
  void OnAnswer(const CNI_ReceiveData&) override {}
};

struct Anchors {
  int id;
  double x1, y1, x2, y2;
  COLORREF colour;
  bool operator==(const Anchors&) const = default;
};

std::vector<Anchors> LinesOf(CKqMinuteFigure* fig) {
  std::vector<Anchors> out;
  CObList* list = fig->GetDrawObjList();
  for (POSITION pos = list->GetHeadPosition(); pos != nullptr;) {
    auto* line = static_cast<CDrawLine*>(list->GetNext(pos));
    const CDoubleRect& v = line->GetValueRect();
    out.push_back({line->GetToolID(), v.m_ptTopLeft.x, v.m_ptTopLeft.y, v.m_ptBottomRight.x, v.m_ptBottomRight.y,
                   line->GetLogPen().lopnColor});
  }
  return out;
}

class DrawingOnSimulator : public clientsim::ClientFixture<QuietWatcher> {
 protected:
  DrawingOnSimulator() : ClientFixture("DrawingOnSimulator", clientsim::kShownPage) {}

  void OpenPage() {
    // The menu library, as the program loads it at start, for the drawn line's menu.
    ASSERT_EQ(g_ResManager.SetResFile(CKqTools::ZetGetCurrentExeBasePath() + "Menucase.dll"), 1);
    LogIn();
    ASSERT_TRUE(PumpUntil([] { return clientsim::CodeTableIn(0x1100); }));
    stock = clientsim::ShanghaiStock();
    ASSERT_NE(stock, nullptr);
    clientsim::LoadChartSettings();
    ::DeleteFileA(CKqMinuteFigure::GetDrawLineFile(stock));
    page = NewPageView();
    ASSERT_NE(page, nullptr);
    ShowAndWait(stock);
  }
  void ShowAndWait(const StockUserInfo* which) {
    page->ShowKLinePage(which);
    kline = dynamic_cast<CCutTechAnalysis*>(page->GetDispObj());
    ASSERT_NE(kline, nullptr);
    // As the paging keys do: the page shown, its requests go out.
    page->RequestData();
    ASSERT_TRUE(PumpUntil([&] {
      return kline->GetMainData() != nullptr && kline->GetMainData()->GetDayCount() > 0 &&
             std::memcmp(&kline->GetMainData()->GetCode(), &which->m_stockCode, sizeof(CodeInfo)) == 0;
    })) << "bars " << (kline->GetMainData() ? kline->GetMainData()->GetDayCount() : -1) << " code "
        << (kline->GetMainData() ? std::string(kline->GetMainData()->GetCode().m_code, 6) : "") << " want "
        << std::string(which->m_stockCode.m_code, 6) << " page stock "
        << (kline->GetStock() ? std::string(kline->GetStock()->m_stockCode.m_code, 6) : "");
    figure = kline->GetTopFigure();
    ASSERT_NE(figure, nullptr);
    page->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    kr::test::PumpPending();
  }
  // The tool armed by its command, then a press, a drag and a release on the page.
  void Drag(UINT tool, CPoint from, CPoint to) {
    page->SendMessage(WM_COMMAND, tool, 0);
    HWND h = page->GetSafeHwnd();
    ::SendMessageA(h, WM_MOUSEMOVE, 0, MAKELPARAM(from.x, from.y));
    ::SendMessageA(h, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(from.x, from.y));
    for (int i = 1; i <= 4; ++i) {
      const CPoint p(from.x + (to.x - from.x) * i / 4, from.y + (to.y - from.y) * i / 4);
      ::SendMessageA(h, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(p.x, p.y));
    }
    ::SendMessageA(h, WM_LBUTTONUP, 0, MAKELPARAM(to.x, to.y));
    kr::test::PumpPending();
  }
  CPoint At(double fx, double fy) const {
    const CRect c = figure->GetChartRect();
    return CPoint(c.left + (int)(c.Width() * fx), c.top + (int)(c.Height() * fy));
  }

  CViewCutPage* page = nullptr;
  CCutTechAnalysis* kline = nullptr;
  CDrawTechKLine* figure = nullptr;
  const StockUserInfo* stock = nullptr;
};

// Another Shanghai stock.
const StockUserInfo* OtherStock(const StockUserInfo* not_this) {
  for (const char* code : {"600001", "600002"}) {
    const StockUserInfo* s = CStockManager::GetStockUserInfo(code, 0x1101, 1, 1);
    if (s != nullptr && std::memcmp(&s->m_stockCode, &not_this->m_stockCode, sizeof(CodeInfo)) != 0) return s;
  }
  return nullptr;
}

}  // namespace

TEST_F(DrawingOnSimulator, LinesDrawnByMouseAreSavedAndComeBackAfterAnotherStock) {
  ASSERT_NO_FATAL_FAILURE(OpenPage());
  // The drawing bar comes and goes with its command.
  main->SendMessage(WM_COMMAND, 29790, 0);
  kr::test::PumpPending();
  ASSERT_TRUE(::IsWindow(main->GetDrawBar().GetSafeHwnd()));
  EXPECT_TRUE(main->GetDrawBar().IsWindowVisible());

  Drag(DRAWLINE_GOLDEN, At(0.3, 0.8), At(0.6, 0.3));
  Drag(DRAWLINE_TREND, At(0.1, 0.6), At(0.5, 0.2));
  const std::vector<Anchors> drawn = LinesOf(figure);
  ASSERT_EQ(drawn.size(), 2u);
  EXPECT_EQ(drawn[0].id, DRAWLINE_GOLDEN);
  EXPECT_EQ(drawn[1].id, DRAWLINE_TREND);
  EXPECT_LT(drawn[0].x1, drawn[0].x2) << "the drag placed the second anchor";
  EXPECT_LT(drawn[0].y1, drawn[0].y2) << "over a rise";
  EXPECT_EQ(page->IsUserDrawObj(), 0) << "a placed line ends the tool";
  Capture("drawing_kline_lines.png");

  // Saved by the command, in the stock's file under the drawings folder.
  page->SendMessage(WM_COMMAND, 30099, 0);
  const CString path = CKqMinuteFigure::GetDrawLineFile(stock);
  EXPECT_NE(path.Find("SaveDrawInfo"), -1);
  EXPECT_NE(path.Find("1101-"), -1);
  const std::string saved = kr::test::FileText(path);
  ASSERT_GT(saved.size(), 20u);
  int32_t count = 0;
  std::memcpy(&count, saved.data() + 16, 4);
  EXPECT_EQ(count, 2);

  // Another stock and back: the same records come from the file.
  const StockUserInfo* other = OtherStock(stock);
  ASSERT_NE(other, nullptr);
  ASSERT_NO_FATAL_FAILURE(ShowAndWait(other));
  EXPECT_TRUE(LinesOf(figure).empty()) << "the other stock has no lines";
  ASSERT_NO_FATAL_FAILURE(ShowAndWait(stock));
  EXPECT_EQ(LinesOf(figure), drawn);

  // A line drawn and never saved survives the stock change too.
  Drag(DRAWLINE_ARROW_UP, At(0.7, 0.7), At(0.7, 0.7));
  ASSERT_EQ(LinesOf(figure).size(), 3u);
  const std::vector<Anchors> three = LinesOf(figure);
  ASSERT_NO_FATAL_FAILURE(ShowAndWait(other));
  ASSERT_NO_FATAL_FAILURE(ShowAndWait(stock));
  EXPECT_EQ(LinesOf(figure), three);
  Capture("drawing_kline_back.png");

  // The right button on the golden line gives the drawn line's menu; "删除" removes it.
  {
    // On the golden set's first line, 30 pixels right of its anchor, in client pixels.
    CPoint on = figure->ValueToDoc(CDoublePoint(drawn[0].x1, drawn[0].y1), nullptr);
    page->DocToClient(on);
    kr::UiScript script;
    script.PopupMenu(30098);
    ::SendMessageA(page->GetSafeHwnd(), WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(on.x + 30, on.y));
    EXPECT_NE(figure->m_pSelectedObj, nullptr) << "the right press picked the line";
    ::SendMessageA(page->GetSafeHwnd(), WM_RBUTTONUP, 0, MAKELPARAM(on.x + 30, on.y));
    kr::test::PumpPending();
    EXPECT_EQ(script.Pending(), 0u) << "menu 26015 was shown";
  }
  ASSERT_EQ(LinesOf(figure).size(), 2u);
  EXPECT_EQ(LinesOf(figure)[0].id, DRAWLINE_TREND);
  page->SendMessage(WM_COMMAND, 30100, 0);
  ASSERT_EQ(LinesOf(figure), three);

  // A click on the trend line picks it; the arrow keys nudge it and Delete removes it.
  {
    const Anchors& trend = three[1];
    CPoint a = figure->ValueToDoc(CDoublePoint(trend.x1, trend.y1), nullptr);
    CPoint b = figure->ValueToDoc(CDoublePoint(trend.x2, trend.y2), nullptr);
    // A point of the trend line away from the golden set's lines, which lie across it.
    auto* golden = static_cast<CDrawLine*>(figure->GetDrawObjList()->GetHead());
    CPoint mid = a;
    for (int k = 1; k < 10; ++k) {
      const CPoint p(a.x + (b.x - a.x) * k / 10, a.y + (b.y - a.y) * k / 10);
      if (golden->HitTest(p, page, 0, 0) == 0) {
        mid = p;
        break;
      }
    }
    page->DocToClient(mid);
    HWND h = page->GetSafeHwnd();
    ::SendMessageA(h, WM_MOUSEMOVE, 0, MAKELPARAM(mid.x, mid.y));
    ::SendMessageA(h, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(mid.x, mid.y));
    ::SendMessageA(h, WM_LBUTTONUP, 0, MAKELPARAM(mid.x, mid.y));
    kr::test::PumpPending();
    ASSERT_NE(figure->m_pSelectedObj, nullptr) << "the click picked a line";
    EXPECT_EQ(figure->m_pSelectedObj->GetToolID(), DRAWLINE_TREND);
    const double before = figure->m_pSelectedObj->GetValueRect().m_ptTopLeft.y;
    ::SendMessageA(h, WM_KEYDOWN, VK_UP, 0);
    EXPECT_GT(figure->m_pSelectedObj->GetValueRect().m_ptTopLeft.y, before) << "up raises it";
    ::SendMessageA(h, WM_KEYDOWN, VK_DELETE, 0);
    kr::test::PumpPending();
  }
  ASSERT_EQ(LinesOf(figure).size(), 2u);
  EXPECT_EQ(LinesOf(figure)[1].id, DRAWLINE_ARROW_UP);
  // The reload command brings back what the file holds.
  page->SendMessage(WM_COMMAND, 30100, 0);
  EXPECT_EQ(LinesOf(figure), three);

  // "属性" of the drawn line's menu opens the sheet; its colour is the golden set's new pen.
  {
    const CString saved = g_strProfile;
    // A profile of the test's own, so the pen kept as the tool's default stays here.
    const CString profile = CKqFilePath::GetPath(4) + "drawing_sim_profile.ini";
    kr::test::PutFile(profile, "");
    g_strProfile = profile;
    CPoint on = figure->ValueToDoc(CDoublePoint(three[0].x1, three[0].y1), nullptr);
    page->DocToClient(on);
    bool shown = false;
    kr::UiScript script;
    script.PopupMenu(30096);
    script.Dialog([&](HWND sheet) {
      shown = true;
      HWND colours = nullptr;
      ::EnumChildWindows(
          sheet,
          [](HWND h, LPARAM p) -> BOOL {
            if (::GetDlgCtrlID(h) != 1135) return TRUE;
            *reinterpret_cast<HWND*>(p) = h;
            return FALSE;
          },
          (LPARAM)&colours);
      ASSERT_NE(colours, nullptr);
      ::SendMessageA(colours, CB_SETCURSEL, 1, 0);  // 蓝色
      ::SendMessageA(sheet, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), (LPARAM)::GetDlgItem(sheet, IDOK));
    });
    ::SendMessageA(page->GetSafeHwnd(), WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(on.x + 30, on.y));
    ::SendMessageA(page->GetSafeHwnd(), WM_RBUTTONUP, 0, MAKELPARAM(on.x + 30, on.y));
    kr::test::PumpPending();
    g_strProfile = saved;
    ::DeleteFileA(profile);
    EXPECT_TRUE(shown) << "the property sheet came up";
    EXPECT_EQ(script.Pending(), 0u);
  }
  ASSERT_EQ(LinesOf(figure).size(), 3u);
  EXPECT_EQ(LinesOf(figure)[0].colour, RGB(0, 0, 255));
  EXPECT_EQ(LinesOf(figure)[1].colour, three[1].colour) << "the other lines keep theirs";
}
