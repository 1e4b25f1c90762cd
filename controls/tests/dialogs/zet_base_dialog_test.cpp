// The skinned dialog base: its keyboard filter, help key, own modal loop, pseudo-modal
// show, self-deleting modeless dialogs and shaded push buttons.
#include <gtest/gtest.h>

#include <afxwin.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <vector>
#include <string>
#include <thread>

#include "KqFilePath.h"
#include "WidgetryMessages.h"
#include "GlobalData.h"
#include "KqTools.h"
#include "ZetBaseDialog.h"
#include "ZetEdit.h"
#include "ZetFileDialogBase.h"
#include "ZetShadeButton.h"
#include "dialogs/help_key.h"
#include "../host/host_res.h"
#include "kr/ui_testinput.h"
#include "kr/test/child_test.h"
#include "kr_test_support.h"
#include "kr/uiscript.h"

namespace {

namespace ti = kr::ui::testinput;

// Takes each waiting message, WM_QUIT included, and returns once the queue is empty. Messages
// posted by handlers meanwhile are dispatched too, so a modal loop started by a posted request
// runs to its end inside this call.
void Drain() {
  MSG m;
  while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&m);
    DispatchMessageA(&m);
  }
}

// Tells the test when the object is gone.
class Probe : public CZetBaseDialog {
 public:
  // The flag is optional, but when given it must outlive the object, because the destructor writes
  // to it.
  explicit Probe(bool* gone = nullptr, UINT id = IDD_HOST_SKINNED) : CZetBaseDialog(id, nullptr), m_gone(gone) {}
  ~Probe() override {
    if (m_gone) *m_gone = true;
  }
  using CZetBaseDialog::RunModalLoop;
  bool* m_gone;
};

// The dialog fills the string whose address travels in lParam and answers with that same address,
// so the equality shows that the request was handled.
CString HelpKeyOf(CZetBaseDialog& d) {
  CString key;
  LRESULT r = d.SendMessage(ZET_OPEN_DATA_TIP_MSG, 0, (LPARAM)&key);
  EXPECT_EQ(r, (LRESULT)&key);
  return key;
}

TEST(ZetBaseDialog, F1IsEatenUnlessShiftIsHeldAndHelpRequestsAreSwallowed) {
  Probe d;
  ASSERT_TRUE(d.Create(IDD_HOST_SKINNED));
  // Built by hand and given straight to the filter, so the Shift state has to come from the
  // simulated keyboard.
  MSG f1{d.m_hWnd, 0x004D, 0, 0, 0, {}};
  EXPECT_TRUE(d.PreTranslateMessage(&f1));
  ti::KeyDown(VK_SHIFT);
  EXPECT_FALSE(d.PreTranslateMessage(&f1)) << "Shift+F1 goes on to the framework";
  ti::KeyUp(VK_SHIFT);
  HELPINFO info{sizeof info};
  EXPECT_EQ(d.SendMessage(WM_HELP, 0, (LPARAM)&info), TRUE);
  d.DestroyWindow();
}

