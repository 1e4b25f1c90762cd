// Drawing on the live K-line page: the real client frame on the quote simulator, the page
// of Shanghai's 600000 over the simulator's bars. The drawing bar comes with its command,
// tools are drawn by mouse input to the page view, saved with the save command, and come
// back from the stock's drawn-line file after another stock was shown in between, also when
// they were never saved by hand. The star field of 上海Ａ股 over one dynamic-report answer
// and the pushes after it.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <afxsock.h>
#include <afxwin.h>

#include "AnalisysObjData.h"
#include "CutStarField.h"
#include "CutTechAnalysis.h"
#include "DrawTechKLine.h"
#include "DrawTStarField.h"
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

using QuietWatcher = clientsim::QuietWindow;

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
    ASSERT_TRUE(PumpUntil([] { return clientsim::StartUpSettled(); }));
    stock = clientsim::ShanghaiStock();
    ASSERT_NE(stock, nullptr);
    clientsim::LoadChartSettings();
    ::DeleteFileA(CKqMinuteFigure::GetDrawLineFile(stock));
    // The information-tree bar hidden (29244): the page keeps the width the lines' points
    // were chosen for.
    main->SendMessage(WM_COMMAND, 29244, 0);
    main->RecalcLayout();
    kr::test::PumpPending();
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
  void Drag(UINT tool, CPoint from, CPoint to) { clientsim::DragTool(page, tool, from, to); }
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

namespace {

class StarFieldOnSimulator : public clientsim::ClientFixture<QuietWatcher> {
 protected:
  StarFieldOnSimulator() : ClientFixture("StarFieldOnSimulator", clientsim::kShownPage) {}

  // The stars' prices by code.
  std::map<std::string, double> Prices() {
    std::map<std::string, double> out;
    int n = 0;
    StarFieldItem* s = star->GetStarFieldItem(n);
    for (int i = 0; i < n; ++i)
      if (s[i].m_pStock != nullptr) out[std::string(s[i].m_pStock->m_stockCode.m_code, 6)] = s[i].Y();
    return out;
  }

  void GiveCirculatingShares() {
    if (CStockManager::m_mapFinDiscData == nullptr) CStockManager::m_mapFinDiscData = new CFinDiscMap;
    CKqBourseInfo* market = CKqBourseInfo::GetMarketByID(0x1100);
    ASSERT_NE(market, nullptr);
    for (int i = 0; i < market->GetStockCount(); ++i) {
      const StockUserInfo* s = market->GetAt(i);
      if (s == nullptr || s->m_stockCode.m_marketType != 0x1101) continue;
      auto record = std::make_unique<HisFinanceData>();
      record->m_present = 1;
      const float shares = 5000.0f + 1700.0f * (float)(i % 13);  // ten thousands
      std::memcpy(record->m_data + 4 * 8, &shares, 4);
      CStockManager::m_mapFinDiscData->SetAt(s->GetCode(), record.get());
      finance.push_back(std::move(record));
    }
  }
  void TearDown() override {
    ClientFixture::TearDown();
    if (CStockManager::m_mapFinDiscData != nullptr) CStockManager::m_mapFinDiscData->RemoveAll();
  }

  CViewCutPage* page = nullptr;
  CCutStarField* star = nullptr;
  std::vector<std::unique_ptr<HisFinanceData>> finance;
};

}  // namespace

