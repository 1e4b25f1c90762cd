// A page printed on one sheet of a printer of the test's own: the header's title from the
// nearest ancestor with one, the program's title and the footer's texts in bold, one page of
// one; the objects drawn in the print colours, so that a black page comes out white; and the
// printer paint as the page's stretched negative.
#include <gtest/gtest.h>

#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "KqBaseDC.h"
#include "KqDrawObj.h"
#include "PublicData.h"
#include "ZetNewsPreView.h"
#include "kr/display.h"
#include "kr/test/headless_display.h"
#include "kr/test/pump.h"
#include "pages/base/KqBaseView.h"
#include "win/wingdi.h"

namespace {

class SolidObj : public CKqDrawObj {
 public:
  SolidObj(CRect rc, COLORREF colour) : CKqDrawObj(rc), m_colour(colour) {}
  void Draw(CKqBaseDC* dc, CRect&) override { dc->FillSolidRect(&m_rect, m_colour); }
  COLORREF m_colour;
};

// A printer DC that keeps every text drawn with the weight of its font.
class TextLogDC : public CDC {
 public:
  struct Text {
    std::string text;
    int weight;
    std::string face;
  };
  int DrawText(LPCSTR text, int count, LPRECT rect, UINT format) override {
    LOGFONT lf{};
    if (CFont* f = GetCurrentFont()) f->GetLogFont(&lf);
    texts.push_back({count < 0 ? std::string(text) : std::string(text, count), (int)lf.lfWeight, lf.lfFaceName});
    return CDC::DrawText(text, count, rect, format);
  }
  const Text* Find(const std::string& pattern) const {
    for (const Text& t : texts)
      if (std::regex_match(t.text, std::regex(pattern))) return &t;
    return nullptr;
  }
  std::vector<Text> texts;
};

class PagePrint : public ::testing::Test {
 protected:
  void SetUp() override {
    GetZetPublicData()->Init();
    CKqBaseDC::Init();
    frame = new CFrameWnd;
    ASSERT_TRUE(frame->Create(nullptr, "沪深行情", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 660, 520)));
    // A holder without a title between the view and the frame.
    ASSERT_TRUE(holder.Create(nullptr, "", WS_CHILD | WS_VISIBLE, CRect(0, 0, 640, 480), frame, 1));
    view = new CKqBaseView;
    ASSERT_TRUE(view->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 640, 480), &holder, 2, nullptr));
    view->OnInitialUpdate();
    // A page black all over, as the charts are on the screen.
    view->AddObject(new SolidObj(CRect(0, 0, 600, 400), RGB(0, 0, 0)));
    HDC printer = kr::CreatePrinterDC("test", 210, 297, 100);
    ASSERT_NE(printer, nullptr);
    dc.Attach(printer);
    dc.m_bPrinting = TRUE;
  }
  void TearDown() override {
    ::DeleteDC(dc.Detach());
    if (frame->GetSafeHwnd()) frame->DestroyWindow();
    kr::test::PumpPending();
  }
  // The framework's steps for one sheet.
  void PrintSheet(CPrintInfo& info) {
    view->OnBeginPrinting(&dc, &info);
    view->OnPrepareDC(&dc, &info);
    info.m_rectDraw.SetRect(0, 0, dc.GetDeviceCaps(HORZRES), dc.GetDeviceCaps(VERTRES));
    dc.DPtoLP(&info.m_rectDraw);
    view->OnPrint(&dc, &info);
  }
  COLORREF Pixel(int x, int y) {
    const int saved = dc.SaveDC();
    dc.SetMapMode(MM_TEXT);
    dc.SetWindowOrg(0, 0);
    dc.SetViewportOrg(0, 0);
    const COLORREF c = dc.GetPixel(x, y);
    dc.RestoreDC(saved);
    return c;
  }

  CFrameWnd* frame = nullptr;
  CWnd holder;
  CKqBaseView* view = nullptr;
  TextLogDC dc;
};

