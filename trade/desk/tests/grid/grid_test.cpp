// The trading lists' grid: column sets read from tConfig.db, rows whose cells are found by
// key, and the CSV export.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "desk_test_support.h"
#include "grid/ColumnDefs.h"
#include "grid/KrReportCtrl.h"
#include "kr/uiscript.h"

namespace {

using dealboard::ConfigStore;
using dealboard::PROFILE_CFG;
using dealboard::PROFILE_COL;
namespace grid = dealboard::grid;

// A comma ends a field, and what follows the last comma counts only if it is not empty. "a,b,,"
// gives a, b and the empty field between the last two commas; "," gives one empty field and an
// empty string none.
TEST(ColumnDefs, FieldsSplitAtCommasKeepingInnerEmptiesAndDroppingOneAtTheEnd) {
  using V = std::vector<std::string>;
  EXPECT_EQ(grid::SplitFields("a,,b"), (V{"a", "", "b"}));
  EXPECT_EQ(grid::SplitFields("a,b,"), (V{"a", "b"}));
  EXPECT_EQ(grid::SplitFields("a,b,,"), (V{"a", "b", ""}));
  EXPECT_EQ(grid::SplitFields(""), V{});
  EXPECT_EQ(grid::SplitFields(","), (V{""}));
}

TEST(ColumnDefs, DefinitionsGiveKindAlignmentWidthAndColourWithTheirDefaults) {
  // A definition reads caption, kind, alignment, width, colour, with kind and alignment matched
  // regardless of case. Kinds are 0 integer, 1 decimal, 2 string (the default), 3 percent, 4
  // check, 5 button and 6 for an unknown word; alignments 0 left, 1 right, 2 centre. Colours are
  // written RRGGBB and stored with red lowest, so FF0000 becomes 0000FF. A width that is no number
  // or overflows falls back to -1.
  struct Case {
    const char* def;
    const char* caption;
    int kind, align, width;
    uint32_t colour;
    bool autoSize, sortable;
  } cases[] = {
      {"", "字段3", 2, 0, -1, 0, true, true},
      {"代码", "代码", 2, 0, -1, 0, true, true},
      {"价格,Decimal,RIGHT,80,FF0000", "价格", 1, 1, 80, 0x0000FF, true, true},
      {"数量,INTEGER,center,60,0000ff", "数量", 0, 2, 60, 0xFF0000, true, true},
      {"比例,percent,middle,x", "比例", 3, 0, -1, 0, true, true},
      {"选择,check,left,24", "", 4, 0, 24, 0, false, true},
      {"操作,button", "", 5, 0, -1, 0, false, true},
      {"备注,memo", "备注", 6, 0, -1, 0, true, false},
      {"宽,string,left,99999999999", "宽", 2, 0, -1, 0, true, true},
  };
  for (const Case& c : cases) {
    // The 3 is the column's position; it shows only in the caption made up for an empty
    // definition.
    const grid::ColumnDef d = grid::ParseColumnDef(c.def, 3);
    EXPECT_EQ(d.caption, c.caption) << c.def;
    EXPECT_EQ(d.kind, c.kind) << c.def;
    EXPECT_EQ(d.align, c.align) << c.def;
    EXPECT_EQ(d.width, c.width) << c.def;
    EXPECT_EQ(d.colour, c.colour) << c.def;
    EXPECT_EQ(d.autoSize, c.autoSize) << c.def;
    EXPECT_EQ(d.sortable, c.sortable) << c.def;
  }
}

class GridTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(ConfigStore().Open((LPCSTR)(GetAppDir(0) + "tConfig.db")));
    // A group row lists column keys in display order, and each key has its definition under
    // "columns". The tests rely on this order: check 0, code 1, qty 2, px 3, memo 4, op 5.
    ConfigStore().SetValue(PROFILE_COL, "group", "group_t", "column_check,column_code,column_qty,column_px,column_memo,column_op");
    ConfigStore().SetValue(PROFILE_COL, "columns", "column_check", "选,check");
    ConfigStore().SetValue(PROFILE_COL, "columns", "column_code", "代码,string,left,80");
    ConfigStore().SetValue(PROFILE_COL, "columns", "column_qty", "数量,integer,right,60");
    ConfigStore().SetValue(PROFILE_COL, "columns", "column_px", "价格,decimal,right,70");
    // "nosort" is not a known kind, so this column can't be sorted and gets no cell in its rows.
    ConfigStore().SetValue(PROFILE_COL, "columns", "column_memo", "备注,nosort");
    ConfigStore().SetValue(PROFILE_COL, "columns", "column_op", "操作,button");
    ASSERT_TRUE(view.CreateEx(0, AfxRegisterWndClass(0), "v", WS_POPUP | WS_VISIBLE, CRect(0, 0, 500, 200), nullptr, 0));
    CWnd placeholder;
    ASSERT_TRUE(placeholder.Create("STATIC", "", WS_CHILD | WS_VISIBLE, CRect(5, 6, 405, 156), &view, 1041));
    // The window must outlive this local object, whose destructor would otherwise destroy it; the
    // grid then finds it by its id.
    placeholder.Detach();
    ASSERT_TRUE(g.CreateInPlace(1041, &view));
  }
  void TearDown() override {
    // Destroying the view takes the grid's window with it while both objects still exist.
    view.DestroyWindow();
    ConfigStore().Close();
  }
  CWnd view;
  CKrReportCtrl g;
};

