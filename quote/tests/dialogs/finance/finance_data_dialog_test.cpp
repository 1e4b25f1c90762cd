// The ex-rights and finance data dialog driven as the user drives it: the entry's per-ten
// conversions, the records added, changed, deleted and ticked with the page frame told each
// time, the imports with their counts and what they keep, the instrument list. Each dialog
// is captured.
#include <gtest/gtest.h>

#include <KqFilePath.h>
#include <StockManager.h>
#include <SysbenchMessages.h>
#include <evalcore/records.h>

#include <cstring>
#include <ctime>
#include <fstream>
#include <string>
#include <vector>

#include "../../../../common/tests/market_fixture.h"
#include "../dialogs_test_support.h"
#include "dialogs/finance/DlgExRight.h"
#include "dialogs/finance/DlgFinanceData.h"
#include "kr/paths.h"

namespace {

using namespace kr::quote::dialogs_test;

// The page frame, keeping what it is told.
class UpdatedChild : public SendingChild {
 public:
  // The messages in the order they came. The second part is a pointer carried as LPARAM, compared
  // by address to see which record or array was meant.
  std::vector<std::pair<WPARAM, LPARAM>> told;
  LRESULT OnUpdateData(WPARAM wParam, LPARAM lParam) override {
    told.emplace_back(wParam, lParam);
    return 0;
  }
};

int Rows(HWND list) { return (int)::SendMessageA(list, LVM_GETITEMCOUNT, 0, 0); }
// For LVM_GETITEMTEXTA the row travels in wParam, the column and the buffer in the structure. Text
// past 127 characters would be cut.
std::string Cell(HWND list, int row, int column) {
  char buf[128] = {};
  LVITEMA item{};
  item.iSubItem = column;
  item.pszText = buf;
  item.cchTextMax = sizeof buf;
  ::SendMessageA(list, LVM_GETITEMTEXTA, row, (LPARAM)&item);
  return buf;
}
std::vector<std::string> Row(HWND list, int row) {
  std::vector<std::string> out;
  // Five columns: the date, bonus, rights, rights price and dividend.
  for (int c = 0; c < 5; ++c) out.push_back(Cell(list, row, c));
  return out;
}
// The tick is drawn as the row's image, so the image index tells the state: 1 ticked, 0 not.
// Unlike the text message, LVM_GETITEMA takes the row from iItem.
int Tick(HWND list, int row) {
  LVITEMA item{};
  item.mask = LVIF_IMAGE;
  item.iItem = row;
  ::SendMessageA(list, LVM_GETITEMA, 0, (LPARAM)&item);
  return item.iImage;
}
// The selection mark is kept apart from the selected state, so both are set to the same row.
void SelectRow(HWND list, int row) {
  LVITEMA item{};
  item.stateMask = item.state = LVIS_SELECTED | LVIS_FOCUSED;
  ::SendMessageA(list, LVM_SETITEMSTATE, row, (LPARAM)&item);
  ::SendMessageA(list, LVM_SETSELECTIONMARK, 0, row);
}

// The entry dialog's fields as the user types them: the day and the per-ten values.
struct Entry {
  int date;
  const char* bonus;
  const char* rights;
  const char* price;
  const char* dividend;
};
// An empty string leaves a field blank, which the dialog takes as 0.
void Fill(HWND dlg, const Entry& e) {
  SYSTEMTIME st{};
  // Splits a yyyymmdd number: 20230705 / 10000 is 2023, 20230705 / 100 % 100 is 7, and the
  // remainder by 100 is 5.
  st.wYear = (WORD)(e.date / 10000);
  st.wMonth = (WORD)(e.date / 100 % 100);
  st.wDay = (WORD)(e.date % 100);
  ::SendMessageA(::GetDlgItem(dlg, CDlgExRight::kDate), DTM_SETSYSTEMTIME, GDT_VALID, (LPARAM)&st);
  ::SetDlgItemTextA(dlg, CDlgExRight::kBonus, e.bonus);
  ::SetDlgItemTextA(dlg, CDlgExRight::kRights, e.rights);
  ::SetDlgItemTextA(dlg, CDlgExRight::kRightsPrice, e.price);
  ::SetDlgItemTextA(dlg, CDlgExRight::kDividend, e.dividend);
}

// The seconds of 00:00 local time of a day, as the ex-rights file stores days.
int32_t Midnight(int date) {
  struct tm t {};
  // struct tm counts years from 1900 and months from 0, so 20200701 becomes 120, 6 and 1.
  t.tm_year = date / 10000 - 1900;
  t.tm_mon = date / 100 % 100 - 1;
  t.tm_mday = date % 100;
  // A negative value lets mktime find out whether summer time holds on that day; a fixed 0 could
  // shift the result by an hour.
  t.tm_isdst = -1;
  return (int32_t)mktime(&t);
}
template <class T>
void Put(std::string& out, T v) {
  // Appends the raw bytes in the machine's own order with no padding, so the order of the Put
  // calls is the file layout.
  out.append(reinterpret_cast<const char*>(&v), sizeof v);
}
// An ex-rights file: per code its events (day, bonus, rights, rights price, dividend per share).
struct FileEvent {
  // The day is a yyyymmdd number here; PwrFile turns it into seconds as it writes.
  int date;
  float bonus, rights, price, cash;
};
// Lays out a 12-byte file head, then per code a 16-byte group head with the code at offset 2, its
// events of 20 bytes each and an end mark. One code with one event takes 12 + 16 + 20 + 4 + 4 = 56
// bytes.
std::string PwrFile(const std::vector<std::pair<const char*, std::vector<FileEvent>>>& groups) {
  std::string out(12, '\0');
  for (const auto& [code, events] : groups) {
    char head[16] = {};
    // Copies exactly six bytes, so a code must not be shorter.
    std::memcpy(head + 2, code, 6);
    out.append(head, 16);
    for (const FileEvent& e : events) {
      Put(out, Midnight(e.date));
      Put(out, e.bonus), Put(out, e.rights), Put(out, e.price), Put(out, e.cash);
    }
    // A -1 where the next day would stand ends the group; the one after the loop, where the next
    // group would start, ends the file.
    Put(out, (int32_t)-1);
  }
  Put(out, (int32_t)-1);
  return out;
}
// An 8-byte head and then one record of 166 bytes per code, zero except for the code at offset 4.
// There is no end mark, so the number of records follows from the size.
std::string FinFile(std::initializer_list<const char*> codes) {
  std::string out(8, '\0');
  for (const char* code : codes) {
    char record[166] = {};
    std::memcpy(record + 4, code, 6);
    out.append(record, sizeof record);
  }
  return out;
}
// std::ofstream needs the path in the form of the host system, not the Windows form that the
// program works with.
std::string Native(const CString& win) {
  std::string n;
  kr::ResolvePath(win, &n);
  return n;
}
// The stream is a temporary, so the file is flushed and closed at the end of the statement, before
// a dialog opens it.
void Write(const std::string& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }

class FinanceDataDialog : public MainWindowTest {
 protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    // The index is there to be left out: the modal dialog's list must show the two stocks without
    // it.
    ASSERT_NE(sysbench_test::AddMarket(0x1100, 20240603, {{0x1100, "指数"}, {0x1101, "A股"}},
                                       {{0x1100, "1A0001", "上证指数"},
                                        {0x1101, "600000", "浦发银行"},
                                        {0x1101, "600036", "招商银行"}}),
              nullptr);
    // Looked up only after the market is added, as the stocks do not exist before that.
    a = Stock("600000");
    b = Stock("600036");
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    // Removes what an earlier run left in the settings folder. The import test reads both files
    // without writing them itself, so they must come from the imports it makes.
    for (const char* f : {"default.PWR", "curfinance.fin"}) ::DeleteFileA(CKqFilePath::GetPath(4) + f);
    // Nothing held yet: the tables stand empty.
    CStockManager::InitChuQuanData("");
    CStockManager::InitFinaceData("");
    child = new UpdatedChild;
    ASSERT_TRUE(child->Create(nullptr, "page", WS_CHILD | WS_VISIBLE | WS_OVERLAPPEDWINDOW, CRect(0, 0, 300, 200), main));
    // The child is made the active page before a dialog opens, so the messages meant for the page
    // frame reach it.
    main->MDIActivate(child);
    kr::test::PumpPending();
  }
  void TearDown() override {
    // The dialog goes first, because it shows records and a stock that the next calls release.
    CloseFinanceDataDialog();
    CStockManager::DelChuQuanData(1);
    CStockManager::DelFinaceData(1);
    CStockManager::FreeStock();
    MainWindowTest::TearDown();
  }
  static StockUserInfo* Stock(const char* code) {
    return const_cast<StockUserInfo*>(CStockManager::GetStockUserInfo(code, 0x1101, 1, 1));
  }
  // The pointer is dereferenced unchecked, so the instrument must already have an array, even an
  // empty one.
  CChuQuanArray& Records(StockUserInfo* s) { return *CStockManager::GetChuQuanAyData(&s->m_stockCode); }
  // The modeless window over stock; its handle.
  HWND Open(StockUserInfo* stock) {
    // Mode 0 is modeless: the call returns with the window open, and the handle has to be fetched
    // through GetFinanceDataDialog.
    OpenFinanceDataDialog(0, stock);
    CDlgFinanceData* dlg = GetFinanceDataDialog();
    return dlg ? dlg->GetSafeHwnd() : nullptr;
  }
  HWND List() { return ::GetDlgItem(GetFinanceDataDialog()->GetSafeHwnd(), CDlgFinanceData::kRecords); }
  // Presses 新增 with the entry typed in (the entry's OK pressed).
  void Add(HWND dlg, const Entry& e, bool acceptWarning = false) {
    // The answers are queued before the press, because the press returns only after the entry
    // dialog has closed.
    kr::UiScript script;
    script.Dialog([&](HWND entry) {
      Fill(entry, e);
      Press(entry, IDOK);
    });
    // Queued only when a warning is expected, to answer the box about a future day.
    if (acceptWarning) script.MsgBox(IDYES);
    Press(dlg, CDlgFinanceData::kAdd);
  }

