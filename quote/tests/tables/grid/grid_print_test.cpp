// Printing a grid: the page steps on a recording device sized so that data rows get 100 units
// a page (page breaks, columns, title, footer, lines), and the print command through the print
// dialog into the PDF job, whose first page is converted for a person to look at under
// build/captures/quote/.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "PublicData.h"
#include "ZetNewsPreView.h"
#include "kr/image_file.h"
#include "kr/recording_dc.h"
#include "kr/test/captures.h"
#include "kr/test/pdf.h"
#include "kr/uiscript.h"
#include "../tables_test_support.h"

namespace {

// A grid that remembers which cells each printed page painted, and where.
class PrintGrid : public tablestest::ColumnGrid {
 public:
  using ColumnGrid::ColumnGrid;
  struct Painted {
    int row, col;
    CRect rc;
  };
  BOOL DrawCell(CDC* pDC, int nRow, int nCol, CRect rect, BOOL bErase, UINT nMode, jwTableColume* pColumn,
                UINT* pFormat, CFont* pFont, CFont* pFloatFont, GridColorPair* pColors) override {
    if (pDC->IsPrinting()) body.push_back({nRow, nCol, rect});
    return CKqGridCtrl::DrawCell(pDC, nRow, nCol, rect, bErase, nMode, pColumn, pFormat, pFont, pFloatFont, pColors);
  }
  BOOL DrawFixedCell(CDC* pDC, int nRow, int nCol, CRect rect, BOOL bErase, UINT nMode, jwTableColume* pColumn,
                     UINT* pFormat, CFont* pFont, CFont* pFloatFont) override {
    if (pDC->IsPrinting()) (nRow < m_nFixedRows ? headings : fixed).push_back({nRow, nCol, rect});
    return CKqGridCtrl::DrawFixedCell(pDC, nRow, nCol, rect, bErase, nMode, pColumn, pFormat, pFont, pFloatFont);
  }
  void OnPrint(CDC* pDC, CPrintInfo* pInfo) override {
    body.clear(), fixed.clear(), headings.clear();
    CKqGridCtrl::OnPrint(pDC, pInfo);
    pagesPrinted.push_back(pInfo->m_nCurPage);
    bodyRowsOfPage[pInfo->m_nCurPage] = RowsOf(body);
  }
  CString GetTableName() override { return "沪深A股"; }

  static std::vector<int> RowsOf(const std::vector<Painted>& cells) {
    std::vector<int> rows;
    for (const Painted& p : cells)
      if (rows.empty() || rows.back() != p.row) rows.push_back(p.row);
    return rows;
  }
  static std::set<int> ColumnsOf(const std::vector<Painted>& cells) {
    std::set<int> cols;
    for (const Painted& p : cells) cols.insert(p.col);
    return cols;
  }

