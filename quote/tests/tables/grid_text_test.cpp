// The grid as text: the bytes of both text files, quoting of cells that would break them,
// the overwrite question, the stock a copy hands over in its two formats, and paste into
// editable cells from blocks of every shape, an unterminated one included.
#include <afxole.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "MarketRecords.h"
#include "kr/paths.h"
#include "kr/uiscript.h"
#include "tables/grid/GridText.h"
#include "tables_test_support.h"

using tablestest::GridTest;

namespace {

std::string FileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

void WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

std::string TempPath(const char* name) {
  std::string dir;
  kr::ResolvePath(CKqFilePath::GetPath(4), &dir);
  return dir + name;
}

// A grid whose current stock a test chooses.
class StockGrid : public CKqGridCtrl {
 public:
  using CKqGridCtrl::CKqGridCtrl;
  StockUserInfo* GetCurrentStock() override { return stock; }
  StockUserInfo* stock = nullptr;
};

HGLOBAL Block(const std::string& bytes) {
  HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, bytes.size());
  std::memcpy(GlobalLock(h), bytes.data(), bytes.size());
  GlobalUnlock(h);
  return h;
}

void PutText(const std::string& bytes) {
  ASSERT_TRUE(OpenClipboard(nullptr));
  EmptyClipboard();
  SetClipboardData(CF_TEXT, Block(bytes));
  CloseClipboard();
}

std::string ClipboardBytes(UINT format) {
  if (!OpenClipboard(nullptr)) return "<busy>";
  std::string s = "<none>";
  if (HANDLE h = GetClipboardData(format)) {
    s.assign(static_cast<const char*>(GlobalLock(h)), GlobalSize(h));
    GlobalUnlock(h);
  }
  CloseClipboard();
  return s;
}

}  // namespace