  UpdatedChild* child = nullptr;
  StockUserInfo* a = nullptr;
  StockUserInfo* b = nullptr;
};

TEST_F(FinanceDataDialog, AddedRecordsArePerShareInDateOrderAndTheFrameIsToldOfEach) {
  HWND dlg = Open(a);
  ASSERT_NE(dlg, nullptr);
  EXPECT_EQ(Text(dlg, CDlgFinanceData::kName), "浦发银行");
  EXPECT_FALSE(::IsWindowVisible(::GetDlgItem(dlg, CDlgFinanceData::kStocks))) << "no instrument list in mode 0";
  HWND list = List();

  // Typed per ten shares and held per share: 10, 3 and 2 become 1.0, 0.3 and 0.2, while the rights
  // price of 5 stays 5.
  Add(dlg, {20230705, "10", "3", "5", "2"});
  ASSERT_EQ(Records(a).GetSize(), 1);
  const ChuQuanData& r = *Records(a)[0];
  EXPECT_EQ(r.m_kind, 1);
  EXPECT_EQ(r.m_date, 20230705);
  EXPECT_FLOAT_EQ(r.m_bonus, 1.0f);
  EXPECT_FLOAT_EQ(r.m_rights, 0.3f);
  EXPECT_FLOAT_EQ(r.m_rightsPrice, 5.0f);
  EXPECT_FLOAT_EQ(r.m_cash, 0.2f);
  // 1 + bonus 1.0 + rights 0.3 = 2.3.
  EXPECT_FLOAT_EQ(r.m_ratio, 2.3f);
  // Rights 0.3 at a price of 5 less the dividend of 0.2: 1.5 - 0.2 = 1.3.
  EXPECT_NEAR(r.m_addend, 1.3f, 1e-6);
  EXPECT_EQ(Row(list, 0), (std::vector<std::string>{"2023/07/05", "10", "3", "5", "2"}));
  // A new record starts ticked, in step with its m_kind of 1.
  EXPECT_EQ(Tick(list, 0), 1);
  ASSERT_EQ(child->told.size(), 1u);
  EXPECT_EQ(child->told[0].first, (WPARAM)JW_USER_UPDATEDATA);
  EXPECT_EQ(child->told[0].second, (LPARAM)Records(a)[0]) << "the frame gets the new record";

  // Entries that add nothing, a refused future day among them.
  struct Case {
    const char* what;
    Entry entry;
    bool future;
  } nothing[] = {
      {"a day that already has a record", {20230705, "1", "", "", ""}, false},
      {"all four values 0", {20230801, "0", "", "0", ""}, false},
      {"a day still to come", {20371231, "10", "", "", ""}, true},
  };
  // Each of these entries must leave one record, one row and the single message from before. Only
  // the future day brings up a box, and answering it with Yes still adds nothing.
  for (const Case& c : nothing) {
    kr::UiScript::ClearLog();
    Add(dlg, c.entry, c.future);
    EXPECT_EQ(Records(a).GetSize(), 1) << c.what;
    EXPECT_EQ(Rows(list), 1) << c.what;
    EXPECT_EQ(child->told.size(), 1u) << c.what;
    EXPECT_EQ(BoxTexts(), c.future ? std::vector<std::string>{"对不起，您不能选择还没有到来的时间！请选择有效的时间..."}
                                   : std::vector<std::string>{})
        << c.what;
  }

  // An earlier day goes before, a later one after.
  Add(dlg, {20220610, "", "", "", "1.5"});
  Add(dlg, {20240102, "5", "", "", ""});
  ASSERT_EQ(Records(a).GetSize(), 3);
  EXPECT_EQ(Records(a)[0]->m_date, 20220610);
  EXPECT_EQ(Records(a)[2]->m_date, 20240102);
  // Fields left blank are shown as 0, and 1.5 per ten comes back unchanged from the 0.15 held per
  // share.
  EXPECT_EQ(Row(list, 0), (std::vector<std::string>{"2022/06/10", "0", "0", "0", "1.5"}));
  EXPECT_EQ(Cell(list, 2, 0), "2024/01/02");
  // One message for each of the three records added, none for the entries that were turned away.
  EXPECT_EQ(child->told.size(), 3u);
  Capture(dlg, "finance_data_modeless.png");
}

