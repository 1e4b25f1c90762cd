// The formula property dialogs on their own: the disabled periods with their default, and
// the compile-error list.
#include <gtest/gtest.h>

#include <string>

#include "app/ModuleState.h"
#include <evalcore/expression.h>

#include <MarketRecords.h>
#include <SysbenchMessages.h>

#include <cstring>
#include <map>

#include "dialogs/BaseListCtrl.h"
#include "dialogs/DlgError.h"
#include "dialogs/DlgStockList.h"
#include "dialogs/InputPassPwD.h"
#include "dialogs/DlgEstopPeriod.h"
#include "dialogs/dialogs_res.h"
#include "kr/test/pump.h"
#include "kr/uiscript.h"

using namespace formulary;

namespace {
// Exercises the property dialogs, the password prompt, the stock list and the list control one at
// a time. The fixture loads Formulary.dll and switches MFC to its module state, so that templates
// and images are found in that library, then restores the old state. Modeless dialogs are driven
// directly by SendMessage, while message boxes and the modal prompt need a UiScript queued
// beforehand. For the host and the list's parent, small window procedures answer or record the
// messages.
class Dialogs : public ::testing::Test {
 protected:
  void SetUp() override {
    // Static, so the library is loaded once and stays loaded for the later tests.
    static HMODULE library = LoadLibraryA("Formulary.dll");
    ASSERT_NE(library, nullptr);
    m_prev = AfxSetModuleState(LibraryModuleState());
  }
  void TearDown() override { AfxSetModuleState(m_prev); }
  AFX_MODULE_STATE* m_prev = nullptr;
};

// An empty result means that no default is selected.
std::string DefaultText(CDlgEstopPeriod& d) {
  auto* list = static_cast<CComboBox*>(d.GetDlgItem(IDC_ESTOP_DEFAULT));
  CString text;
  if (list->GetCurSel() >= 0) list->GetLBText(list->GetCurSel(), text);
  return (LPCTSTR)text;
}
}  // namespace

TEST_F(Dialogs, TickingTheDefaultPeriodDropsItAndOkAsksForAnother) {
  CDlgEstopPeriod dialog;
  ASSERT_TRUE(dialog.Create(IDD_ESTOP_PERIOD, nullptr));
  dialog.ShowWindow(SW_SHOW);
  EXPECT_EQ(DefaultText(dialog), "日线");
  EXPECT_EQ(dialog.GetDefaultPeriod(), 0x040);
  // 1分钟线 ticked: gone from the list, the day stays the default.
  dialog.CheckDlgButton(1453, BST_CHECKED);
  // CheckDlgButton changes the tick without notifying, so the click is sent by hand for the dialog
  // to update its flags and list.
  dialog.SendMessage(WM_COMMAND, MAKEWPARAM(1453, BN_CLICKED), 0);
  // The flag's bit is the box id minus 1452: 1453 gives bit 1, 0x002, and 1458 gives bit 6, 0x040.
  // Both together make the 0x042 below.
  EXPECT_EQ(dialog.GetDisabledPeriods(), 0x002);
  auto* list = static_cast<CComboBox*>(dialog.GetDlgItem(IDC_ESTOP_DEFAULT));
  EXPECT_EQ(list->FindStringExact(-1, "1分钟线"), CB_ERR);
  EXPECT_NE(list->FindStringExact(-1, "15分钟线"), CB_ERR);
  EXPECT_EQ(DefaultText(dialog), "日线");
  // 日线 ticked: the default is lost, OK asks and the dialog stays.
  dialog.CheckDlgButton(1458, BST_CHECKED);
  dialog.SendMessage(WM_COMMAND, MAKEWPARAM(1458, BN_CLICKED), 0);
  EXPECT_EQ(DefaultText(dialog), "");
  EXPECT_EQ(dialog.GetDisabledPeriods(), 0x042);
  {
    kr::UiScript script;
    // Queued before OK is sent, because the box would otherwise hold up SendMessage.
    script.MsgBox(IDOK);
    kr::UiScript::ClearLog();
    dialog.SendMessage(WM_COMMAND, IDOK, 0);
    bool asked = false;
    for (const std::string& line : kr::UiScript::LogLines()) asked |= line.find("请选择默认周期，谢谢！") != std::string::npos;
    EXPECT_TRUE(asked);
  }
  EXPECT_TRUE(dialog.IsWindowVisible());
  list->SetCurSel(list->FindStringExact(-1, "周线"));
  // The default is read from the box's selection, so no notification is needed after SetCurSel.
  EXPECT_EQ(dialog.GetDefaultPeriod(), 0x080);
  dialog.SendMessage(WM_COMMAND, IDOK, 0);
  // OK only hides this modeless dialog. Its window still exists, which is why Reset and the tick
  // check can follow.
  EXPECT_FALSE(dialog.IsWindowVisible());
  // Reset clears the flags and puts the day back as default; the boxes keep their ticks.
  dialog.Reset();
  EXPECT_EQ(dialog.m_bCheck[6], FALSE);
  EXPECT_EQ(dialog.IsDlgButtonChecked(1458), BST_CHECKED);
  dialog.DestroyWindow();
}