TEST_F(StarFieldOnSimulator, EveryShanghaiStockIsAStarByCirculatingSharesAndPriceMovingWithPushes) {
  // The menu library, as the program loads it at start, for the star field's menu.
  ASSERT_EQ(g_ResManager.SetResFile(CKqTools::ZetGetCurrentExeBasePath() + "Menucase.dll"), 1);
  LogIn();
  ASSERT_TRUE(PumpUntil([] { return clientsim::StartUpSettled(); }));
  clientsim::LoadChartSettings();
  page = NewPageView();
  ASSERT_NE(page, nullptr);
  // The circulating shares of every Shanghai stock, as the finance transfer leaves them.
  GiveCirculatingShares();
  // The session is under way: the stocks have traded.
  sim.server().PostTicks(60);
  kr::test::PumpPending();
  // Page 114 for 上海Ａ股, as the page list opens it. The start-up's default market command,
  // posted once after the code tables, takes a star field shown by then to its market: the
  // page is opened again when it came in between.
  int listed = 0;
  for (int attempt = 0; attempt < 2; ++attempt) {
    PageViewInfo info;
    info.m_nPageType = 114;
    info.m_nOptions = 0x100;
    info.m_nMarket = 0x1101;
    page->CreatePage(&info, 1, 1, nullptr, 0);
    page->SetSize(CRect(), -1);
    star = dynamic_cast<CCutStarField*>(page->GetDispObj());
    ASSERT_NE(star, nullptr);
    // The page took the market's stocks from the frame.
    listed = star->GetStockCount();
    ASSERT_GT(listed, 2);
    page->RequestData();
    ASSERT_TRUE(PumpUntil([&] {
      int n = 0;
      return star->GetPageInfo().m_nOptions != 0x100 || (star->GetStarFieldItem(n) != nullptr && n > 0);
    }));
    if (star->GetPageInfo().m_nOptions == 0x100 && star->GetPageInfo().m_nMarket == 0x1101) break;
  }
  ASSERT_EQ(star->GetPageInfo().m_nMarket, 0x1101);
  int n = 0;
  StarFieldItem* s = star->GetStarFieldItem(n);
  EXPECT_EQ(n, listed) << "one star a stock of the market";
  for (int i = 1; i < n; ++i) EXPECT_LE(s[i - 1].X(), s[i].X()) << "sorted by x";
  long x = 0, y = 0;
  star->GetColumnID(x, y);
  EXPECT_EQ(x, 11157);
  EXPECT_EQ(y, 10049);
  int priced = 0;
  for (int i = 0; i < n; ++i) priced += s[i].Y() > 0;
  EXPECT_EQ(priced, n) << "every star has its price";
  int shares = 0;
  for (int i = 0; i < n; ++i) shares += s[i].X() > 0;
  EXPECT_EQ(shares, n) << "every star has its circulating shares";
  EXPECT_FALSE(star->GetFigure()->GetPKLineName().IsEmpty());
  page->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
  kr::test::PumpPending();
  Capture("star_field_sim.png");

  // The market trades on: the pushed quotes move the stars.
  const std::map<std::string, double> before = Prices();
  bool moved = false;
  for (int minute = 0; minute < 30 && !moved; ++minute) {
    sim.server().PostTicks(60);
    PumpUntil([&] { return Prices() != before; }, 500);
    moved = Prices() != before;
  }
  EXPECT_TRUE(moved) << "a push moved a star";
  s = star->GetStarFieldItem(n);
  for (int i = 1; i < n; ++i) EXPECT_LE(s[i - 1].X(), s[i].X()) << "still sorted by x";

  // The arrows take the cross-hair onto a star and Enter picks it.
  StarFieldItem* target = &s[n / 2];
  const std::string code(target->m_pStock->m_stockCode.m_code, 6);
  const CPoint there = star->GetFigure()->ValueToDoc(CDoublePoint(target->X(), target->Y()));
  HWND h = page->GetSafeHwnd();
  ::SendMessageA(h, WM_KEYDOWN, VK_RIGHT, 0);
  for (int i = 0; i < 2000 && star->GetCursorPoint() != there; ++i) {
    const CPoint c = star->GetCursorPoint();
    ::SendMessageA(h, WM_KEYDOWN, c.x < there.x ? VK_RIGHT : c.x > there.x ? VK_LEFT : c.y < there.y ? VK_DOWN : VK_UP, 0);
  }
  ASSERT_EQ(star->GetCursorPoint(), there);
  ::SendMessageA(h, WM_KEYDOWN, VK_RETURN, 0);
  kr::test::PumpPending();
  StarFieldItem* picked = star->GetSelectedStar();
  ASSERT_NE(picked, nullptr);
  EXPECT_EQ(std::string(picked->m_pStock->m_stockCode.m_code, 6), code);

  // The axis menu: 涨幅% on y asks again and the stars follow.
  EXPECT_EQ(star->MenuMsg(CCutStarField::kRiseField, 0), 1);
  ASSERT_TRUE(PumpUntil([&] {
    int m = 0;
    return star->GetStarFieldItem(m) != nullptr && m == listed;
  }));
  star->GetColumnID(x, y);
  EXPECT_EQ(y, 10057);
  s = star->GetStarFieldItem(n);
  for (int i = 0; i < n; ++i) EXPECT_LT(std::fabs(s[i].Y()), 11.0) << "a percent change";
  page->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
  kr::test::PumpPending();
  Capture("star_field_sim_rise.png");

  // The right button on the chart gives menu 26039; "价盘星空图" brings the price back.
  {
    CPoint on = star->GetFigure()->GetChartRect().CenterPoint();
    page->DocToClient(on);
    kr::UiScript script;
    script.PopupMenuPath({"选择星空", "价盘星空图"});
    ::SendMessageA(h, WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(on.x, on.y));
    ::SendMessageA(h, WM_RBUTTONUP, 0, MAKELPARAM(on.x, on.y));
    kr::test::PumpPending();
    EXPECT_EQ(script.Pending(), 0u) << "the star field's menu was shown";
  }
  star->GetColumnID(x, y);
  EXPECT_EQ(x, 11157);
  EXPECT_EQ(y, 10049);
  ASSERT_TRUE(PumpUntil([&] {
    int m = 0;
    return star->GetStarFieldItem(m) != nullptr && m == listed;
  }));
}