TEST_F(FinanceDataDialog, AChangeKeepsTheDayADeleteAsksAndATickIsTold) {
  HWND dlg = Open(a);
  HWND list = List();
  Add(dlg, {20230705, "10", "3", "5", "2"});
  // The pointer stays good through the change and the untick, which edit the record in place. It
  // must not be followed after the delete.
  ChuQuanData* record = Records(a)[0];
  // Drops the message from the add, so the counts below start from 0.
  child->told.clear();

  // The entry shows the record per ten; a new day and a new bonus: only the bonus counts.
  SelectRow(list, 0);
  std::vector<std::string> shown;
  {
    kr::UiScript script;
    script.Dialog([&](HWND entry) {
      for (int id : {CDlgExRight::kBonus, CDlgExRight::kRights, CDlgExRight::kRightsPrice, CDlgExRight::kDividend})
        shown.push_back(Text(entry, id));
      Capture(entry, "finance_ex_right_entry.png");
      Fill(entry, {20230101, "20", "3", "5", "2"});
      Press(entry, IDOK);
    });
    // A double click on the row.
    ::SendMessageA(list, WM_LBUTTONDBLCLK, 0, MAKELPARAM(20, 4));
  }
  // What the entry showed before it was refilled: the per-share values turned back into per ten.
  EXPECT_EQ(shown, (std::vector<std::string>{"10", "3", "5", "2"}));
  EXPECT_EQ(record->m_date, 20230705) << "the day stays";
  EXPECT_FLOAT_EQ(record->m_bonus, 2.0f);
  // 1 + bonus 2.0 + rights 0.3 = 3.3, so the derived value is worked out again with the change.
  EXPECT_FLOAT_EQ(record->m_ratio, 3.3f);
  EXPECT_EQ(Cell(list, 0, 1), "20");
  ASSERT_EQ(child->told.size(), 1u);
  EXPECT_EQ(child->told[0].second, (LPARAM)record);

  // The same values again, by the button and by Enter, change nothing and tell nobody.
  int asked = 0;
  {
    kr::UiScript script;
    // Two answers are queued, one for the button and one for the Enter key.
    for (int i = 0; i < 2; ++i)
      script.Dialog([&](HWND entry) {
        ++asked;
        Press(entry, IDOK);
      });
    Press(dlg, CDlgFinanceData::kChange);
    // Hands the key to the dialog's filter directly, as the message loop would; TRUE means the key
    // was used up there.
    MSG enter{list, WM_KEYDOWN, VK_RETURN, 0, 0, {}};
    EXPECT_TRUE(GetFinanceDataDialog()->PreTranslateMessage(&enter));
  }
  // Shows that the entry dialog did open both times, so the unchanged message count is not due to
  // a press that did nothing.
  EXPECT_EQ(asked, 2);
  EXPECT_EQ(child->told.size(), 1u);

  // Space on the list unticks the row: the record is no longer applied.
  ::SetFocus(list);
  ::SendMessageA(list, WM_KEYDOWN, VK_SPACE, 0);
  EXPECT_EQ(Tick(list, 0), 0);
  // Unticking only clears the flag; the record stays in the array, where the delete below finds
  // it.
  EXPECT_EQ(record->m_kind, 0);
  ASSERT_EQ(child->told.size(), 2u);
  EXPECT_EQ(child->told[1].second, (LPARAM)record);

  // The delete question: Cancel keeps the record, OK removes it and tells the array.
  for (int answer : {IDCANCEL, IDOK}) {
    kr::UiScript::ClearLog();
    kr::UiScript script;
    script.MsgBox(answer);
    // Selected afresh on each pass, so the delete has a row to work on whatever the previous round
    // left.
    SelectRow(list, 0);
    Press(dlg, CDlgFinanceData::kDelete);
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{"您确认要删除该项数据吗(Y/N)？"});
    EXPECT_EQ(Records(a).GetSize(), answer == IDOK ? 0 : 1);
    EXPECT_EQ(Rows(list), answer == IDOK ? 0 : 1);
  }
  // The change, the untick and the confirmed delete make three; the cancelled delete sent nothing.
  ASSERT_EQ(child->told.size(), 3u);
  // The record no longer exists at this point, so the message carries the address of the array
  // instead.
  EXPECT_EQ(child->told[2].second, (LPARAM)&Records(a));
}