TEST_F(Dialogs, CompileErrorsAddLinesAndOnlyTheFirstSelectsItsRange) {
  CWnd parent;
  parent.Attach(::CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, 400, 300, nullptr, nullptr, nullptr, nullptr));
  CEdit text;
  text.Create(WS_CHILD | ES_MULTILINE, CRect(0, 0, 300, 100), &parent, 1200);
  // The first line has 11 characters and its break 2, so the second starts at offset 13 and the
  // range 15 to 17 of the second error lies within it.
  text.SetWindowText("A:=MA(C,5);\r\nB:=XX(C);");
  {
    CDlgError errors(&parent, &text);
    ASSERT_NE(errors.GetSafeHwnd(), nullptr);
    // While it lives, the dialog is registered as the current window of CExpression. The block
    // ends its life, and the check after the block expects the registration to be gone.
    EXPECT_EQ(CExpression::GetCurWnd(), errors.GetSafeHwnd());
    // The arguments are the error number, the start and end of the range, and the text.
    nodErrorInfo first(3, 2, 4, "bad\r\nthing");
    nodErrorInfo second(5, 15, 17, "other");
    // SendMessage returns only after handling, so passing the address of a local is fine here; a
    // posted message would outlive it.
    errors.SendMessage(WM_USER + 101, 0, reinterpret_cast<LPARAM>(&first));
    errors.SendMessage(WM_USER + 101, 0, reinterpret_cast<LPARAM>(&second));
    ASSERT_EQ(errors.m_wndList.GetItemCount(), 2);
    const CString line = errors.m_wndList.GetItemText(0, 0);
    // The line break inside the text is dropped, so "bad\r\nthing" reads "badthing" in its single
    // row.
    EXPECT_EQ(line.Find("错误号:3;错误信息:badthing ("), 0) << (LPCTSTR)line;
    EXPECT_NE(line.Find("错误行列:2-4"), -1);
    int from = -1, to = -1;
    text.GetSel(from, to);
    EXPECT_EQ(from, 2);  // the second error did not move it
    EXPECT_EQ(to, 4);
    LVITEM item{};
    item.mask = LVIF_IMAGE;
    item.iItem = 0;
    errors.m_wndList.GetItem(&item);
    EXPECT_EQ(item.iImage, 0);
    errors.Clear();
    // A null pointer in place of an error reports success: one row with the passed text and image
    // 1, where errors have image 0.
    errors.SendMessage(WM_USER + 101, 0, 0);
    ASSERT_EQ(errors.m_wndList.GetItemCount(), 1);
    EXPECT_EQ(errors.m_wndList.GetItemText(0, 0), CString("公式编译（测试）通过!"));
    errors.m_wndList.GetItem(&item);
    EXPECT_EQ(item.iImage, 1);
  }
  EXPECT_EQ(CExpression::GetCurWnd(), nullptr);
  text.DestroyWindow();
  parent.DestroyWindow();
}