TEST_F(GridTest, CreatedInPlaceOfThePlaceholderWithFixedWidthsAndNoEmptyText) {
  // No control with this id, so there is no place to take.
  EXPECT_FALSE(g.CreateInPlace(999, &view));
  CRect r;
  g.GetWindowRect(&r);
  // The placeholder's rectangle was given in the view's coordinates, so the grid's is converted
  // before comparing.
  view.ScreenToClient(&r);
  EXPECT_EQ(r, CRect(5, 6, 405, 156));
  EXPECT_EQ(g.GetDlgCtrlID(), 1041);
  EXPECT_TRUE(g.GetExStyle() & WS_EX_CLIENTEDGE);
  EXPECT_FALSE(g.GetReportHeader()->IsAutoColumnSizing());
  EXPECT_EQ(std::string(g.GetNoItemsText()), "");
}

TEST_F(GridTest, ColumnSetsMakeTheirColumnsAndRowsTheirCellsByKind) {
  // An unknown set is no error: it gives zero columns.
  EXPECT_EQ(g.LoadColumns("group_none"), 0);
  EXPECT_EQ(g.GetColumns()->GetCount(), 0);
  ASSERT_EQ(g.LoadColumns("group_t"), 6);
  CKrReportColumn* check = g.FindColumn("column_check");
  ASSERT_NE(check, nullptr);
  EXPECT_EQ(std::string(check->GetCaption()), "");
  EXPECT_FALSE(check->IsAutoSize());
  EXPECT_FALSE(g.FindColumn("column_memo")->IsSortable());
  EXPECT_EQ(g.FindColumn("column_qty")->m_nAlign, 1);
  // The item index is the column's position in the set, not the position of its cell in a row.
  EXPECT_EQ(g.FindColumn("column_px")->GetItemIndex(), 3);
  EXPECT_EQ(g.FindColumn("nothing"), nullptr);

  CKrReportRecord* r = g.AddRecord("600000");
  // No cell for the column that holds none: the item list is one shorter.
  EXPECT_EQ(r->GetItemCount(), 5);
  EXPECT_EQ(r->FindItem("column_memo"), nullptr);
  // The button column is at position 5, but its cell is item 4, because the memo column before it
  // has none. Cells are therefore better looked up by key.
  EXPECT_EQ(r->GetItem(4)->GetControlCount(), 1);
  EXPECT_EQ(std::string(r->GetItem(4)->GetControl(0)->m_strCaption), "test");
  EXPECT_EQ(r->GetItem(2)->GetAlignment(), DT_RIGHT);
  CKrReportRecord* child = g.AddChildRecord(r, "1");
  EXPECT_EQ(child->GetItemCount(), 4) << "no button in a child row";
  // Without a parent no child row is made.
  EXPECT_EQ(g.AddChildRecord(nullptr, "x"), nullptr);
  EXPECT_FALSE(r->AddItem("column_code", new CXTPReportRecordItemText("dup"))) << "one cell per key";
}