  std::vector<Painted> body, fixed, headings;
  std::vector<UINT> pagesPrinted;
  std::map<UINT, std::vector<int>> bodyRowsOfPage;
};

// The print steps run by hand on a recording device that stands for the printer.
struct RecordedJob {
  std::unique_ptr<kr::gdi::RecordingDC> rec;
  CDC dc;
  CPrintInfo info;
  RecordedJob(CKqGridCtrl& grid, int width, int height) : rec(std::make_unique<kr::gdi::RecordingDC>(width, height)) {
    dc.Attach(rec->hdc());
    dc.m_bPrinting = TRUE;
    info.m_rectDraw.SetRect(0, 0, width, height);
    grid.OnBeginPrinting(&dc, &info);
  }
  ~RecordedJob() { dc.Detach(); }
  void Page(CKqGridCtrl& grid, UINT page) {
    rec->Clear();
    info.m_nCurPage = page;
    grid.OnPrint(&dc, &info);
  }
  std::vector<std::string> Texts() const {
    std::vector<std::string> texts;
    for (const kr::gdi::RecordedCall& c : rec->CallsNamed("DrawText")) texts.push_back(c.text);
    return texts;
  }
  // Each line drawn: its start (the move before it) and its end.
  struct Segment {
    long long x1, y1, x2, y2;
  };
  std::vector<Segment> Lines() const {
    std::vector<Segment> lines;
    long long x = 0, y = 0;
    for (const kr::gdi::RecordedCall& c : rec->Calls()) {
      if (c.name == "MoveToEx") x = c.ints[0], y = c.ints[1];
      if (c.name == "LineTo") {
        lines.push_back({x, y, c.ints[0], c.ints[1]});
        x = c.ints[0], y = c.ints[1];
      }
    }
    return lines;
  }
};

class GridPrintTest : public tablestest::GridTest {
 protected:
  void SetUp() override {
    GridTest::SetUp();
    GetZetPublicData()->Init();
    *CZetNewsPreView::GetPrintSet() = {};
  }
  void TearDown() override {
    *CZetNewsPreView::GetPrintSet() = {};
    grid.reset();
    GridTest::TearDown();
  }
  // One heading row and the code column over seven columns of 80 in a 500-pixel window, so
  // the last column on screen (6) is cut by the window's edge and column 7 is off screen.
  void MakeGrid(int dataRows, int rowHeight, int cols = 8) {
    grid = std::make_unique<PrintGrid>(dataRows + 1, cols, 1, 1);
    ASSERT_NE(CreateIn(*grid), 0);
    const WORD ids[] = {10058, 10048, 10057, 10050};
    for (int c = 0; c < cols; ++c) grid->SetColumn(c, ids[c % 4]);
    grid->SetRowHeight(0, 24);
    for (int r = 1; r <= dataRows; ++r) grid->SetRowHeight(r, rowHeight);
    for (int c = 0; c < cols; ++c) grid->SetColumnWidth(c, 80);
    for (int r = 1; r <= dataRows; ++r) {
      grid->SetItemText(r, 0, CString("6000") + std::to_string(10 + r).c_str());
      for (int c = 1; c < cols; ++c) {
        const std::string text = (r % 2 ? "+" : "-") + std::to_string(c) + "." + std::to_string(r % 100);
        grid->SetItemText(r, c, text.c_str());
        grid->SetItemFormat(r, c, DT_RIGHT | DT_VCENTER | DT_SINGLELINE);
      }
    }
    grid->ResetScrollBars();
  }
  // A job on a device as wide as the printed page and as high as the page that leaves
  // `body` units for data rows, one device pixel a unit.
  std::unique_ptr<RecordedJob> JobWithBody(int body) {
    { RecordedJob probe(*grid, 2000, 2000); }
    const int width = CKqGridCtrl::g_nPrintPageWidth;
    const int height = body + 6 * CKqGridCtrl::g_sizePrintChar.cy + grid->GetFixedRowHeight();
    auto job = std::make_unique<RecordedJob>(*grid, width, height);
    EXPECT_EQ(CKqGridCtrl::g_nPrintBodyHeight, body);
    return job;
  }

  std::unique_ptr<PrintGrid> grid;
};

TEST_F(GridPrintTest, PagesHoldTheRowsThatFitTheirBody) {
  struct Case {
    int rowHeight, dataRows;
    UINT pages;
    int rowsAPage;
  };
  const Case cases[] = {
      {20, 35, 7, 5},
      {20, 36, 8, 5},
      {25, 9, 3, 4},  // the fifth row of 25 opens the second page
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.dataRows << " rows of " << c.rowHeight);
    MakeGrid(c.dataRows, c.rowHeight);
    auto job = JobWithBody(100);
    ASSERT_EQ(job->info.GetMaxPage(), c.pages);
    std::vector<int> all;
    for (UINT page = 1; page <= c.pages; ++page) {
      job->Page(*grid, page);
      const std::vector<int>& rows = grid->bodyRowsOfPage[page];
      const int first = 1 + (int)(page - 1) * c.rowsAPage;
      const int count = std::min(c.rowsAPage, c.dataRows + 1 - first);
      ASSERT_EQ((int)rows.size(), count) << "page " << page;
      EXPECT_EQ(rows.front(), first) << "page " << page;
      EXPECT_EQ(PrintGrid::RowsOf(grid->fixed), rows) << "the code column beside each row";
      all.insert(all.end(), rows.begin(), rows.end());
      // Every row lies inside the body, under the headings.
      for (const PrintGrid::Painted& p : grid->body) {
        EXPECT_GE(p.rc.top, 0);
        EXPECT_LE(p.rc.bottom, 100);
      }
    }
    EXPECT_EQ((int)all.size(), c.dataRows) << "every row once";
  }
}

