// The rich edit view's find dialog and find next, its say over pastes, and files dropped
// on windows.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "afx/oledata.h"
#include "afxwin.h"
#include "kr/ui_internal.h"
#include "kr/ui_testinput.h"
#include "kr_test_support.h"
#include "shellapi.h"

namespace {

// Gives each test a visible host window and, on request, a rich edit view inside it. The view
// frees itself with its window, so view is a plain pointer that a test must set to null after
// destroying the window; otherwise TearDown would read freed memory.
class FindDropTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(host.CreateEx(0, nullptr, "host", WS_POPUP | WS_VISIBLE, 10, 10, 300, 200, nullptr, nullptr));
  }
  void TearDown() override {
    if (view && view->m_hWnd) view->DestroyWindow();
    host.DestroyWindow();
    CWnd::DeleteTempMap();
  }
  CRichEditView* MakeView(const char* text) {
    view = new CRichEditView;  // a view deletes itself with its window
    EXPECT_TRUE(view->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 300, 200), &host, 1, nullptr));
    view->SetWindowText(text);
    // The caret goes to the start, so the first search downwards begins at offset 0.
    view->GetRichEditCtrl().SetSel(0, 0);
    return view;
  }
  std::string Selected() { return (LPCTSTR)view->GetRichEditCtrl().GetSelText(); }
  long SelStart() {
    long a = 0, b = 0;
    view->GetRichEditCtrl().GetSel(a, b);
    return a;
  }
  CWnd host;
  CRichEditView* view = nullptr;
};

TEST_F(FindDropTest, TheFindDialogSearchesTheViewWhileItStaysOpen) {
  // The words start at offsets 0, 6, 11, 17 and 26, which are the numbers the steps expect.
  MakeView("Alpha beta alpha alphabet ALPHA");
  view->SendMessage(WM_COMMAND, ID_EDIT_FIND);
  CFindReplaceDialog* dlg = view->GetFindDialog();
  ASSERT_NE(dlg, nullptr);
  HWND d = dlg->m_hWnd;
  char title[32] = "";
  ::GetWindowTextA(d, title, sizeof title);
  EXPECT_STREQ(title, "查找");
  EXPECT_EQ(::IsDlgButtonChecked(d, rad2), (UINT)BST_CHECKED) << "down by default";

  // Each step searches on from the selection the step before left, so their order matters. The
  // fourth starts at 17, passes "alphabet" as no whole word and "ALPHA" for its case, then wraps
  // round to 11.
  struct Step {
    const char* what;
    bool wholeWord, matchCase, down;
    long start;  // of the selection after the press
  } steps[] = {
      {"alpha", false, false, true, 0},    // the first, whatever its case
      {"alpha", false, false, true, 11},   // the next one
      {"alpha", false, true, true, 17},    // cased: inside "alphabet"
      {"alpha", true, true, true, 11},     // a whole word, cased: round from the start
      {"ALPHA", false, true, false, 26},   // upwards: round from the end
      {"gamma", false, false, true, 26},   // nowhere: the selection stays
  };
  for (const Step& s : steps) {
    ::SetDlgItemTextA(d, edt1, s.what);
    ::CheckDlgButton(d, chx1, s.wholeWord ? BST_CHECKED : BST_UNCHECKED);
    ::CheckDlgButton(d, chx2, s.matchCase ? BST_CHECKED : BST_UNCHECKED);
    ::CheckDlgButton(d, rad1, s.down ? BST_UNCHECKED : BST_CHECKED);
    ::CheckDlgButton(d, rad2, s.down ? BST_CHECKED : BST_UNCHECKED);
    ::SendMessageA(d, WM_COMMAND, IDOK, (LPARAM)::GetDlgItem(d, IDOK));
    EXPECT_EQ(SelStart(), s.start) << s.what << " whole " << s.wholeWord << " case " << s.matchCase;
  }
  // A search that finds nothing is still remembered as the last one.
  EXPECT_EQ(view->m_strFindLast, "gamma");

  // Find next repeats the last search with its settings, also after the dialog is gone.
  ::SetDlgItemTextA(d, edt1, "beta");
  ::CheckDlgButton(d, chx2, BST_UNCHECKED);
  ::CheckDlgButton(d, rad1, BST_UNCHECKED);
  ::CheckDlgButton(d, rad2, BST_CHECKED);
  ::SendMessageA(d, WM_COMMAND, IDOK, (LPARAM)::GetDlgItem(d, IDOK));
  // The selection was still at 26, so the search wrapped round the end to reach "beta" at 6.
  EXPECT_EQ(Selected(), "beta");
  ::SendMessageA(d, WM_COMMAND, IDCANCEL, 0);
  EXPECT_FALSE(::IsWindow(d));
  EXPECT_EQ(view->GetFindDialog(), nullptr) << "the view heard the dialog go";
  view->GetRichEditCtrl().SetSel(0, 0);
  view->SendMessage(WM_COMMAND, ID_EDIT_REPEAT);
  EXPECT_EQ(SelStart(), 6);

  // Copy and select all.
  view->SendMessage(WM_COMMAND, ID_EDIT_SELECT_ALL);
  EXPECT_EQ(Selected(), "Alpha beta alpha alphabet ALPHA");
  view->GetRichEditCtrl().SetSel(6, 10);
  view->SendMessage(WM_COMMAND, ID_EDIT_COPY);
  ASSERT_TRUE(::OpenClipboard(nullptr));
  // The clipboard keeps ownership of this handle, so it is locked and unlocked but not freed.
  HANDLE h = ::GetClipboardData(CF_TEXT);
  ASSERT_NE(h, nullptr);
  EXPECT_STREQ(static_cast<const char*>(::GlobalLock(h)), "beta");
  ::GlobalUnlock(h);
  ::CloseClipboard();

  // A dialog open when the view goes closes with it.
  view->SendMessage(WM_COMMAND, ID_EDIT_FIND);
  // The null check lets the assertion below stop the test instead of a crash on a missing dialog.
  HWND again = view->GetFindDialog() ? view->GetFindDialog()->m_hWnd : nullptr;
  ASSERT_NE(again, nullptr);
  char first[32] = "";
  ::GetDlgItemTextA(again, edt1, first, sizeof first);
  EXPECT_STREQ(first, "beta") << "the selection is what it offers";
  view->DestroyWindow();
  // The view object went with its window, so TearDown must not see the old pointer.
  view = nullptr;
  EXPECT_FALSE(::IsWindow(again));
}