TEST_F(FinanceDataDialog, ImportsReplaceOnlyWhatParsedAndCountTheInstrumentsHeld) {
  const std::string dir = Native(CKqFilePath::GetPath(4));
  Write(dir + "/two.PWR", PwrFile({{"600000", {{20200701, 0.1f, 0, 0, 0.2f}, {20210701, 0, 0, 0, 0.3f}}},
                                   {"600036", {{20200801, 0.5f, 0, 0, 0}}}}));
  const std::string good = PwrFile({{"600000", {{20190701, 0.1f, 0, 0, 0}}}});
  // Keeps the file head, the group head and 10 of the first event's 20 bytes, so the file ends in
  // the middle of a record.
  Write(dir + "/cut.PWR", good.substr(0, 12 + 16 + 10));
  Write(dir + "/empty.PWR", "");
  Write(dir + "/two.FIN", FinFile({"600000", "600036"}));

  HWND dlg = Open(a);
  HWND list = List();
  // A typed record to start from: the two imports that fail must leave it in place, and the first
  // good one must replace it.
  Add(dlg, {20230705, "10", "", "", ""});
  // Every import answers with its count; the list shows what the instrument then holds.
  struct Case {
    // The cases run in this order on the same data. The two that read the settings folder's own
    // files depend on the good import just before them, which leaves its data there.
    const char* what;
    std::string file;
    int button;
    const char* message;
    int records;  // of 600000 afterwards
  } cases[] = {
      {"a damaged file", dir + "/cut.PWR", CDlgFinanceData::kImportExRights, "导入了 0 组除权数据!", 1},
      {"an empty file", dir + "/empty.PWR", CDlgFinanceData::kImportExRights, "导入了 0 组除权数据!", 1},
      {"a good file", dir + "/two.PWR", CDlgFinanceData::kImportExRights, "导入了 2 组除权数据!", 2},
      {"the settings folder's own file", dir + "/default.PWR", CDlgFinanceData::kImportExRights,
       "导入了 2 组除权数据!", 2},
      {"finance data", dir + "/two.FIN", CDlgFinanceData::kImportFinance, "导入了 2 组财务数据!", 2},
      {"the settings folder's own finance file", dir + "/curfinance.fin", CDlgFinanceData::kImportFinance,
       "导入了 2 组财务数据!", 2},
  };
  for (const Case& c : cases) {
    kr::UiScript::ClearLog();
    child->told.clear();
    {
      kr::UiScript script;
      script.FilePath(c.file);
      Press(dlg, c.button);
    }
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{c.message}) << c.what;
    EXPECT_EQ(Records(a).GetSize(), c.records) << c.what;
    EXPECT_EQ(Rows(list), c.records) << c.what;
    // An ex-rights import tells the frame even when it brought in 0 groups, and it passes the
    // array of the instrument shown, not a single record.
    if (c.button == CDlgFinanceData::kImportExRights) {
      ASSERT_EQ(child->told.size(), 1u) << c.what;
      EXPECT_EQ(child->told[0].second, (LPARAM)&Records(a)) << c.what;
    }
  }
  // The oldest event of the file now heads the list; the record typed for 2023 is gone.
  EXPECT_EQ(Cell(list, 0, 0), "2020/07/01");
  // The import also fills the instrument that the dialog is not showing.
  EXPECT_EQ(Records(b).GetSize(), 1);
  EXPECT_NE(CStockManager::GetFinaceData(&b->m_stockCode), nullptr);
  // A cancelled open dialog does nothing.
  kr::UiScript::ClearLog();
  {
    kr::UiScript script;
    script.FilePath("");
    Press(dlg, CDlgFinanceData::kImportExRights);
  }
  EXPECT_TRUE(BoxTexts().empty());
  EXPECT_EQ(Rows(list), 2);
}