// The columns printed are those on screen, the one the window's edge cuts included, and the
// page is wide enough to take that one whole.
TEST_F(GridPrintTest, TheLastColumnOnScreenIsPrintedWhole) {
  MakeGrid(12, 20);
  const CCellRange visible = grid->GetVisibleNonFixedCellRange();
  ASSERT_EQ(visible.minCol, 1);
  ASSERT_EQ(visible.maxCol, 6);
  auto job = JobWithBody(100);
  job->Page(*grid, 1);
  const std::set<int> shown = {1, 2, 3, 4, 5, 6};
  EXPECT_EQ(PrintGrid::ColumnsOf(grid->body), shown);
  std::set<int> headings = PrintGrid::ColumnsOf(grid->headings);
  headings.erase(0);
  EXPECT_EQ(headings, shown);
  const int x0 = 4 * CKqGridCtrl::g_sizePrintChar.cx;
  for (const PrintGrid::Painted& p : grid->body) {
    EXPECT_EQ(p.rc.Width(), 79) << "column " << p.col;
    EXPECT_LT(p.rc.right + x0, CKqGridCtrl::g_nPrintPageWidth) << "column " << p.col << " runs off the page";
  }
  // The title's underline, the first line drawn, spans the printed columns.
  const std::vector<RecordedJob::Segment> lines = job->Lines();
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines[0].x1, 0);
  EXPECT_EQ(lines[0].x2, 7 * 80);
  // A grid whose columns all fit prints them all.
  MakeGrid(12, 20, 5);
  auto narrow = JobWithBody(100);
  narrow->Page(*grid, 1);
  EXPECT_EQ(PrintGrid::ColumnsOf(grid->body), (std::set<int>{1, 2, 3, 4}));
}

TEST_F(GridPrintTest, FooterNumbersThePageAndStampsTheTime) {
  clock_.SetUnixMicros(1767270896000000LL);
  MakeGrid(35, 20);
  auto job = JobWithBody(100);
  ASSERT_EQ(job->info.GetMaxPage(), 7u);
  job->Page(*grid, 2);
  const time_t secs = 1767270896;
  struct tm local {};
  localtime_r(&secs, &local);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y/%m/%d-%H:%M:%S", &local);
  const std::vector<std::string> texts = job->Texts();
  EXPECT_NE(std::find(texts.begin(), texts.end(), "第 2 页,共 7 页"), texts.end());
  EXPECT_NE(std::find(texts.begin(), texts.end(), stamp), texts.end()) << stamp;
  // A page past the last row prints its title and headings, and nothing under them.
  job->Page(*grid, 8);
  EXPECT_TRUE(grid->body.empty());
  EXPECT_FALSE(grid->headings.empty());
  for (const std::string& t : job->Texts()) EXPECT_EQ(t.find("第 8 页"), std::string::npos);
}