TEST_F(GridTest, CellSettersAddressRowsByPositionAndCellsByKey) {
  g.LoadColumns("group_t");
  g.AddRecord("a");
  g.AddRecord("b");
  // Rows exist only after this call; the records alone do not give any.
  g.Populate();
  // Out of range: nothing, and zero.
  for (int row : {-1, 2}) {
    EXPECT_FALSE(g.SetItemText(row, "column_code", "x")) << row;
    EXPECT_FALSE(g.SetItemDouble(row, "column_px", 1)) << row;
    EXPECT_EQ(std::string(g.GetItemText(row, "column_code")), "");
    EXPECT_FALSE(g.IsRowChecked(row));
  }
  // The result tells whether the row exists, not whether something was stored.
  EXPECT_TRUE(g.SetItemText(0, "column_none", "x")) << "a valid row without the cell";
  // The last argument is the text colour; 255 is pure red.
  EXPECT_TRUE(g.SetItemDouble(1, "column_px", 1234.5, 255));
  EXPECT_EQ(std::string(g.GetItemText(1, "column_px")), "1234.50");
  EXPECT_EQ(g.GetRecordAt(1)->FindItem("column_px")->GetTextColor(), 255u);
  // Larger than 32 bits can hold as a signed number, so a narrowed value would show here.
  EXPECT_TRUE(g.SetItemInt64(1, "column_qty", 3000000000LL));
  EXPECT_EQ(std::string(g.GetItemText(1, "column_qty")), "3000000000");
  EXPECT_TRUE(g.SetItemInt(1, "column_code", 5)) << "a number setter on a text cell";
  EXPECT_EQ(std::string(g.GetItemText(1, "column_code")), "");
  g.SetItemText(1, "column_px", "1,234.50");
  // Thousands separators are dropped before the text is read as a number.
  EXPECT_DOUBLE_EQ(g.GetItemDouble(1, "column_px"), 1234.5);
  g.SetItemText(0, "column_qty", "1,200");
  EXPECT_DOUBLE_EQ(g.GetItemDouble(0, "column_qty"), 1200);
  g.SetItemText(0, "column_availhold", "1,200");
  EXPECT_EQ(g.GetRecordAt(0)->GetAvailHold(), 0) << "no such cell";
  // Addressed by item position: 1 is the code cell. Position 99 does not exist, yet the row does,
  // so the result is still true.
  EXPECT_TRUE(g.SetItemTextAt(0, 1, "改"));
  EXPECT_TRUE(g.SetItemTextAt(0, 99, "x"));
  EXPECT_EQ(std::string(g.GetRecordAt(0)->GetTextAt(1)), "改");
  g.SetRowChecked(1, TRUE);
  EXPECT_TRUE(g.IsRowChecked(1));
  EXPECT_FALSE(g.IsRowChecked(0));

  EXPECT_EQ(g.FindRecord("b"), g.GetRecordAt(1));
  // Keys are compared with regard to case.
  EXPECT_EQ(g.FindRecord("B"), nullptr);
  EXPECT_EQ(std::string(g.GetRecordKey(0)), "a");
  EXPECT_EQ(std::string(g.GetRecordKey(5)), "");
  CKrReportRecord* blank = g.AddBlankRecord();
  // A blank row has a cell for each of the six columns, the memo column included, and its cells
  // are keyed by position, "0" to "5".
  EXPECT_EQ(blank->GetItemCount(), 6);
  EXPECT_NE(blank->FindItem("5"), nullptr);
  g.RemoveAllRows();
  EXPECT_EQ(g.GetRecords()->GetCount(), 0);
  EXPECT_EQ(g.GetRowCount(), 0);
  EXPECT_NE(CRuntimeClass::CreateObject("CKrReportRecord"), nullptr);
}