TEST_F(Dialogs, ThePromptRefusesAndStaysOpenUntilTheEntryFits) {
  CExpression formula;
  formula.SetPWD("Key1");
  // In password mode a filled confirm is what the entry must equal, case included. With confirm
  // empty the formula's password decides, and without a formula even "Key1" is refused.
  struct Case {
    const char* what;
    BYTE mode;
    const char* confirm;
    bool withFormula;
    const char* entry;
    const char* refusal;  // null: accepted
  } cases[] = {
      {"an empty name", CInputPassPwD::kModeName, "", false, "", " 名称不能为空，请重新输入... "},
      {"a name", CInputPassPwD::kModeName, "", false, "组", nullptr},
      {"a confirmation differing in case", CInputPassPwD::kModePassword, "Key1", false, "key1",
       " 确认密码输入错误，请重新输入... "},
      {"the confirmation", CInputPassPwD::kModePassword, "Key1", false, "Key1", nullptr},
      {"a wrong password", CInputPassPwD::kModePassword, "", true, "Key2", " 密码输入不对，请重新输入... "},
      {"no formula to check against", CInputPassPwD::kModePassword, "", false, "Key1", " 密码输入不对，请重新输入... "},
      {"the formula's password", CInputPassPwD::kModePassword, "", true, "Key1", nullptr},
  };
  for (const Case& c : cases) {
    CInputPassPwD prompt(nullptr, "caption", "prompt", c.mode);
    prompt.m_strConfirm = c.confirm;
    if (c.withFormula) prompt.m_pExpression = &formula;
    bool stayed = false;
    // A new script for each row, so no queued step carries over to the next prompt.
    kr::UiScript script;
    script.Dialog([&](HWND dialog) {
      ::SetDlgItemTextA(dialog, IDC_INPUT_TEXT, c.entry);
      ::SendMessageA(dialog, WM_COMMAND, IDOK, 0);
      // An accepted OK may have hidden or already destroyed the window; either counts as not
      // stayed.
      stayed = ::IsWindow(dialog) && ::IsWindowVisible(dialog);
    });
    if (c.refusal) script.MsgBox(IDOK);
    kr::UiScript::ClearLog();
    const INT_PTR result = prompt.DoModal();
    EXPECT_EQ(result, c.refusal ? IDCANCEL : IDOK) << c.what;
    EXPECT_EQ(stayed, c.refusal != nullptr) << c.what;
    bool said = false;
    // The null test comes first because accepted rows have no refusal text to search for.
    for (const std::string& line : kr::UiScript::LogLines()) said |= c.refusal && line.find(c.refusal) != std::string::npos;
    EXPECT_EQ(said, c.refusal != nullptr) << c.what;
    if (!c.refusal) { EXPECT_EQ(prompt.m_strText, CString(c.entry)) << c.what; }
  }
}

namespace {
// Keyed by code. The values point to locals of the stock list test, so they are valid only while
// it runs.
std::map<std::string, StockUserInfo*> g_stocks;
int g_keyboardAsks = 0;
// Plays the host: code 19 returns the stock for a code, or 0 if unknown, and code 23 is counted
// and answered with 1.
LRESULT CALLBACK StockHost(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == JW_USER_COMPILEDATA && wParam == 19) {
    auto it = g_stocks.find((LPCTSTR)reinterpret_cast<const CodeInfo*>(lParam)->GetCode());
    return it == g_stocks.end() ? 0 : reinterpret_cast<LRESULT>(it->second);
  }
  if (message == JW_USER_COMPILEDATA && wParam == 23) return ++g_keyboardAsks, 1;
  return ::DefWindowProcA(hwnd, message, wParam, lParam);
}
StockUserInfo MakeStock(const char* code, const char* name) {
  StockUserInfo s;
  // Copies exactly six bytes without a terminator, so the code must have at least six characters.
  std::memcpy(s.m_stockCode.m_code, code, 6);
  std::strncpy(s.m_stockName, name, sizeof s.m_stockName);
  return s;
}
}  // namespace