TEST_F(FinanceDataDialog, TheModalDialogListsTheStocksAndLoadsTheOneSelected) {
  // The record belongs to the stock and not to the window, so it is still there when the modal
  // dialog opens later.
  Add(Open(a), {20230705, "10", "", "", ""});
  CloseFinanceDataDialog();
  std::vector<std::string> names;
  std::string name, loaded;
  // Starting from -1, a script that never ran cannot pass for an empty list or a selection of row
  // 0.
  int rowsOfA = -1, selected = -1;
  {
    kr::UiScript script;
    script.Dialog([&](HWND dlg) {
      HWND stocks = ::GetDlgItem(dlg, CDlgFinanceData::kStocks);
      HWND records = ::GetDlgItem(dlg, CDlgFinanceData::kRecords);
      EXPECT_TRUE(::IsWindowVisible(stocks));
      for (int i = 0; i < Rows(stocks); ++i) names.push_back(Cell(stocks, i, 0));
      name = Text(dlg, CDlgFinanceData::kName);
      // A start of -1 makes the search begin before the first row, so row 0 can be found too.
      selected = (int)::SendMessageA(stocks, LVM_GETNEXTITEM, (WPARAM)-1, LVNI_SELECTED);
      for (int i = 0; i < Rows(stocks); ++i)
        if (Cell(stocks, i, 0) == "浦发银行") SelectRow(stocks, i);
      // Lets messages posted by the new selection run before the name and the records are read.
      kr::test::PumpPending();
      loaded = Text(dlg, CDlgFinanceData::kName);
      rowsOfA = Rows(records);
      Capture(dlg, "finance_data_modal.png");
      // The dialog is modal, so OpenFinanceDataDialog below would not return without this.
      Press(dlg, IDCANCEL);
    });
    OpenFinanceDataDialog(1, b);
  }
  EXPECT_EQ(names, (std::vector<std::string>{"浦发银行", "招商银行"})) << "the index left out";
  EXPECT_EQ(name, "招商银行");
  // The stock passed in is selected at the start: 招商银行 is the second row, index 1.
  EXPECT_EQ(selected, 1);
  EXPECT_EQ(loaded, "浦发银行");
  EXPECT_EQ(rowsOfA, 1);
}