TEST(ZetBaseDialog, HelpKeyIsProgramAndTemplateIdAndIsLookedUpInBrackets) {
  const CString program = kr::widgetry::ProgramFileName();
  ASSERT_FALSE(program.IsEmpty());
  EXPECT_EQ(program.FindOneOf("\\/"), -1);

  Probe numbered;
  ASSERT_TRUE(numbered.Create(IDD_HOST_SKINNED));
  // The number is the template's id, IDD_HOST_SKINNED being 1020. A template named by a string has
  // no number, and 0 takes its place.
  EXPECT_STREQ(HelpKeyOf(numbered), program + "-1020");

  CZetBaseDialog named("HOST_NAMED", nullptr);
  ASSERT_TRUE(named.Create("HOST_NAMED"));
  EXPECT_STREQ(HelpKeyOf(named), program + "-0");

  // No string to fill: 0.
  EXPECT_EQ(numbered.SendMessage(ZET_OPEN_DATA_TIP_MSG, 0, 0), 0);

  // Through the file layer: the settings folder is named the way the programs name it.
  CString text = "[" + program + "-1019]\r\n别的\r\n[" + program + "-1020]\r\n设置的说明\r\n";
  // Share mode 0 keeps the file closed to other opens until CloseHandle, so the handle must be
  // closed before the help text is looked up.
  HANDLE f = CreateFileA(CKqFilePath::GetPath(4) + "HelpID.cfg", GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                         FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(f, INVALID_HANDLE_VALUE);
  DWORD wrote = 0;
  WriteFile(f, (LPCTSTR)text, text.GetLength(), &wrote, nullptr);
  CloseHandle(f);
  // Position 0 means the text starts right after its own bracket line, without anything from the
  // -1019 section before it.
  EXPECT_EQ(kr::widgetry::HelpTextOf(program + "-1020").Find("设置的说明"), 0);
  // No section carries -1, so a standard text comes back. Left(4) takes four bytes, which are two
  // double-byte characters.
  EXPECT_STREQ(kr::widgetry::HelpTextOf(program + "-1").Left(4), "这是");
  numbered.DestroyWindow();
  named.DestroyWindow();
}

TEST(ZetBaseDialog, AnotherThreadOfThisProcessGetsTheKeyToo) {
  Probe d;
  ASSERT_TRUE(d.Create(IDD_HOST_SKINNED));
  CString key = "untouched";
  std::atomic<bool> done{false};
  LRESULT r = -1;
  std::thread t([&] {
    r = SendMessageA(d.m_hWnd, ZET_OPEN_DATA_TIP_MSG, 0, (LPARAM)&key);
    done = true;
  });
  // A message sent from another thread is delivered only while this thread looks at its queue.
  // Peeking does that even with PM_NOREMOVE; joining without this loop would leave both threads
  // waiting for each other.
  MSG m;
  while (!done) PeekMessageA(&m, nullptr, 0, 0, PM_NOREMOVE);
  t.join();
  EXPECT_EQ(r, (LRESULT)&key);
  EXPECT_STREQ(key, kr::widgetry::HelpKey(IDD_HOST_SKINNED));
  d.DestroyWindow();
}

// The child half of the next test: a skinned dialog in a process of its own, until the
// parent hides it.
TEST(ZetBaseDialogChild, DISABLED_HoldsADialog) {
  // The DISABLED_ prefix keeps GoogleTest from running this in a normal run, where it would sit
  // out its whole time limit.
  Probe d;
  ASSERT_TRUE(d.Create(IDD_HOST_SKINNED));
  d.SetWindowText("zet-base-dialog-remote");
  // Shown, so that the loop below runs until the parent hides it.
  d.CWnd::ShowWindow(SW_SHOW);
  ASSERT_TRUE(d.IsWindowVisible());
  printf("ready\n");
  // The parent waits for this word before it searches for the window, so it is printed after the
  // title is set, and flushed because output to a pipe is buffered.
  fflush(stdout);
  MSG m;
  // Ends when the window is gone, is hidden, or 20 seconds have passed, so a child whose parent
  // died does not stay behind. Peeking also delivers the messages the parent sends.
  for (auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
       ::IsWindow(d.m_hWnd) && d.IsWindowVisible() && std::chrono::steady_clock::now() < end;) {
    if (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE))
      DispatchMessageA(&m);
    else
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  printf("alive\n");
  fflush(stdout);
}

TEST(ZetBaseDialog, AnotherProcessAskingForTheKeyGetsNothingWritten) {
  kr::test::ChildTest child("ZetBaseDialogChild.DISABLED_HoldsADialog");
  ASSERT_TRUE(child.Started());
  ASSERT_FALSE(child.WaitFor("ready").empty());
  HWND remote = FindWindowA(nullptr, "zet-base-dialog-remote");
  ASSERT_NE(remote, nullptr);
  // The address means nothing over there: the dialog must neither write through it nor
  // answer it as if it had.
  EXPECT_EQ(SendMessageA(remote, ZET_OPEN_DATA_TIP_MSG, 0, 0x1234), 0);
  // Hiding it ends the child's loop.
  ShowWindow(remote, SW_HIDE);
  // The child prints "alive" only after its loop has ended, so the window must be hidden before
  // the rest of the output is read.
  std::string rest = child.Rest();
  child.Close();
  EXPECT_NE(rest.find("alive"), std::string::npos) << "the other process survived the request";
}

// Records the commands the dialog's accelerators produce.
class KeyProbe : public Probe {
 public:
  std::vector<UINT> commands;

 protected:
  // Notes the low word, which is the command id, before the base class sees it, so a command is
  // recorded whether or not anything handles it.
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override {
    commands.push_back(LOWORD(wParam));
    return Probe::OnCommand(wParam, lParam);
  }
};

TEST(ZetBaseDialog, ProgramIconWithAnApplicationAndTheDialogsOwnAccelerators) {
  {
    Probe bare;
    ASSERT_TRUE(bare.Create(IDD_HOST_SKINNED));
    EXPECT_EQ(bare.SendMessage(WM_GETICON, ICON_BIG), 0) << "no application object, no icon";
    bare.DestroyWindow();
  }
  // Constructing a CWinApp makes it the module's application object, so the check without one has
  // to come first, and the dialog with the icon is created afterwards.
  CWinApp app("widgetry-test");
  KeyProbe d;
  ASSERT_TRUE(d.Create(IDD_HOST_SKINNED));
  LRESULT big = d.SendMessage(WM_GETICON, ICON_BIG), small = d.SendMessage(WM_GETICON, ICON_SMALL);
  EXPECT_NE(big, 0);
  EXPECT_EQ(big, small) << "icon 128 of the host is both icons";

  MSG ctrlK{d.m_hWnd, WM_KEYDOWN, 'K', 0, 0, {}};
  // The message itself carries no modifier state; accelerator translation reads it from the
  // keyboard, so Control must be down while the filter runs.
  ti::KeyDown(VK_CONTROL);
  d.PreTranslateMessage(&ctrlK);
  EXPECT_TRUE(d.commands.empty()) << "without a table the key is no command";
  d.m_hAccel = ::LoadAcceleratorsA(AfxFindResourceHandle(MAKEINTRESOURCE(IDR_HOST_DIALOG_KEYS), RT_ACCELERATOR),
                                   MAKEINTRESOURCE(IDR_HOST_DIALOG_KEYS));
  ASSERT_NE(d.m_hAccel, nullptr);
  EXPECT_TRUE(d.PreTranslateMessage(&ctrlK));
  ti::KeyUp(VK_CONTROL);
  MSG plainK{d.m_hWnd, WM_KEYDOWN, 'K', 0, 0, {}};
  d.PreTranslateMessage(&plainK);
  // Of the three K messages only the second one, with the table loaded and Control held, has left
  // a command.
  EXPECT_EQ(d.commands, std::vector<UINT>{ID_HOST_DIALOG_KEY});
  d.DestroyWindow();
}

TEST(ZetBaseDialog, DoModalRunsTheOwnLoopWithTheParentDisabled) {
  CWnd parent;
  ASSERT_TRUE(parent.CreateEx(0, nullptr, "owner", WS_POPUP | WS_VISIBLE, 0, 0, 300, 200, nullptr, nullptr));
  Probe d(nullptr);
  // Probe hands the base a null parent, so the owner is set through the member, and this must
  // happen before DoModal.
  d.m_pParentWnd = &parent;
  kr::UiScript script;
  BOOL parentEnabled = TRUE, visible = FALSE;
  DWORD flags = 0;
  // DoModal does not return while the dialog is up, so the state inside the loop is copied out
  // here and checked afterwards. The command sent last is what ends the loop.
  script.Dialog([&](HWND h) {
    parentEnabled = parent.IsWindowEnabled();
    visible = IsWindowVisible(h);
    flags = d.m_nFlags & (WF_MODALLOOP | WF_CONTINUEMODAL);
    d.SendMessage(WM_COMMAND, IDOK);
  });
  EXPECT_EQ(d.DoModal(), IDOK);
  EXPECT_FALSE(parentEnabled);
  EXPECT_TRUE(visible) << "shown (animated) once the loop went idle";
  EXPECT_EQ(flags, (DWORD)(WF_MODALLOOP | WF_CONTINUEMODAL));
  EXPECT_TRUE(parent.IsWindowEnabled());
  EXPECT_EQ(d.m_hWnd, nullptr);
  EXPECT_EQ(d.m_nFlags & (WF_MODALLOOP | WF_CONTINUEMODAL), 0u);

  // Without a template: -1, and the parent is left enabled.
  CZetBaseDialog missing(4711, &parent);
  EXPECT_EQ(missing.DoModal(), -1);
  EXPECT_TRUE(parent.IsWindowEnabled());
  parent.DestroyWindow();
}

TEST(ZetBaseDialog, QuitInsideTheOwnLoopReturnsMinusOneAndIsPostedAgain) {
  Probe d;
  ASSERT_TRUE(d.Create(IDD_HOST_SKINNED));
  // Has to come before PostQuitMessage, since it would remove the quit message as well.
  Drain();
  PostQuitMessage(3);
  EXPECT_EQ(d.RunModalLoop(MLF_NOIDLEMSG | MLF_NOKICKIDLE), -1);
  EXPECT_EQ(d.m_nFlags & (WF_MODALLOOP | WF_CONTINUEMODAL), 0u);
  MSG m;
  // The loop took the quit message out of the queue; finding it here with its code 3 shows that an
  // outer loop would still learn of it.
  ASSERT_TRUE(PeekMessageA(&m, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
  EXPECT_EQ(m.wParam, 3u);
  d.DestroyWindow();
}

TEST(ZetBaseDialog, ShowWindowExCommands) {
  // Never created: runs modally and answers the modal result.
  {
    Probe d;
    kr::UiScript script;
    script.Dialog([&](HWND) { d.EndDialog(IDOK); });
    EXPECT_EQ(d.ShowWindowEx(1), IDOK);
    EXPECT_EQ(d.m_hWnd, nullptr);
  }
  // A created dialog: 1 shows it and the posted request runs the loop; 18 and 273 end it
  // and ask for a close, ExitRunModalLoop (close 0 here) only ends it.
  struct Case {
    int close;
    int result;
  };
  // The pairs are the request and the modal result it leaves: 273 gives IDOK, 18 gives IDCANCEL,
  // and a plain exit gives -1.
  for (Case c : {Case{273, IDOK}, Case{18, IDCANCEL}, Case{0, -1}}) {
    SCOPED_TRACE(c.close);
    Probe d;
    ASSERT_TRUE(d.Create(IDD_HOST_SKINNED));
    EXPECT_FALSE(d.ShowWindowEx(7));
    EXPECT_FALSE(d.IsWindowVisible()) << "7 does nothing";
    bool ranInLoop = false;
    {
      kr::UiScript script;
      script.Dialog([&](HWND) {
        ranInLoop = d.ContinueModal();
        if (c.close)
          EXPECT_FALSE(d.ShowWindowEx(c.close));
        else
          d.ExitRunModalLoop();
      });
      // Returns 0 with the dialog already visible, while the loop has not started yet. It runs
      // when Drain dispatches the posted request, so the script must still be in scope there.
      EXPECT_FALSE(d.ShowWindowEx(1));
      EXPECT_TRUE(d.IsWindowVisible());
      Drain();
    }
    EXPECT_TRUE(ranInLoop);
    EXPECT_EQ(d.m_nModalResult, c.result);
    EXPECT_EQ(d.m_cShowMode, c.close ? 1 : 0);
    EXPECT_EQ(d.m_nFlags & (WF_MODALLOOP | WF_CONTINUEMODAL), 0u);
    // After a close request, showing it again destroys it; otherwise it shows again.
    kr::UiScript again;
    // Needed for the plain exit case: the second showing enters the loop again, and Drain would
    // not return unless something ended it.
    again.Dialog([&](HWND) { d.ExitRunModalLoop(); });
    d.ShowWindowEx(1);
    Drain();
    EXPECT_EQ(d.m_hWnd == nullptr, c.close != 0);
    if (d.m_hWnd) d.DestroyWindow();
  }
}

TEST(ZetBaseDialog, AModelessDialogWithAHolderDeletesItself) {
  struct Case {
    const char* what;
    int cell;
    bool byOk;
    bool deleted;
  };
  const Case cases[] = {
      {"DestroyWindow, cell set", 1, false, true},
      {"OK destroys the window instead of ending it", 1, true, true},
      {"cell already 0: the object stays", 0, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    bool gone = false;
    // On the heap because the object may delete itself. Once its window is destroyed, the pointer
    // may be used only if the flag is still false, which is why the handle is saved beforehand.
    auto* d = new Probe(&gone);
    // Both halves of a 64-bit slot are set, so a slot cleared by half stays non-zero.
    INT_PTR cell = c.cell ? (INT_PTR)0x100000001LL * c.cell : 0;
    d->SetThisParam(&cell);
    ASSERT_TRUE(d->Create(IDD_HOST_SKINNED));
    HWND h = d->m_hWnd;
    if (c.byOk)
      SendMessageA(h, WM_COMMAND, IDOK, 0);
    else
      d->DestroyWindow();
    EXPECT_FALSE(IsWindow(h));
    EXPECT_EQ(cell, 0);
    EXPECT_EQ(gone, c.deleted);
    if (!gone) delete d;
  }
}

TEST(ZetBaseDialog, OnlyPlainPushButtonsAreShaded) {
  Probe d;
  ASSERT_TRUE(d.Create(IDD_HOST_SKINNED));
  // The two are OK and Cancel; the template's check box, radio button and other controls are left
  // alone.
  EXPECT_EQ(d.m_ctrlManager.m_mapControls.GetCount(), 2);
  void* held;
  for (int id : {IDOK, IDCANCEL}) {
    SCOPED_TRACE(id);
    HWND b = GetDlgItem(d.m_hWnd, id);
    EXPECT_TRUE(d.m_ctrlManager.m_mapControls.Lookup(b, held));
    EXPECT_NE(GetWindowLongA(b, GWL_STYLE) & BS_OWNERDRAW, 0);
  }
  // A window that has an object of its own, or is held already, is refused.
  EXPECT_FALSE(d.m_ctrlManager.AddControl(GetDlgItem(d.m_hWnd, IDOK), nullptr));
  EXPECT_FALSE(d.m_ctrlManager.AddControl(nullptr, nullptr));
  EXPECT_FALSE(d.m_ctrlManager.AddControl(d.m_hWnd, "#32770"));
  // Fetched while the dialog exists, to show afterwards that the button's window went with it and
  // that the map was emptied.
  HWND ok = GetDlgItem(d.m_hWnd, IDOK);
  d.DestroyWindow();
  EXPECT_EQ(d.m_ctrlManager.m_mapControls.GetCount(), 0);
  EXPECT_FALSE(IsWindow(ok));
}

}  // namespace

namespace {

// Binds its OK button through the exchange, as the programs' dialogs do.
class Bound : public CZetBaseDialog {
 public:
  Bound() : CZetBaseDialog(IDD_HOST_SKINNED, nullptr) {}
  CZetShadeButton ok;
  CWnd check;
  // Runs during Create and again on each UpdateData, so the binding calls must put up with
  // controls that are already attached.
  void DoDataExchange(CDataExchange* pDX) override {
    Zet_DDX_Control(pDX, IDOK, ok);
    Zet_DDX_Control(pDX, IDC_HOST_CHECK, check);
  }
};

TEST(ZetBaseDialog, ExchangeBindsAShadedButtonItsOwnWayAndOnlyOnce) {
  Bound d;
  ASSERT_TRUE(d.Create(IDD_HOST_SKINNED));
  HWND ok = GetDlgItem(d.m_hWnd, IDOK);
  EXPECT_EQ(d.ok.m_hWnd, ok);
  EXPECT_NE(GetWindowLongA(ok, GWL_STYLE) & BS_OWNERDRAW, 0) << "the shaded button's own subclassing";
  EXPECT_EQ(d.check.m_hWnd, GetDlgItem(d.m_hWnd, IDC_HOST_CHECK));
  void* held;
  EXPECT_FALSE(d.m_ctrlManager.m_mapControls.Lookup(ok, held)) << "a bound button keeps its object";
  // Only Cancel is left for the manager, because OK already had an object when the buttons were
  // collected.
  EXPECT_EQ(d.m_ctrlManager.m_mapControls.GetCount(), 1);
  EXPECT_TRUE(d.UpdateData(FALSE)) << "binding again does nothing";
  EXPECT_EQ(d.ok.m_hWnd, ok);
  d.DestroyWindow();
}

TEST(ZetEdit, ColoursByAddressElseTheSharedEditColours) {
  CZetEdit edit;
  EXPECT_EQ(edit.GetBkColor(), globalData.m_ctrlColors[1].clrBk);
  EXPECT_EQ(edit.GetFgColor(), globalData.m_ctrlColors[1].clrText);
  COLORREF bk = RGB(1, 2, 3), fg = RGB(4, 5, 6);
  edit.SetBkColor(&bk);
  edit.SetFgColor(&fg);
  // The control keeps the address, not the value: RGB(1, 2, 3) is never seen, and the variable has
  // to live as long as the control may ask for it.
  bk = RGB(10, 20, 30);  // the caller's colour, read when asked
  EXPECT_EQ(edit.GetBkColor(), RGB(10, 20, 30));
  EXPECT_EQ(edit.GetFgColor(), fg);
}

TEST(ZetFileDialogBase, TakesTheRecordSizeOfTheNtLine) {
  ASSERT_FALSE(CKqTools::IsWindowsVer(2));
  CZetFileDialogBase d(TRUE, "txt", nullptr, OFN_HIDEREADONLY, "Text|*.txt||");
  // 88, the 32-bit size with the trailing fields, is this system's full record.
  EXPECT_EQ(d.m_ofn.lStructSize, sizeof(OPENFILENAME));
}

}  // namespace

namespace {

// The ink of the host's question mark, at its place in the image (help_button.py).
COLORREF HelpMarkPixel(CZetBaseDialog& d) {
  // Positions count from the window's corner, as a window DC does. With a width of 300 and buttons
  // 18 wide, right is 300 - 54 - 2 = 244 and left is 244 - 18 - 1 = 225, so the pixel read is at x
  // = 232.
  CRect wr;
  d.GetWindowRect(&wr);
  int right = wr.Width() - 3 * GetSystemMetrics(SM_CXSIZE) - 2;
  int left = right - GetSystemMetrics(SM_CXSIZE) - 1;
  int top = GetSystemMetrics(SM_CYFRAME) + GetSystemMetrics(SM_CYCAPTION) - GetSystemMetrics(SM_CYSIZE);
  // Repaints the frame before returning; without RDW_UPDATENOW the pixel could still show the
  // caption from before a style change.
  d.RedrawWindow(nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_UPDATENOW);
  HDC dc = GetWindowDC(d.m_hWnd);
  COLORREF c = GetPixel(dc, left + 7, top + 2);
  ReleaseDC(d.m_hWnd, dc);
  return c;
}

TEST(ZetBaseDialog, TheCaptionHelpButtonNeedsTheBoxesAndTheContextHelpStyle) {
  Probe d;
  ASSERT_TRUE(d.Create(IDD_HOST_SKINNED));
  d.ShowWindow(SW_SHOWNORMAL);
  EXPECT_EQ(HelpMarkPixel(d), RGB(0, 0, 0));
  d.ModifyStyleEx(WS_EX_CONTEXTHELP, 0, SWP_FRAMECHANGED);
  EXPECT_NE(HelpMarkPixel(d), RGB(0, 0, 0));
  // Puts the help style back, so that the missing maximize box is the one difference in the last
  // check.
  d.ModifyStyleEx(0, WS_EX_CONTEXTHELP, SWP_FRAMECHANGED);
  d.ModifyStyle(WS_MAXIMIZEBOX, 0, SWP_FRAMECHANGED);
  EXPECT_NE(HelpMarkPixel(d), RGB(0, 0, 0));
  d.DestroyWindow();
}

}  // namespace