TEST_F(Dialogs, StockListAddsThroughTheHostRefusesRepeatsAndKeepsTheFixedStock) {
  WNDCLASSA wc{};
  wc.lpfnWndProc = StockHost;
  wc.lpszClassName = "FormulaStockHost";
  ::RegisterClassA(&wc);
  HWND host = ::CreateWindowExA(0, "FormulaStockHost", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  g_hHostWnd = host;
  StockUserInfo fixed = MakeStock("600000", "浦发银行"), chosen = MakeStock("000001", "平安银行"),
                other = MakeStock("000002", "万科A");
  g_stocks = {{"600000", &fixed}, {"000001", &chosen}, {"000002", &other}};
  g_keyboardAsks = 0;
  CArray<StockUserInfo*, StockUserInfo*> start;
  start.Add(&chosen);
  // Builds a dropped record with the code at offset 262, that is 260 plus the two-byte market
  // word. The market stays 0, which is enough because the host here looks up by code alone.
  auto dropCode = [](CDlgStockList& d, const char* code) {
    std::vector<BYTE> record(300, 0);
    std::memcpy(record.data() + 260 + 2, code, 6);  // the code after the market word
    return d.SendMessage(JW_USER_DRAGDATA, 0, reinterpret_cast<LPARAM>(record.data()));
  };
  {
    CDlgStockList d;
    // Set before Create, so the rows are there once the window exists: the fixed stock in row 0,
    // then the chosen ones.
    d.SetStocks(&fixed, &start);
    ASSERT_TRUE(d.Create(IDD_STOCK_LIST, nullptr));
    ASSERT_EQ(d.m_wndList.GetItemCount(), 2);
    EXPECT_EQ(d.m_wndList.GetItemText(0, 0), CString("浦发银行"));
    d.SendMessage(WM_COMMAND, IDC_STOCK_ADD, 0);
    EXPECT_EQ(g_keyboardAsks, 1);  // 加入 opens the finder
    kr::UiScript script;
    // Three boxes are expected: two for the repeated codes and one for the attempt to remove the
    // fixed stock.
    script.MsgBox(IDOK).MsgBox(IDOK).MsgBox(IDOK);
    kr::UiScript::ClearLog();
    EXPECT_EQ(dropCode(d, "600000"), 0);  // the fixed one
    EXPECT_EQ(dropCode(d, "000001"), 0);  // already chosen
    // 0 only says that the host knew the code; the refused repeats return it too. The row count
    // shows what was added: 2 before, 3 after.
    EXPECT_EQ(dropCode(d, "000002"), 0);
    EXPECT_EQ(dropCode(d, "999999"), -1);  // the host knows none
    EXPECT_EQ(d.m_wndList.GetItemCount(), 3);
    d.m_wndList.SetItemState(0, LVIS_SELECTED, LVIS_SELECTED);
    d.SendMessage(WM_COMMAND, IDC_STOCK_REMOVE, 0);
    EXPECT_EQ(d.m_wndList.GetItemCount(), 3);
    int repeats = 0, fixedRefusals = 0;
    for (const std::string& line : kr::UiScript::LogLines()) {
      repeats += line.find("重复加入") != std::string::npos;
      fixedRefusals += line.find("固定股票，不能删除!") != std::string::npos;
    }
    EXPECT_EQ(repeats, 2);
    EXPECT_EQ(fixedRefusals, 1);
    CArray<StockUserInfo*, StockUserInfo*> out;
    d.GetStocks(&out);
    // The fixed stock is left out, so three rows give two stocks, the new one last.
    ASSERT_EQ(out.GetSize(), 2);
    EXPECT_EQ(out[1], &other);
    d.DestroyWindow();
  }
  {
    CDlgStockList d;  // no fixed stock: row 0 is the first chosen
    // The list passed in was not changed by the first dialog: it still holds one stock, so a
    // single removal empties the list.
    d.SetStocks(nullptr, &start);
    ASSERT_TRUE(d.Create(IDD_STOCK_LIST, nullptr));
    d.m_wndList.SetItemState(0, LVIS_SELECTED, LVIS_SELECTED);
    d.SendMessage(WM_COMMAND, IDC_STOCK_REMOVE, 0);
    EXPECT_EQ(d.m_wndList.GetItemCount(), 0);
    EXPECT_EQ(d.m_ayStocks.GetSize(), 0);
    d.DestroyWindow();
  }
  g_hHostWnd = nullptr;
  ::DestroyWindow(host);
}

namespace {
LPARAM g_doubleClicked = 0;
LRESULT CALLBACK ListParent(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  // Keeps the LPARAM the list sends to its parent on a double click.
  if (message == WM_USER + 101) g_doubleClicked = lParam;
  return ::DefWindowProcA(hwnd, message, wParam, lParam);
}
}  // namespace

TEST_F(Dialogs, TheListTakesItsImagesAndHandsADoubleClickedRowToItsParent) {
  WNDCLASSA wc{};
  wc.lpfnWndProc = ListParent;
  wc.lpszClassName = "FormulaListParent";
  ::RegisterClassA(&wc);
  HWND parent = ::CreateWindowExA(0, "FormulaListParent", "", WS_POPUP, 0, 0, 300, 200, nullptr, nullptr, nullptr, nullptr);
  CBaseListCtrl list;
  ASSERT_TRUE(list.Create(WS_CHILD | WS_VISIBLE | LVS_REPORT, CRect(0, 0, 300, 200), CWnd::FromHandle(parent), 1309));
  CImageList* images = list.GetImageList(LVSIL_SMALL);
  ASSERT_NE(images, nullptr);
  // The control loads its images and sets full-row selection while being created, so both can be
  // checked right after Create.
  EXPECT_EQ(images->GetImageCount(), 12);
  EXPECT_TRUE(list.GetExtendedStyle() & LVS_EX_FULLROWSELECT);
  list.InsertColumn(0, "", LVCFMT_LEFT, 200);
  list.InsertItem(0, "MA", 8);
  // A value unlike the row index 0, so the result shows that the item data is sent and not the row
  // number.
  list.SetItemData(0, 77);
  g_doubleClicked = 0;
  list.SendMessage(WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(5, 5));
  EXPECT_EQ(g_doubleClicked, 0);  // no row marked yet
  // The handler goes by the selection mark and not by the click position: the same click sends
  // nothing before this line and 77 after it.
  list.SetSelectionMark(0);
  list.SendMessage(WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(5, 5));
  EXPECT_EQ(g_doubleClicked, 77);
  list.DestroyWindow();
  ::DestroyWindow(parent);
}