TEST_F(FinanceDataDialog, AKeyRecordLoadsItsStockAndTheEmbeddedFormIsTheListAlone) {
  // The dialog starts on b, so the first code below has to switch it to a.
  Add(Open(b), {20230705, "10", "", "", ""});
  HWND dlg = GetFinanceDataDialog()->GetSafeHwnd();
  // What the keyboard finder hands the dialog: a known code loads, an unknown one does not.
  for (const char* code : {"600000", "999999"}) {
    KqCurKeyInfo key;
    CodeInfo c{};
    c.m_marketType = 0x1101;
    std::memcpy(c.m_code, code, 6);
    key.Copy(&c);
    ::SendMessageA(dlg, JW_USER_DRAGDATA, 0x1002, (LPARAM)&key);
    // The same answer is right on both passes: the first loads a, and the second, with an unknown
    // code, leaves it there.
    EXPECT_EQ(GetFinanceDataDialog()->GetStock(), a) << code;
  }
  // a holds no records, so the row that b had must have left the list.
  EXPECT_EQ(Rows(List()), 0);

  CWnd host;
  ASSERT_TRUE(host.CreateEx(0, AfxRegisterWndClass(0), "host", WS_POPUP | WS_VISIBLE, CRect(0, 0, 300, 200), main, 0));
  CDlgFinanceData embedded(&host, CDlgFinanceData::kEmbedded, b);
  ASSERT_TRUE(embedded.Create(CDlgFinanceData::kEmbeddedTemplate, &host));
  embedded.MoveWindow(0, 0, 260, 150);
  CRect list;
  embedded.m_listRecords.GetWindowRect(&list);
  // The list has to follow the MoveWindow above; only sizes are compared, as the rectangle is in
  // screen coordinates.
  EXPECT_EQ(list.Size(), CSize(260, 150)) << "the record list fills the form";
  EXPECT_FALSE(::IsWindowVisible(::GetDlgItem(embedded, CDlgFinanceData::kAdd)));
  EXPECT_EQ(Rows(embedded.m_listRecords), 1);
  EXPECT_EQ(embedded.m_listRecords.GetExtendedStyle() & LVS_EX_FULLROWSELECT, 0u);
  // The windows are destroyed, child before host, while both objects on the stack still exist.
  embedded.DestroyWindow();
  host.DestroyWindow();
}

}  // namespace
