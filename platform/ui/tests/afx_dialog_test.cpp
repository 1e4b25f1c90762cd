/*
 * Drives modal and modeless dialogs and a property sheet from templates built in memory, so no
 * resource file is needed. TemplateBuilder lays out the template, DoDataExchange ties members to
 * fields, and the tests type into the fields and press buttons by sending messages. DoModal
 * blocks, so the modal tests queue their steps in a kr::UiScript first, and the queued callback
 * runs against the open window. Message boxes that validation raises take their answers from the
 * same script, so those are queued beforehand as well.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "afxwin.h"
#include "kr/uiscript.h"

namespace {

constexpr int IDC_NAME = 1001;
constexpr int IDC_COUNT = 1002;
constexpr int IDC_PRICE = 1003;

// A plain text field: the window core keeps its text.
const char* FieldClass() {
  // The static initialiser registers the class on the first call alone, because Windows refuses a
  // second registration of the same name.
  static const bool done = [] {
    WNDCLASSA wc{};
    wc.lpfnWndProc = DefWindowProcA;
    wc.lpszClassName = "KrAfxField";
    return RegisterClassA(&wc) != 0;
  }();
  (void)done;
  return "KrAfxField";
}

// An in-memory template: a caption and three fields.
class TemplateBuilder {
 public:
  TemplateBuilder(const char* title, std::vector<int> ids) {
    // The words follow the DLGTEMPLATE layout: style, extended style, item count, then x, y, width
    // and height in dialog units. The count has to match the number of items the loop appends.
    Dword(WS_POPUP | WS_CAPTION | WS_SYSMENU);
    Dword(0);
    m_words.push_back((WORD)ids.size());
    for (short v : {10, 10, 200, 80}) m_words.push_back((WORD)v);
    m_words.push_back(0);  // menu
    m_words.push_back(0);  // class
    Text(title);
    short y = 5;
    for (int id : ids) {
      // Each item has to start on a DWORD boundary. With the title "Order" the header takes
      // 2+2+1+4+1+1+6 = 17 words, so one zero is added and the first item starts at word 18.
      if (m_words.size() % 2) m_words.push_back(0);
      Dword(WS_CHILD | WS_VISIBLE | WS_TABSTOP);
      Dword(0);
      for (short v : {(short)5, y, (short)100, (short)12}) m_words.push_back((WORD)v);
      m_words.push_back((WORD)id);
      Text(FieldClass());
      m_words.push_back(0);  // title
      m_words.push_back(0);  // creation data
      // Fields are 12 units high and 15 apart, so three of them sit at y = 5, 20 and 35.
      y = (short)(y + 15);
    }
  }
  // The pointer leads into m_words, so the builder has to outlive whatever uses the template.
  LPCDLGTEMPLATE Get() const { return reinterpret_cast<LPCDLGTEMPLATE>(m_words.data()); }

 private:
  void Dword(DWORD v) {
    // The low word goes first, as a little-endian DWORD lies in memory.
    m_words.push_back(LOWORD(v));
    m_words.push_back(HIWORD(v));
  }
  void Text(const char* ascii) {
    // The cast through unsigned char stops bytes above 0x7F from being sign-extended. One byte
    // becomes one UTF-16 unit, so this suits ASCII text only.
    for (const char* p = ascii; *p; ++p) m_words.push_back((WORD)(unsigned char)*p);
    m_words.push_back(0);
  }
  std::vector<WORD> m_words;
};

class COrderDlg : public CDialog {
 public:
  CString m_name = "IF2501";
  int m_count = 5;
  double m_price = 3521.4;
  int m_initCalls = 0;

 protected:
  void DoDataExchange(CDataExchange* pDX) override {
    // One list serves both directions, members to controls and back. Each DDV check has to follow
    // the DDX call of its own field, since a failure puts the focus on the control exchanged last.
    DDX_Text(pDX, IDC_NAME, m_name);
    DDV_MaxChars(pDX, m_name, 8);
    DDX_Text(pDX, IDC_COUNT, m_count);
    DDV_MinMaxInt(pDX, m_count, 1, 100);
    DDX_Text(pDX, IDC_PRICE, m_price);
  }
  BOOL OnInitDialog() override {
    ++m_initCalls;
    // The base call copies the members into the controls, so anything that should show at opening
    // must be set before it.
    return CDialog::OnInitDialog();
  }
};

std::string Text(HWND dlg, int id) {
  char buf[64] = {0};
  GetWindowTextA(GetDlgItem(dlg, id), buf, sizeof buf);
  return buf;
}

TEST(AfxDialog, DoModalExchangesDataAndValidationKeepsTheDialogOpen) {
  CWinApp app("DlgApp");
  TemplateBuilder tmpl("Order", {IDC_NAME, IDC_COUNT, IDC_PRICE});
  COrderDlg dlg;
  ASSERT_TRUE(dlg.InitModalIndirect(tmpl.Get()));

  kr::UiScript script;
  kr::UiScript::ClearLog();
  // Filled inside the callback, because the controls are gone once DoModal returns.
  std::vector<std::string> seen;
  script.Dialog([&](HWND h) {
    // The members reached the controls before the dialog showed.
    seen = {Text(h, IDC_NAME), Text(h, IDC_COUNT), Text(h, IDC_PRICE)};
    EXPECT_EQ(CWnd::FromHandlePermanent(h), &dlg);
    SetDlgItemTextA(h, IDC_NAME, "rb2505");
    SetDlgItemTextA(h, IDC_COUNT, "abc");
    SendMessageA(h, WM_COMMAND, IDOK, 0);  // not a number: refused
    EXPECT_TRUE(IsWindowVisible(h));
    SetDlgItemTextA(h, IDC_COUNT, "500");
    SendMessageA(h, WM_COMMAND, IDOK, 0);  // out of range: refused
    EXPECT_TRUE(IsWindowVisible(h));
    // The blanks around the number are accepted and the member becomes 42.
    SetDlgItemTextA(h, IDC_COUNT, " 42 ");
    SetDlgItemTextA(h, IDC_PRICE, "3600.5");
    SendMessageA(h, WM_COMMAND, IDOK, 0);
  });
  // One answer for each refused OK, "abc" and then "500". The third OK raises no box, which is why
  // nothing is pending at the end.
  script.MsgBox(IDOK).MsgBox(IDOK);
  EXPECT_EQ(dlg.DoModal(), IDOK);
  EXPECT_EQ(seen, (std::vector<std::string>{"IF2501", "5", "3521.4"}));
  EXPECT_EQ(dlg.m_initCalls, 1);
  EXPECT_EQ(dlg.m_name, "rb2505");
  EXPECT_EQ(dlg.m_count, 42);
  EXPECT_DOUBLE_EQ(dlg.m_price, 3600.5);
  EXPECT_EQ(dlg.m_hWnd, nullptr);
  EXPECT_EQ(script.Pending(), 0u);
  std::string log;
  for (auto& l : kr::UiScript::LogLines()) log += l + "\n";
  EXPECT_NE(log.find("Please enter an integer."), std::string::npos) << log;
  EXPECT_NE(log.find("Please enter an integer between 1 and 100."), std::string::npos) << log;
}

TEST(AfxDialog, CancelKeepsMembersAndModelessDialogsStay) {
  CWinApp app("DlgApp2");
  TemplateBuilder tmpl("Order", {IDC_NAME, IDC_COUNT, IDC_PRICE});
  {
    COrderDlg dlg;
    dlg.InitModalIndirect(tmpl.Get());
    kr::UiScript script;
    script.Dialog([](HWND h) {
      // 77 lies within 1 to 100, so validation would accept it; the member stays 5 because Cancel
      // skips the exchange.
      SetDlgItemTextA(h, IDC_COUNT, "77");
      SendMessageA(h, WM_COMMAND, IDCANCEL, 0);
    });
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_EQ(dlg.m_count, 5);
  }
  {
    // Too long a name: refused with its message, the focus back on the field.
    COrderDlg dlg;
    ASSERT_TRUE(dlg.CreateIndirect(tmpl.Get()));
    ASSERT_NE(dlg.m_hWnd, nullptr);
    EXPECT_EQ(dlg.m_initCalls, 1);
    EXPECT_EQ(Text(dlg.m_hWnd, IDC_COUNT), "5");
    kr::UiScript script;
    kr::UiScript::ClearLog();
    script.MsgBox(IDOK);
    // 13 characters against the limit of 8.
    dlg.SetDlgItemText(IDC_NAME, "much-too-long");
    EXPECT_FALSE(dlg.UpdateData(TRUE));
    ASSERT_EQ(kr::UiScript::LogLines().size(), 1u);
    EXPECT_NE(kr::UiScript::LogLines()[0].find("Please enter no more than 8 characters."), std::string::npos);
    EXPECT_EQ(::GetFocus(), ::GetDlgItem(dlg.m_hWnd, IDC_NAME)) << "the refused field has the focus";
    dlg.DestroyWindow();
    EXPECT_EQ(dlg.m_hWnd, nullptr);
  }
}

TEST(AfxDialog, APopUpOpensCentredOnItsOwnerUnlessItPlacesItself) {
  CWinApp app("DlgApp3");
  TemplateBuilder tmpl("Order", {IDC_NAME});
  CWnd owner;
  ASSERT_TRUE(owner.CreateEx(0, AfxRegisterWndClass(0), "owner", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 200, 100, 800, 600,
                             nullptr, nullptr));
  struct Placed : COrderDlg {
    bool place = false;
    BOOL OnInitDialog() override {
      // SWP_NOSIZE makes the two zero sizes ignored, so only the position changes.
      if (place) SetWindowPos(nullptr, 5, 7, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
      return COrderDlg::OnInitDialog();
    }
  };
  CRect o;
  owner.GetWindowRect(&o);
  for (bool place : {false, true}) {
    Placed dlg;
    dlg.place = place;
    ASSERT_TRUE(dlg.CreateIndirect(tmpl.Get(), &owner));
    CRect r;
    dlg.GetWindowRect(&r);
    if (place) {
      EXPECT_EQ(r.TopLeft(), CPoint(5, 7)) << "where its initialisation put it";
    } else {
      // One pixel of slack covers the rounding when an odd difference in size is halved.
      EXPECT_LE(std::abs(r.CenterPoint().x - o.CenterPoint().x), 1);
      EXPECT_LE(std::abs(r.CenterPoint().y - o.CenterPoint().y), 1);
    }
    dlg.DestroyWindow();
  }
  owner.DestroyWindow();
}

// Pages from in-memory templates; the second validates a count.
class CCountPage : public CPropertyPage {
 public:
  int m_count = 3;
  int m_activations = 0;
  int m_applied = 0;
  BOOL OnSetActive() override {
    ++m_activations;
    return CPropertyPage::OnSetActive();
  }
  BOOL OnApply() override {
    ++m_applied;
    return CPropertyPage::OnApply();
  }

 protected:
  void DoDataExchange(CDataExchange* pDX) override {
    DDX_Text(pDX, IDC_COUNT, m_count);
    DDV_MinMaxInt(pDX, m_count, 1, 9);
  }
};

TEST(AfxDialog, PropertySheetSwitchesPagesAndValidatesOnLeaving) {
  CWinApp app("SheetApp");
  TemplateBuilder first("General", {IDC_NAME, IDC_COUNT});
  TemplateBuilder second("Count", {IDC_COUNT});
  CCountPage general, count;
  // The page keeps a pointer into the builder's words, so first and second must live until DoModal
  // has returned.
  general.m_lpDialogTemplate = first.Get();
  count.m_lpDialogTemplate = second.Get();
  CPropertySheet sheet("Options");
  sheet.AddPage(&general);
  sheet.AddPage(&count);
  EXPECT_EQ(sheet.GetPageCount(), 2);

  kr::UiScript script;
  kr::UiScript::ClearLog();
  script.Dialog([&](HWND h) {
    EXPECT_EQ(CWnd::FromHandlePermanent(h), &sheet);
    EXPECT_EQ(sheet.GetActivePage(), &general);
    // An ASSERT in here leaves only the callback; the test body goes on after DoModal.
    ASSERT_NE(general.m_hWnd, nullptr);
    EXPECT_EQ(::GetParent(general.m_hWnd), h) << "pages are children of the sheet";
    EXPECT_EQ(count.m_hWnd, nullptr) << "a page is created when first shown";
    ASSERT_TRUE(sheet.SetActivePage(1));
    EXPECT_FALSE(general.IsWindowVisible());
    EXPECT_TRUE(count.IsWindowVisible());
    EXPECT_EQ(Text(count.m_hWnd, IDC_COUNT), "3");
    // An out-of-range count keeps the page: neither switching nor OK leaves it.
    count.SetDlgItemText(IDC_COUNT, "12");
    EXPECT_FALSE(sheet.SetActivePage(0));
    EXPECT_EQ(sheet.GetActiveIndex(), 1);
    ::SendMessageA(h, WM_COMMAND, IDOK, 0);
    EXPECT_TRUE(IsWindowVisible(h));
    count.SetDlgItemText(IDC_COUNT, "4");
    EXPECT_TRUE(sheet.SetActivePage(0));
    EXPECT_TRUE(sheet.SetActivePage(1));
    ::SendMessageA(h, WM_COMMAND, IDOK, 0);
  });
  // One box for the refused page switch and one for the refused OK, both over the value 12.
  script.MsgBox(IDOK).MsgBox(IDOK);
  EXPECT_EQ(sheet.DoModal(), IDOK);
  EXPECT_EQ(count.m_count, 4);
  // Pages count activations at opening and at each accepted switch: general at opening and on the
  // return to 0, count on the two moves to 1. The refused switch adds none.
  EXPECT_EQ(count.m_activations, 2);
  EXPECT_EQ(general.m_activations, 2);
  // The refused OK never gets as far as OnApply; the accepted one applies both pages, not just the
  // active one.
  EXPECT_EQ(count.m_applied, 1);
  EXPECT_EQ(general.m_applied, 1);
  EXPECT_EQ(general.m_hWnd, nullptr);
  EXPECT_EQ(script.Pending(), 0u);
}

}  // namespace