TEST_F(PagePrint, OneSheetWithTheAncestorsTitleBoldTextsAndAWhitePage) {
  CPrintInfo info;
  PrintSheet(info);
  EXPECT_EQ(info.GetMaxPage(), 1u);
  const TextLogDC::Text* title = dc.Find("沪深行情");
  ASSERT_NE(title, nullptr) << "the nearest ancestor's title";
  EXPECT_LT(title->weight, FW_BOLD);
  const TextLogDC::Text* page = dc.Find("第 1 页,共 1 页");
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(page->weight, FW_BOLD);
  const TextLogDC::Text* when = dc.Find(R"(\d{4}/\d{2}/\d{2}-\d{2}:\d{2}:\d{2})");
  ASSERT_NE(when, nullptr);
  EXPECT_EQ(when->weight, FW_BOLD);
  ASSERT_GE(dc.texts.size(), 4u);
  EXPECT_EQ(dc.texts[1].weight, FW_BOLD) << "the program's title right of the header";

  // The black page prints white: a point in its middle, below the header.
  const int w = dc.GetDeviceCaps(HORZRES), h = dc.GetDeviceCaps(VERTRES);
  EXPECT_EQ(Pixel(w / 3, h / 6), RGB(255, 255, 255));

  // A title typed in the preview's bar replaces the page's own.
  CZetNewsPreView::GetPrintSet()->strTitle = "自选股";
  dc.texts.clear();
  CPrintInfo again;
  PrintSheet(again);
  EXPECT_NE(dc.Find("自选股"), nullptr);
  EXPECT_EQ(dc.Find("沪深行情"), nullptr);
  CZetNewsPreView::GetPrintSet()->strTitle.Empty();
}

TEST_F(PagePrint, TheChartSettingsPrintFontWritesTheHeaderAndFooter) {
  FontProperty* entry = GetZetPublicData()->GetFontEntry(2017);
  ASSERT_NE(entry, nullptr);
  CFont own;
  ASSERT_TRUE(own.CreateFont(-20, 0, 0, 0, FW_NORMAL, 0, 0, 0, GB2312_CHARSET, 0, 0, 0, 0, "黑体"));
  CFont* kept = entry->m_pFont;
  entry->m_pFont = &own;
  CPrintInfo info;
  PrintSheet(info);
  entry->m_pFont = kept;
  const TextLogDC::Text* page = dc.Find("第 1 页,共 1 页");
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(page->face, "黑体");
  EXPECT_EQ(page->weight, FW_BOLD) << "the footer's texts stay bold";
  const TextLogDC::Text* title = dc.Find("沪深行情");
  ASSERT_NE(title, nullptr);
  EXPECT_EQ(title->face, "黑体");
}

TEST_F(PagePrint, ThePrinterPaintIsTheStretchedNegativeOfThePage) {
  ::PatBlt(dc.m_hDC, 0, 0, dc.GetDeviceCaps(HORZRES), dc.GetDeviceCaps(VERTRES), BLACKNESS);
  view->OnDraw(&dc);
  // The headless screen is neither 800 nor 640 wide: the page is painted at a third of the
  // printer's resolution and stretched by 2.
  EXPECT_EQ(view->GetPrintPaintScale(), CSize(100 / 3, 100 / 3));
  EXPECT_EQ(Pixel(10, 10), RGB(255, 255, 255)) << "the black page's negative";
  // The painted area is half the sheet, stretched by 2: the whole sheet is covered.
  const int w = dc.GetDeviceCaps(HORZRES), h = dc.GetDeviceCaps(VERTRES);
  EXPECT_EQ(Pixel(w - 2, h - 2), RGB(255, 255, 255));
}

// The headless surfaces on a screen of a given size, as a real display reports it.
class SizedScreen : public kr::test::HeadlessDisplay {
 public:
  SizedScreen(int width, int height) : screen_{0, 0, width, height} {}
  const char* name() const override { return "sized screen"; }
  bool ScreenArea(RECT* screen, RECT* work) const override {
    if (screen) *screen = screen_;
    if (work) *work = screen_;
    return true;
  }

 private:
  RECT screen_;
};

// The same page on an 800-wide screen, whose pages are drawn smaller.
class PagePrintOnAnEightHundredScreen : public PagePrint {
 protected:
  void SetUp() override {
    kr::display::SetCurrent(std::make_unique<SizedScreen>(800, 600));
    PagePrint::SetUp();
  }
  void TearDown() override {
    PagePrint::TearDown();
    kr::display::SetCurrent(nullptr);
  }
};

TEST_F(PagePrintOnAnEightHundredScreen, ThePageIsPaintedAtTheResolutionOverTwoPointFour) {
  ASSERT_EQ(::GetSystemMetrics(SM_CXSCREEN), 800);
  ::PatBlt(dc.m_hDC, 0, 0, dc.GetDeviceCaps(HORZRES), dc.GetDeviceCaps(VERTRES), BLACKNESS);
  view->OnDraw(&dc);
  EXPECT_EQ(view->GetPrintPaintScale(), CSize((int)(100 / 2.4), (int)(100 / 2.4)));
  EXPECT_EQ(Pixel(10, 10), RGB(255, 255, 255)) << "the black page's negative";
}

}  // namespace
