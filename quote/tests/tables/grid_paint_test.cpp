// What the grid's cells show: the sign rules of the column flags and the colours the first
// character asks for; then whole paints into a memory bitmap and the recording device: line
// styles, column blocks, the sort arrow, the big font and what a focus move repaints.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "PublicData.h"
#include "kr/display.h"
#include "kr/recording_dc.h"
#include "kr/test/captures.h"
#include "tables/grid/GridPaintParts.h"
#include "tables_test_support.h"

namespace {

using kq::grid::Tone;

TEST(GridPaint, TextLooksFollowTheSignAndTheColumnFlags) {
  struct Case {
    bool body;
    const char* text;
    DWORD flags;
    const char* shown;
    Tone tone;
    bool down;
  };
  const Case cases[] = {
      {true, "+1.23", 0x400, "1.23", Tone::kRise, false},
      {true, "-0.50", 0x400, "0.50", Tone::kFall, true},
      {true, "-0.50", 0x400 | 0x800, "-0.50", Tone::kFall, true},
      {true, "+1.23", 0x75, "+1.23", Tone::kRise, false},
      {true, " 3.00", 0x100, "3.00", Tone::kFlat, false},
      // An arrow column strips only a lone sign.
      {true, "+", 0x200, "", Tone::kRise, false},
      {true, "+5", 0x200, "+5", Tone::kRise, false},
      // A '?' volume of the order book is a flat value whatever follows.
      {true, "?1200", 0x400, "?1200", Tone::kFlat, false},
      // An empty text is one blank, which a stripping column takes away like a sign.
      {true, "", 0x400, "", Tone::kFlat, false},
      {true, "", 0, " ", Tone::kFlat, false},
      {true, "abc", 0, "abc", Tone::kFlat, false},
      // Fixed cells: '!' blanks, other texts keep their kind's colour.
      {false, "!600000", 0x100, " ", Tone::kCellKind, false},
      {false, "600000", 0x100, "600000", Tone::kCellKind, false},
      {false, "-2.5", 0x100, "2.5", Tone::kFall, true},
      {false, "", 0, " ", Tone::kCellKind, false},
  };
  for (const Case& c : cases) {
    const kq::grid::TextLook look = c.body ? kq::grid::BodyTextLook(c.text, c.flags)
                                           : kq::grid::FixedTextLook(c.text, c.flags);
    SCOPED_TRACE(testing::Message() << (c.body ? "body " : "fixed ") << '"' << c.text
                                    << "\" flags " << std::hex << c.flags);
    EXPECT_EQ(std::string(look.text), std::string(c.shown));
    EXPECT_EQ(look.tone, c.tone);
    EXPECT_EQ(look.down, c.down);
  }
}


// A grid of columns with catalogue ids that remembers every body cell it paints.
class PaintGrid : public tablestest::ColumnGrid {
 public:
  using ColumnGrid::ColumnGrid;
  struct Painted {
    int row, col;
    CRect rc;
    UINT mode;
  };
  BOOL DrawCell(CDC* pDC, int nRow, int nCol, CRect rect, BOOL bErase, UINT nMode, jwTableColume* pColumn,
                UINT* pFormat, CFont* pFont, CFont* pFloatFont, GridColorPair* pColors) override {
    painted.push_back({nRow, nCol, rect, nMode});
    return CKqGridCtrl::DrawCell(pDC, nRow, nCol, rect, bErase, nMode, pColumn, pFormat, pFont, pFloatFont,
                                 pColors);
  }
  std::vector<Painted> painted;
};

// A bitmap the size of the grid's window to paint a block into, and read back.
struct Canvas {
  CDC dc;
  CBitmap bitmap;
  CBitmap* old = nullptr;
  Canvas(CWnd* like, int w, int h) {
    CClientDC screen(like);
    dc.CreateCompatibleDC(&screen);
    bitmap.CreateCompatibleBitmap(&screen, w, h);
    old = dc.SelectObject(&bitmap);
    dc.FillSolidRect(0, 0, w, h, RGB(1, 2, 3));
    dc.SetBkMode(TRANSPARENT);
  }
  ~Canvas() { dc.SelectObject(old); }
  COLORREF At(int x, int y) { return dc.GetPixel(x, y) & 0xFFFFFF; }
};

// Concatenated text and the colour of the text calls a paint made.
struct Drawn {
  std::string text;
  std::vector<COLORREF> colours;
};
Drawn TextsOf(const kr::gdi::RecordingDC& rec) {
  Drawn d;
  for (const kr::gdi::RecordedCall& c : rec.Calls()) {
    if (c.name.rfind("DrawText", 0) == 0 || c.name.rfind("TextOut", 0) == 0 || c.name.rfind("ExtTextOut", 0) == 0) {
      d.text += c.text;
      d.colours.push_back(c.textColor & 0xFFFFFF);
    }
  }
  return d;
}

class GridPaintTest : public tablestest::GridTest {
 protected:
  void SetUp() override {
    GridTest::SetUp();
    // The chart settings' tables, as the program's start-up fills them.
    GetZetPublicData()->Init();
  }
  // One heading row and one fixed column (the code) over the open price (sign stripped), the
  // change rate (sign kept) and the change (an arrow for the sign).
  void MakeGrid(int rows = 31, int cols = 4) {
    grid = std::make_unique<PaintGrid>(rows, cols, 1, 1);
    ASSERT_NE(CreateIn(*grid), 0);
    const WORD ids[] = {10058, 10048, 10057, 10050};
    for (int c = 0; c < cols; ++c) grid->SetColumn(c, ids[c % 4]);
    for (int r = 0; r < rows; ++r) grid->SetRowHeight(r, 20);
    for (int c = 0; c < cols; ++c) grid->SetColumnWidth(c, 80);
    grid->ResetScrollBars();
    palette = kq::grid::ReadGridPalette();
  }
  // A board as the quote table writes it: rows rising, falling and unchanged, the marker on
  // each value.
  void FillBoard() {
    const char* open[] = {"+10.25", "-9.87", " 10.02"};
    // An unchanged rate or change is no value at all: the empty text.
    const char* rate[] = {"+2.35", "-1.20", " －"};
    const char* change[] = {"+0.23", "-0.12", " －"};
    for (int r = 1; r < grid->GetRowCount(); ++r) {
      grid->SetItemText(r, 0, CString("6000") + std::to_string(10 + r).c_str());
      for (int c = 1; c < grid->GetColumnCount(); ++c) {
        const char* const* texts = c == 1 ? open : c == 2 ? rate : change;
        grid->SetItemText(r, c, texts[r % 3]);
        grid->SetItemFormat(r, c, DT_RIGHT | DT_VCENTER | DT_SINGLELINE);
      }
    }
  }
  std::unique_ptr<PaintGrid> grid;
  kq::grid::GridPalette palette;
};

TEST_F(GridPaintTest, BodyTextsShowTheirSignAsColour) {
  MakeGrid();
  ASSERT_NE(palette.rise, palette.fall);
  ASSERT_NE(palette.rise, palette.flat);
  struct Case {
    int col;
    const char* text;
    const char* shown;  // a float number's fraction is drawn on its own, without the point
    COLORREF kq::grid::GridPalette::*colour;
  };
  const Case cases[] = {
      {1, "+1.23", "123", &kq::grid::GridPalette::rise},
      {1, "-0.50", "050", &kq::grid::GridPalette::fall},
      {1, "+12.34%", "1234%", &kq::grid::GridPalette::rise},
      {2, "-0.50", "-050", &kq::grid::GridPalette::fall},
      {1, "?1200", "?1200", &kq::grid::GridPalette::flat},
      {3, "abc", "abc", &kq::grid::GridPalette::flat},
  };
  for (const Case& c : cases) {
    grid->SetItemText(1, c.col, c.text);
    kr::gdi::RecordingDC rec(200, 40);
    CDC dc;
    dc.Attach(rec.hdc());
    EXPECT_TRUE(grid->DrawCell(&dc, 1, c.col, CRect(0, 0, 79, 19), TRUE, 0, nullptr, nullptr, nullptr, nullptr,
                               nullptr));
    dc.Detach();
    const Drawn d = TextsOf(rec);
    SCOPED_TRACE(c.text);
    EXPECT_EQ(d.text, c.shown);
    ASSERT_FALSE(d.colours.empty());
    for (COLORREF got : d.colours) EXPECT_EQ(got, palette.*c.colour);
  }
}

// A change's arrow stands beside its value inside the cell; a cell cut too short for both
// (the last column of a block) shows no arrow rather than one on its neighbour.
TEST_F(GridPaintTest, TheArrowOfAChangeStaysInsideItsCell) {
  MakeGrid();
  grid->SetItemText(1, 3, "+0.23");
  grid->SetItemFormat(1, 3, DT_RIGHT | DT_VCENTER | DT_SINGLELINE);
  for (int width : {79, 20}) {
    kr::gdi::RecordingDC rec(200, 40);
    CDC dc;
    dc.Attach(rec.hdc());
    const CRect cell(100, 0, 100 + width, 19);
    EXPECT_TRUE(grid->DrawCell(&dc, 1, 3, cell, TRUE, 0, nullptr, nullptr, nullptr, nullptr, nullptr));
    dc.Detach();
    SCOPED_TRACE(width);
    bool arrow = false;
    for (const kr::gdi::RecordedCall& c : rec.Calls()) {
      if (c.name != "Polygon") continue;
      arrow = true;
      for (size_t i = 0; i + 1 < c.ints.size(); i += 2) EXPECT_GE(c.ints[i], cell.left) << "a point left of the cell";
    }
    EXPECT_EQ(arrow, width == 79);
  }
}

TEST_F(GridPaintTest, FixedCellMarkedWithBangIsBlank) {
  MakeGrid();
  grid->SetItemText(1, 0, "!600000");
  kr::gdi::RecordingDC rec(200, 40);
  CDC dc;
  dc.Attach(rec.hdc());
  EXPECT_TRUE(grid->DrawFixedCell(&dc, 1, 0, CRect(0, 0, 79, 19), TRUE, 0, nullptr, nullptr, nullptr, nullptr));
  dc.Detach();
  EXPECT_EQ(TextsOf(rec).text, " ");
}

TEST_F(GridPaintTest, SortArrowNeedsNineteenPixels) {
  MakeGrid();
  grid->m_nSortColumn = 2;
  grid->m_mapColumnTitle.SetAt(10057, "");
  for (int width : {18, 19, 40}) {
    kr::gdi::RecordingDC rec(200, 40);
    CDC dc;
    dc.Attach(rec.hdc());
    EXPECT_TRUE(grid->DrawFixedCell(&dc, 0, 2, CRect(0, 0, width, 19), TRUE, 0, grid->GetColumnByID(10057), nullptr,
                                    nullptr, nullptr));
    dc.Detach();
    EXPECT_EQ(rec.Count("Polygon"), width >= 19 ? 1u : 0u) << "width " << width;
  }
  // Another column's heading has no arrow however wide.
  kr::gdi::RecordingDC rec(200, 40);
  CDC dc;
  dc.Attach(rec.hdc());
  grid->DrawFixedCell(&dc, 0, 3, CRect(0, 0, 79, 19), TRUE, 0, grid->GetColumnByID(10050), nullptr, nullptr, nullptr);
  dc.Detach();
  EXPECT_EQ(rec.Count("Polygon"), 0u);
}

TEST_F(GridPaintTest, EachLineStyleDrawsItsLinesOnly) {
  MakeGrid(6, 4);
  struct Case {
    DWORD style;
    bool horizontal, vertical;
  };
  const Case cases[] = {
      {GVF_LINES_NONE | GVF_LINES_PLAIN, false, false},
      {GVF_LINES_HORZ, true, false},
      {GVF_LINES_VERT, false, true},
      {GVF_LINES_BOTH, true, true},
  };
  ASSERT_NE(palette.hLine, palette.background);
  for (const Case& c : cases) {
    grid->m_dwGridFlags = (grid->m_dwGridFlags & ~GVF_LINES_MASK) | c.style;
    Canvas canvas(grid.get(), 500, 300);
    grid->DrawBlock(&canvas.dc, 0, 0);
    // The bottom of data row 2 under column 2, and the right edge of column 2 inside row 3.
    SCOPED_TRACE(testing::Message() << "style " << std::hex << c.style);
    EXPECT_EQ(canvas.At(200, 59) == palette.hLine, c.horizontal);
    EXPECT_EQ(canvas.At(239, 70) == palette.vLine, c.vertical);
    if (c.style == GVF_LINES_BOTH) {
      FillBoard();
      grid->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
      const std::string dir = kr::test::CaptureDir("../quote");
      EXPECT_TRUE(kr::display::CaptureWindow(parent_, (dir + "/grid_line_styles.png").c_str()));
    }
  }
}

TEST_F(GridPaintTest, ThreeBlocksContinueAndClipTheirLastColumn) {
  MakeGrid(31, 4);
  grid->SetColumnBlocks(3);
  grid->m_nRowsPerBlock = 10;
  CRect block;
  grid->GetClientRect(&block);
  ASSERT_EQ(block.Width(), 500 / 3);
  FillBoard();
  Canvas canvas(grid.get(), 500, 300);
  grid->OnDraw(&canvas.dc);
  const CCellRange vis = grid->GetVisibleNonFixedCellRange();
  int firstOfBlock2 = -1, lastRight[3] = {0, 0, 0};
  for (const PaintGrid::Painted& p : grid->painted) {
    const int b = p.rc.left / block.Width();
    ASSERT_LT(b, 3);
    if (b == 2 && (firstOfBlock2 < 0 || p.row < firstOfBlock2)) firstOfBlock2 = p.row;
    if (p.col == vis.maxCol) lastRight[b] = std::max(lastRight[b], (int)p.rc.right);
  }
  // Block 2 starts after the rows of blocks 0 and 1.
  EXPECT_EQ(firstOfBlock2, 1 + 2 * vis.maxRow);
  // Every block's last column ends 5 pixels inside it; the last block gives back 4.
  EXPECT_EQ(lastRight[0], block.Width() - 5);
  EXPECT_EQ(lastRight[1], 2 * block.Width() - 5);
  EXPECT_EQ(lastRight[2], 3 * block.Width() - 1);
  // A value cut short at a block's edge is left out whole; one that fits is drawn.
  for (const auto& [width, drawn] : {std::pair{6, false}, std::pair{79, true}}) {
    kr::gdi::RecordingDC rec(200, 40);
    CDC dc;
    dc.Attach(rec.hdc());
    grid->DrawCell(&dc, 1, 2, CRect(0, 0, width, 19), FALSE, 5, nullptr, nullptr, nullptr, nullptr, nullptr);
    dc.Detach();
    EXPECT_EQ(TextsOf(rec).text, drawn ? "-120" : "") << width;
  }
  grid->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
  const std::string dir = kr::test::CaptureDir("../quote");
  ASSERT_FALSE(dir.empty());
  EXPECT_TRUE(kr::display::CaptureWindow(parent_, (dir + "/grid_three_blocks.png").c_str()));
  grid->SetColumnBlocks(2);
  grid->m_nRowsPerBlock = 12;
  grid->m_dwGridFlags = (grid->m_dwGridFlags & ~GVF_LINES_MASK) | GVF_LINES_BOTH;
  grid->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
  EXPECT_TRUE(kr::display::CaptureWindow(parent_, (dir + "/grid_two_blocks.png").c_str()));
}

TEST_F(GridPaintTest, BigFontSetsTheRowHeightFromItsLetter) {
  MakeGrid();
  ASSERT_NE(palette.bigFont, nullptr);
  grid->ToggleBigFont();
  ASSERT_TRUE(grid->GetGridFlags() & GVF_BIGFONT);
  CClientDC dc(grid.get());
  CFont* old = dc.SelectObject(palette.bigFont);
  const int expected = dc.GetTextExtent("A", 1).cy + 4;
  dc.SelectObject(old);
  EXPECT_EQ(grid->m_nDefRowHeight, expected);
  EXPECT_EQ(grid->GetRowHeight(5), expected);
  EXPECT_EQ(grid->GetCellFont(5, 2), palette.bigFont);
  EXPECT_EQ(grid->GetCellFont(0, 0), palette.bigFont);
  FillBoard();
  grid->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
  const std::string dir = kr::test::CaptureDir("../quote");
  EXPECT_TRUE(kr::display::CaptureWindow(parent_, (dir + "/grid_big_font.png").c_str()));
  grid->ToggleBigFont();
  EXPECT_FALSE(grid->GetGridFlags() & GVF_BIGFONT);
}

TEST_F(GridPaintTest, FocusMoveRepaintsTwoRowsOnly) {
  MakeGrid();
  grid->SetFocus();
  grid->m_idCurrentCell = CCellID(3, 1);
  grid->SetRowFocus(nullptr, 3, 3, TRUE, 0);
  grid->painted.clear();
  grid->SendMessage(WM_KEYDOWN, VK_DOWN, 0);
  std::vector<int> rows;
  for (const PaintGrid::Painted& p : grid->painted)
    if (std::find(rows.begin(), rows.end(), p.row) == rows.end()) rows.push_back(p.row);
  std::sort(rows.begin(), rows.end());
  EXPECT_EQ(rows, (std::vector<int>{3, 4}));
  EXPECT_EQ(grid->GetFocusCell().row, 4);
  EXPECT_TRUE(grid->GetItemState(4, 2) & GVIS_ROWFOCUS);
  EXPECT_FALSE(grid->GetItemState(3, 2) & GVIS_ROWFOCUS);
}

TEST_F(GridPaintTest, LineStepPaintsTheStripThatComesIntoView) {
  MakeGrid();
  grid->UpdateWindow();
  grid->painted.clear();
  grid->SendMessage(WM_VSCROLL, SB_LINEDOWN, 0);
  grid->UpdateWindow();
  std::vector<int> rows;
  for (const PaintGrid::Painted& p : grid->painted)
    if (std::find(rows.begin(), rows.end(), p.row) == rows.end()) rows.push_back(p.row);
  std::sort(rows.begin(), rows.end());
  // The top row is now 2; the last two visible rows meet the 25 pixels at the bottom.
  EXPECT_EQ(rows, (std::vector<int>{14, 15}));
}

}  // namespace