TEST_F(GridPrintTest, ATypedTitleReplacesTheTableName) {
  MakeGrid(6, 20);
  struct Case {
    const char* typed;
    const char* title;
  };
  const Case cases[] = {{"", "沪深A股"}, {"我的自选股", "我的自选股"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    CZetNewsPreView::GetPrintSet()->strTitle = c.typed;
    auto job = JobWithBody(100);
    job->Page(*grid, 1);
    const std::vector<std::string> texts = job->Texts();
    ASSERT_FALSE(texts.empty());
    EXPECT_EQ(texts.front(), c.title) << "the title comes first, above the headings";
    EXPECT_EQ(std::count(texts.begin(), texts.end(), std::string("沪深A股")), *c.typed ? 0 : 1);
  }
}

// Without line bits only the title's underline and the footer's top line are drawn; each
// bit adds its own direction.
TEST_F(GridPrintTest, GridLinesFollowTheLineBits) {
  MakeGrid(6, 20);
  struct Case {
    DWORD style;
    bool horizontal, vertical;
  };
  const Case cases[] = {
      {GVF_LINES_NONE | GVF_LINES_PLAIN, false, false},
      {0, false, false},
      {GVF_LINES_HORZ, true, false},
      {GVF_LINES_VERT, false, true},
      {GVF_LINES_BOTH, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.style);
    grid->m_dwGridFlags = (grid->m_dwGridFlags & ~GVF_LINES_MASK) | c.style;
    auto job = JobWithBody(100);
    job->Page(*grid, 1);
    int horizontal = 0, vertical = 0;
    for (const RecordedJob::Segment& s : job->Lines()) {
      if (s.y1 == s.y2) ++horizontal;
      if (s.x1 == s.x2 && s.y1 != s.y2) ++vertical;
    }
    EXPECT_EQ(horizontal > 2, c.horizontal) << horizontal;
    EXPECT_GE(horizontal, 2) << "the title's underline and the footer's line";
    EXPECT_EQ(vertical > 0, c.vertical) << vertical;
  }
}

using kr::test::PdfPageCount;

std::set<std::string> PrintedFiles() {
  std::set<std::string> files;
  std::error_code ec;
  for (const auto& e : std::filesystem::directory_iterator(kr::ProgramFolder() + "print", ec))
    files.insert(e.path().string());
  return files;
}

// The print command asks for the printer and prints every page into one PDF; Cancel prints
// nothing. The first page, converted, shows the title, the headings and every column on screen
// in their grid lines.
TEST_F(GridPrintTest, PrintCommandWritesOnePdfOfAllPages) {
  MakeGrid(50, 20);
  grid->m_dwGridFlags = (grid->m_dwGridFlags & ~GVF_LINES_MASK) | GVF_LINES_BOTH;
  const std::set<std::string> before = PrintedFiles();
  grid->Print();  // no answer: the dialog is cancelled
  EXPECT_TRUE(grid->pagesPrinted.empty());
  EXPECT_EQ(PrintedFiles(), before);

  kr::UiScript script;
  script.Dialog([](HWND dlg) { ::SendMessageA(::GetDlgItem(dlg, IDOK), BM_CLICK, 0, 0); });
  grid->Print();
  std::vector<std::string> added;
  for (const std::string& f : PrintedFiles())
    if (!before.count(f)) added.push_back(f);
  ASSERT_EQ(added.size(), 1u);
  const int rowsAPage = CKqGridCtrl::g_nPrintBodyHeight / 20;
  ASSERT_GT(rowsAPage, 0);
  const int pages = (50 + rowsAPage - 1) / rowsAPage;
  EXPECT_GT(pages, 1);
  EXPECT_EQ(PdfPageCount(added[0]), pages);
  EXPECT_EQ((int)grid->pagesPrinted.size(), pages);
  EXPECT_EQ(grid->bodyRowsOfPage[pages].back(), 50) << "the last row on the last page";

  if (std::system("command -v pdftoppm >/dev/null 2>&1") != 0) GTEST_SKIP() << "pdftoppm (poppler-utils) missing";
  const std::string png = kr::test::CaptureDir("../quote") + "/grid_print_page1.png";
  std::filesystem::remove(png);
  const std::string stem = png.substr(0, png.size() - 4);
  const std::string command = "pdftoppm -png -r 100 -f 1 -l 1 -singlefile '" + added[0] + "' '" + stem + "'";
  ASSERT_EQ(std::system(command.c_str()), 0) << command;
  kr::gdi::Image page;
  ASSERT_TRUE(kr::gdi::ReadImageFile(png, &page));
  // Ink in the title band over the middle of the page, and in the last column's band under
  // the headings (logical units scaled onto the picture).
  const double scale = (double)page.width / CKqGridCtrl::g_nPrintPageWidth;
  auto inked = [&](double left, double top, double right, double bottom) {
    for (int y = (int)(top * scale); y < (int)(bottom * scale) && y < page.height; ++y)
      for (int x = (int)(left * scale); x < (int)(right * scale) && x < page.width; ++x) {
        const uint32_t p = page.pixels[(size_t)y * page.width + x];
        if ((p & 0xFF) + ((p >> 8) & 0xFF) + ((p >> 16) & 0xFF) < 3 * 128) return true;
      }
    return false;
  };
  const int cw = CKqGridCtrl::g_sizePrintChar.cx, ch = CKqGridCtrl::g_sizePrintChar.cy;
  const int width = CKqGridCtrl::g_nPrintPageWidth;
  EXPECT_TRUE(inked(width * 0.35, 0, width * 0.65, 2 * ch)) << "title";
  const double lastLeft = 4 * cw + 6 * 80, top = 3 * ch + 24;
  EXPECT_TRUE(inked(lastLeft, top, lastLeft + 80, top + 5 * 20)) << "column 6";
  EXPECT_FALSE(inked(lastLeft + 82, top, width, top + 5 * 20)) << "nothing past it";
}

}  // namespace