TEST(GridTextForms, LinesOfBothFilesKeepEachCellInItsColumn) {
  struct Case {
    std::vector<std::string> cells;
    const char* tab;
    const char* comma;
  } cases[] = {
      {{"代码", "名称", "现价"}, "代码\t名称\t现价\t\r\n", "代码,名称,现价\r\n"},
      {{"", "", ""}, "\t\t\t\r\n", ",,\r\n"},
      {{"a\tb", "1,2", "say \"hi\""}, "a b\t1,2\tsay \"hi\"\t\r\n", "a\tb,\"1,2\",\"say \"\"hi\"\"\"\r\n"},
      {{"two\r\nlines", "x"}, "two  lines\tx\t\r\n", "\"two\r\nlines\",x\r\n"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(kq::grid::TabLine(c.cells), c.tab);
    EXPECT_EQ(kq::grid::CommaLine(c.cells), c.comma);
  }
}

TEST(GridTextForms, PastedBlocksAsCells) {
  using Rows = std::vector<std::vector<std::string>>;
  struct Case {
    std::string block;
    Rows rows;
  } cases[] = {
      {"1,,2", {{"1", "2"}}},                            // an empty field takes no cell
      {"a\n\nb", {{"a"}, {""}, {"b"}}},                  // the empty middle line empties one cell
      {"  7 \t x\r\n", {{"7", "x"}, {}}},                // blanks and CR trimmed; nothing after the last LF
      {"a\tb\0c\td", {{"a", "b"}}},                      // stops at the first NUL
      {std::string("\0", 1), {{}}},
      {"", {{}}},
  };
  for (const Case& c : cases) EXPECT_EQ(kq::grid::ParsePasteBlock(c.block.data(), c.block.size()), c.rows) << c.block;
  // A block without a terminator is read to its end, not past it.
  const char unterminated[5] = {'1', '2', '\t', '3', '4'};
  EXPECT_EQ(kq::grid::ParsePasteBlock(unterminated, sizeof unterminated), (Rows{{"12", "34"}}));
}

TEST_F(GridTest, BothTextFilesOfATwoByThreeGrid) {
  CKqGridCtrl grid(2, 3, 1, 0);
  ASSERT_NE(CreateIn(grid), 0);
  const char* texts[2][3] = {{"代码", "名称", "涨幅"}, {"600036", "招商,银行", "+1.23"}};
  for (int r = 0; r < 2; ++r)
    for (int c = 0; c < 3; ++c) grid.SetItemText(r, c, texts[r][c]);

  const std::string tab = TempPath("grid.txt"), csv = TempPath("grid.csv");
  std::remove(tab.c_str());
  std::remove(csv.c_str());
  EXPECT_EQ(grid.SaveAsText(tab.c_str(), 0), 1);
  EXPECT_EQ(FileBytes(tab), "代码\t名称\t涨幅\t\r\n600036\t招商,银行\t+1.23\t\r\n");
  EXPECT_TRUE(grid.SaveAsCommaText(csv.c_str()));
  EXPECT_EQ(FileBytes(csv), "代码,名称,涨幅\r\n600036,\"招商,银行\",+1.23\r\n");
  EXPECT_FALSE(std::ifstream(csv + ".saving").good());  // the temporary went by its rename

  // An existing file: No leaves it byte for byte; Yes replaces it.
  const std::string old("old\0bytes\r\n", 11);
  WriteFile(csv, old);
  {
    kr::UiScript script;
    script.MsgBox(IDNO);
    EXPECT_FALSE(grid.SaveAsCommaText(csv.c_str()));
  }
  EXPECT_EQ(FileBytes(csv), old);
  {
    kr::UiScript script;
    script.MsgBox(IDYES);
    EXPECT_TRUE(grid.SaveAsCommaText(csv.c_str()));
  }
  EXPECT_EQ(FileBytes(csv), "代码,名称,涨幅\r\n600036,\"招商,银行\",+1.23\r\n");
  grid.DestroyWindow();
}

TEST_F(GridTest, CopyHandsOverTheStockAsRecordAndText) {
  StockGrid grid(3, 2, 1, 0);
  ASSERT_NE(CreateIn(grid), 0);
  PutText("before");
  grid.OnEditCopy();  // no current stock: the clipboard stays
  EXPECT_EQ(ClipboardBytes(CF_TEXT), "before");

  StockUserInfo stock;
  stock.m_stockCode.m_marketType = 0x1101;
  std::memcpy(stock.m_stockCode.m_code, "600036", 6);
  grid.stock = &stock;
  grid.OnEditCopy();
  EXPECT_EQ(ClipboardBytes(CKqGridCtrl::GetCodeClipboardFormat()), std::string("\x01\x11" "600036", 8));
  EXPECT_EQ(ClipboardBytes(CF_TEXT), std::string("600036", 7));  // terminated text

  grid.OnEditCut();  // not editable: nothing happens
  EXPECT_EQ(ClipboardBytes(CF_TEXT), std::string("600036", 7));
  grid.DestroyWindow();
}

TEST_F(GridTest, PasteWritesEditableCellsFromTheClipboard) {
  CKqGridCtrl grid(8, 4, 1, 1);
  ASSERT_NE(CreateIn(grid), 0);
  auto fill = [&] {
    for (int r = 0; r < 8; ++r)
      for (int c = 0; c < 4; ++c) grid.SetItemText(r, c, "-");
  };
  auto texts = [&](int row) {
    std::string s;
    for (int c = 0; c < 4; ++c) s += std::string(c ? "|" : "") + (LPCTSTR)grid.GetItemText(row, c);
    return s;
  };
  auto paste = [&](int row, int col) {
    COleDataObject data;
    data.AttachClipboard();
    return grid.PasteTextToGrid(CCellID(row, col), &data);
  };

  fill();
  PutText(std::string("1,,2", 5));
  EXPECT_FALSE(paste(5, 1));  // the grid is not editable
  EXPECT_EQ(texts(5), "-|-|-|-");

  grid.SetGridFlags(grid.GetGridFlags() | GVF_EDITABLE, FALSE);
  EXPECT_TRUE(paste(5, 1));
  EXPECT_EQ(texts(5), "-|1|2|-");
  EXPECT_TRUE(grid.GetGridFlags() & GVF_MODIFIED);

  fill();
  PutText(std::string("a\n\nb\n", 6));
  EXPECT_TRUE(paste(1, 1));
  EXPECT_EQ(texts(1), "-|a|-|-");
  EXPECT_EQ(texts(2), "-||-|-");
  EXPECT_EQ(texts(3), "-|b|-|-");

  // Cells past the grid's edges are skipped; blanks go.
  fill();
  PutText(std::string(" x \t y\t z \t w\n", 15));
  EXPECT_TRUE(paste(7, 2));
  EXPECT_EQ(texts(7), "-|-|x|y");

  // An unterminated block is read to its size and no further.
  fill();
  PutText("12\t34");
  EXPECT_TRUE(paste(4, 1));
  EXPECT_EQ(texts(4), "-|12|34|-");

  // A read-only target refuses the paste; so does a clipboard without text.
  fill();
  grid.SetItemState(6, 1, GVIS_READONLY);
  EXPECT_FALSE(paste(6, 1));
  EXPECT_EQ(texts(6), "-|-|-|-");
  ASSERT_TRUE(OpenClipboard(nullptr));
  EmptyClipboard();
  CloseClipboard();
  EXPECT_FALSE(paste(2, 2));
  grid.DestroyWindow();
}