class CDropWnd : public CWnd {
 public:
  std::vector<std::string> names;
  CPoint at{-1, -1};
  UINT cut = 0;
  std::string cutName;

 protected:
  afx_msg void OnDropFiles(HDROP drop) {
    // The index 0xFFFFFFFF asks for the number of files instead of a name.
    UINT n = ::DragQueryFileA(drop, 0xFFFFFFFF, nullptr, 0);
    for (UINT i = 0; i < n; ++i) {
      // With a null buffer the call returns the length without the terminator. The second call
      // passes size + 1, so its terminator lands on the one std::string already keeps behind its
      // data.
      std::string name(::DragQueryFileA(drop, i, nullptr, 0), '\0');
      ::DragQueryFileA(drop, i, name.data(), (UINT)name.size() + 1);
      names.push_back(name);
    }
    // Five bytes hold four characters and a terminator, so a path starting "/tmp/" is cut to
    // "/tmp" and the call reports 4.
    char small[5];
    cut = ::DragQueryFileA(drop, 0, small, sizeof small);
    cutName = small;
    POINT p{};
    EXPECT_TRUE(::DragQueryPoint(drop, &p));
    at = p;
    EXPECT_EQ(::DragQueryFileA(drop, n, small, sizeof small), 0u) << "past the last name";
    ::DragFinish(drop);
  }
  DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CDropWnd, CWnd)
  ON_WM_DROPFILES()
END_MESSAGE_MAP()

// A view that answers pastes as told and keeps what it was offered.
class CPasteView : public CRichEditView {
 public:
  HRESULT answer = S_OK;
  std::vector<DWORD> asked;
  bool hadText = false;
  HRESULT QueryAcceptData(COleDataObject* data, CLIPFORMAT*, DWORD reco, BOOL, HGLOBAL) override {
    asked.push_back(reco);
    // data is tested first, so a call without a data object records false.
    hadText = data && data->IsDataAvailable(CF_TEXT);
    return answer;
  }
};