// The rows of a code are looked up, not walked: the look-up must follow rows added and
// removed behind it, or a quote would reach a deleted row.
TEST_F(GridTest, ACodesRowsAreFoundByKeyPrefixInRowOrderAcrossAddsAndRemovals) {
  g.LoadColumns("group_t");
  CKrReportRecord* plain = g.AddRecord("ag01");
  CKrReportRecord* lng = g.AddRecord("ag01-0");
  g.AddRecord("ag011");
  CKrReportRecord* shrt = g.AddRecord("ag01-1");
  // A row belongs to a code if its key is the code itself or the code followed by a dash. "ag011"
  // therefore stays out, and "ag0" below finds nothing.
  EXPECT_EQ(g.FindCodeRecords("ag01"), (std::vector<CKrReportRecord*>{plain, lng, shrt}));
  EXPECT_TRUE(g.FindCodeRecords("ag0").empty());
  EXPECT_EQ(g.FindRecord("ag01-1"), shrt);
  EXPECT_EQ(g.FindRecord("ag01-2"), nullptr);
  // Removed through the record list and not through the grid, so the look-up has to notice it by
  // itself.
  g.GetRecords()->RemoveAt(1);
  EXPECT_EQ(g.FindCodeRecords("ag01"), (std::vector<CKrReportRecord*>{plain, shrt}));
  EXPECT_EQ(g.FindRecord("ag01-0"), nullptr);
  g.ResetContent();
  EXPECT_TRUE(g.FindCodeRecords("ag01").empty());
  CKrReportRecord* again = g.AddRecord("ag01");
  // The new row must be found without the rows from before the reset.
  EXPECT_EQ(g.FindCodeRecords("ag01"), std::vector<CKrReportRecord*>{again});
}

TEST_F(GridTest, TheExportWritesCaptionsAndRowsAsDrawnWithoutCommasAndFailsWhereItCannotWrite) {
  ConfigStore().SetValue(PROFILE_COL, "group", "group_e", "column_code,column_px,column_name");
  ConfigStore().SetValue(PROFILE_COL, "columns", "column_code", "代码,string");
  ConfigStore().SetValue(PROFILE_COL, "columns", "column_px", "价格,decimal");
  ConfigStore().SetValue(PROFILE_COL, "columns", "column_name", "名称,string");
  EXPECT_EQ(g.ExportText(), "") << "no columns, nothing";
  g.LoadColumns("group_e");
  // Set directly, because a comma inside a definition would end the caption.
  g.GetColumns()->GetAt(2)->SetCaption("名称(全,称)");
  g.AddRecord("a");
  // The key given to AddRecord is not written to a cell, so the code field of this row is exported
  // empty.
  g.SetItemText(0, "column_name", "大豆,一号");
  g.SetItemDouble(0, "column_px", 4321.5);
  CKrReportRecord* p = g.AddRecord("b");
  // The second row never had a price set and is written as 0.00. The child "c" must leave no line.
  g.AddChildRecord(p, "c");
  // Captions keep their commas, cells lose theirs; child rows are not written.
  EXPECT_EQ(g.ExportText(), "代码,价格,名称(全,称)\r\n,4321.50,大豆一号\r\n,0.00,\r\n");

  const std::string path = std::string(GetAppDir(1)) + "表格数据.csv";
  ASSERT_TRUE(g.ExportTo(path.c_str()));
  // Opened in binary so that the CR LF line ends are compared as written.
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  EXPECT_EQ(ss.str(), g.ExportText());
  EXPECT_FALSE(g.ExportTo((std::string(GetAppDir(1)) + "missing/dir/x.csv").c_str()));
}

TEST_F(GridTest, ARightClickExportsThroughItsMenuOnlyWithTheExportFlag) {
  g.LoadColumns("group_t");
  g.AddRecord("a");
  g.Populate();
  const std::string path = std::string(GetAppDir(1)) + "右键.csv";
  // A file left from an earlier run would let the comparison at the end pass without an export.
  std::remove(path.c_str());
  NMHDR nm{g.m_hWnd, 1041, static_cast<UINT>(NM_RCLICK)};
  {
    kr::UiScript script;
    // Two answers are queued, the menu choice and the file name. Pending counts them: 2 means no
    // menu was opened, 0 that both were used.
    script.PopupMenu(256).FilePath(path);
    view.SendMessage(WM_NOTIFY, 1041, reinterpret_cast<LPARAM>(&nm));
    EXPECT_EQ(script.Pending(), 2u) << "no menu without the flag";
    // A stored "false" keeps the menu closed just as a missing flag does.
    ConfigStore().SetValue(PROFILE_CFG, "Env", "Export", "false");
    view.SendMessage(WM_NOTIFY, 1041, reinterpret_cast<LPARAM>(&nm));
    EXPECT_EQ(script.Pending(), 2u);
    ConfigStore().SetValue(PROFILE_CFG, "Env", "Export", "true");
    view.SendMessage(WM_NOTIFY, 1041, reinterpret_cast<LPARAM>(&nm));
    EXPECT_EQ(script.Pending(), 0u);
  }
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  EXPECT_EQ(ss.str(), g.ExportText());
}

TEST(ShippedRows, MergingAddsTheMissingRowsAndChangesNoneAndEveryListedKeyHasADefinition) {
  const std::string db = std::string(GetAppDir(1)) + "merge.db";
  std::remove(db.c_str());
  {
    // The inner block closes the database before the merge program opens the same file.
    dealboard::CProfileDB store;
    ASSERT_TRUE(store.Open(db));
    // A row with a shorter list than a user would normally see, to prove that merging does not
    // overwrite it.
    store.SetValue(PROFILE_COL, "group", "group_hold", "column_code");
  }
  // The paths are quoted because they may contain spaces.
  const std::string cmd = std::string("\"") + KR_DEALBOARD_MERGE + "\" \"" + KR_DEALBOARD_ROWS + "\" \"" + db + "\" >/dev/null";
  ASSERT_EQ(std::system(cmd.c_str()), 0);
  ASSERT_EQ(std::system(cmd.c_str()), 0) << "a second merge finds nothing to add";
  dealboard::CProfileDB store;
  ASSERT_TRUE(store.Open(db));
  EXPECT_EQ(store.GetValue(PROFILE_COL, "group", "group_hold"), "column_code") << "kept as the user had it";
  EXPECT_EQ(store.GetValue(PROFILE_COL, "columns", "column_dynprofit"), "浮动盈亏,decimal,right,80");
  EXPECT_EQ(store.GetValue(dealboard::PROFILE_KEYWORD, "keywords", "account_balance"), "当前权益");
  for (const char* set : {"group_orders", "group_contract", "group_funddetails", "group_posdetail", "group_preindent",
                          "group_report", "group_trade", "group_trademm", "group_tradestats", "group_account"}) {
    const std::vector<std::string> keys = grid::SplitFields(store.GetValue(PROFILE_COL, "group", set));
    // An empty list would skip the loop below and pass without checking a single key.
    EXPECT_FALSE(keys.empty()) << set;
    // A key without a definition would get a made-up caption and the default kind, as the empty
    // definition above shows.
    for (const std::string& k : keys) EXPECT_NE(store.GetValue(PROFILE_COL, "columns", k), "") << set << " " << k;
  }
}

}  // namespace