TEST_F(FindDropTest, APasteGoesInOnlyWhenTheViewAcceptsTheData) {
  ASSERT_TRUE(::OpenClipboard(host.m_hWnd));
  ::EmptyClipboard();
  // Four bytes take "xyz" and its terminator. The block must be movable for the clipboard, which
  // owns it after SetClipboardData, so the test does not free it.
  HGLOBAL mem = ::GlobalAlloc(GMEM_MOVEABLE, 4);
  std::memcpy(::GlobalLock(mem), "xyz", 4);
  ::GlobalUnlock(mem);
  ::SetClipboardData(CF_TEXT, mem);
  ::CloseClipboard();

  // Only S_OK lets the paste in; a failure code and S_FALSE both keep it out. The caret is at 0,
  // so accepted text lands before "ab".
  struct Case {
    HRESULT answer;
    bool byKey;  // Ctrl+V, else WM_PASTE
    const char* after;
  } cases[] = {
      {S_OK, false, "xyzab"},
      {S_OK, true, "xyzab"},
      {E_NOTIMPL, false, "ab"},
      {S_FALSE, true, "ab"},
  };
  for (const auto& c : cases) {
    // A new view for each case starts with an empty asked list, while the clipboard text stays the
    // same throughout.
    auto* v = new CPasteView;  // a view deletes itself with its window
    view = v;
    ASSERT_TRUE(v->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 300, 200), &host, 1, nullptr));
    v->SetWindowText("ab");
    v->GetRichEditCtrl().SetSel(0, 0);
    v->answer = c.answer;
    if (c.byKey) v->SendMessage(WM_CHAR, 0x16, 0);
    else v->SendMessage(WM_PASTE);
    CString text;
    v->GetWindowText(text);
    EXPECT_STREQ((LPCTSTR)text, c.after) << std::hex << c.answer << (c.byKey ? " key" : " message");
    // Exactly one entry: the view is asked once for each paste, by key as well as by message.
    EXPECT_EQ(v->asked, std::vector<DWORD>{RECO_PASTE});
    EXPECT_TRUE(v->hadText) << "the clipboard is offered";
    v->DestroyWindow();
    view = nullptr;
  }
}

TEST_F(FindDropTest, FilesDroppedReachTheNearestWindowThatTakesThem) {
  CDropWnd target;
  ASSERT_TRUE(target.Create(nullptr, "target", WS_CHILD | WS_VISIBLE, CRect(0, 0, 200, 150), &host, 2));
  CWnd inner;
  // inner lies at (50, 50) within target, so a drop at its own (5, 5) is (55, 55) for target. It
  // never accepts files itself, which sends the drop up to its parent.
  ASSERT_TRUE(inner.Create(nullptr, "inner", WS_CHILD | WS_VISIBLE, CRect(50, 50, 100, 100), &target, 3));
  const std::vector<std::string> files = {"/tmp/资讯一.txt", "/tmp/b.htm"};

  EXPECT_FALSE(kr::ui::testinput::DropFiles(kr::ui::testinput::ClientPoint(inner.m_hWnd, 5, 5), files))
      << "nobody takes files yet";
  target.DragAcceptFiles();
  EXPECT_TRUE(target.GetExStyle() & WS_EX_ACCEPTFILES);
  EXPECT_TRUE(kr::ui::testinput::DropFiles(kr::ui::testinput::ClientPoint(inner.m_hWnd, 5, 5), files));
  // Runs whatever the drop left in the message queue before the results are read.
  kr::ui::PumpPending();
  EXPECT_EQ(target.names, files);
  EXPECT_EQ(target.at, CPoint(55, 55)) << "in the taker's own client coordinates";
  EXPECT_EQ(target.cut, 4u);
  EXPECT_EQ(target.cutName, "/tmp");

  // Withdrawing clears the style bit, and a drop straight on target is then refused too.
  target.DragAcceptFiles(FALSE);
  EXPECT_FALSE(target.GetExStyle() & WS_EX_ACCEPTFILES);
  EXPECT_FALSE(kr::ui::testinput::DropFiles(kr::ui::testinput::ClientPoint(target.m_hWnd, 5, 5), files));
  inner.DestroyWindow();
  target.DestroyWindow();
}

}  // namespace
