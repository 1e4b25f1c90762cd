// The download dialog on the test's thread: its tree, kinds and the texts it opens with, an
// instrument handed over once, and the process-wide close flag over two dialogs: the first
// closed leaves the main window, the last one closes it.
#include <gtest/gtest.h>

#include <commctrl.h>

#include <string>
#include <vector>

#include "data/download/DataDownload.h"
#include "data/download/download_res.h"
#include "kr/test/pump.h"

namespace {

std::string Text(HWND dlg, int id) {
  char buf[512] = {};
  ::GetDlgItemTextA(dlg, id, buf, sizeof buf);
  return buf;
}

// A stand-in main window that keeps the messages that close it.
class MainStandIn : public CWnd {
 public:
  int closes = 0;
  bool Make() { return CreateEx(0, AfxRegisterWndClass(0), "main", WS_POPUP, CRect(0, 0, 10, 10), nullptr, 0) != FALSE; }

 protected:
  LRESULT WindowProc(UINT m, WPARAM w, LPARAM l) override {
    if (m == WM_CLOSE) {
      ++closes;
      return 0;
    }
    return CWnd::WindowProc(m, w, l);
  }
};

CDataDownload* Open() {
  auto* d = new CDataDownload("127.0.0.1");
  if (!d->CreateDialogWindow(nullptr)) {
    delete d;
    return nullptr;
  }
  return d;
}

TEST(DataDownloadDialog, OpensWithTheDefaultTreeAndDayBarsAndTakesAnInstrumentOnce) {
  CDataDownload* d = Open();
  ASSERT_NE(d, nullptr);
  HWND dlg = d->GetSafeHwnd();
  char title[64] = {};
  ::GetWindowTextA(dlg, title, sizeof title);
  EXPECT_STREQ(title, "下载数据");
  EXPECT_EQ(Text(dlg, IDC_DL_KIND), "日线");
  EXPECT_EQ(::SendDlgItemMessageA(dlg, IDC_DL_KIND, CB_GETCOUNT, 0, 0), 3);
  HWND tree = ::GetDlgItem(dlg, IDC_DL_TREE);
  EXPECT_EQ(::SendMessageA(tree, TVM_GETCOUNT, 0, 0), 3) << "所有品种 with 上证数据 and 深证数据";
  // The space bar on 所有品种 checks both sets below it.
  auto* root = (HTREEITEM)::SendMessageA(tree, TVM_GETNEXTITEM, TVGN_ROOT, 0);
  ::SendMessageA(tree, TVM_SELECTITEM, TVGN_CARET, (LPARAM)root);
  ::SendMessageA(tree, WM_KEYDOWN, VK_SPACE, 0);
  int checked = 0;
  for (auto* child = (HTREEITEM)::SendMessageA(tree, TVM_GETNEXTITEM, TVGN_CHILD, (LPARAM)root); child;
       child = (HTREEITEM)::SendMessageA(tree, TVM_GETNEXTITEM, TVGN_NEXT, (LPARAM)child))
    checked += ((::SendMessageA(tree, TVM_GETITEMSTATE, (WPARAM)child, TVIS_STATEIMAGEMASK) >> 12) == 2);
  EXPECT_EQ(checked, 2);
  // 全部补充 disables both dates.
  ::SendDlgItemMessageA(dlg, IDC_DL_ALL, BM_SETCHECK, BST_CHECKED, 0);
  ::SendMessageA(dlg, WM_COMMAND, MAKEWPARAM(IDC_DL_ALL, BN_CLICKED), 0);
  EXPECT_FALSE(::IsWindowEnabled(::GetDlgItem(dlg, IDC_DL_FROM)));
  EXPECT_FALSE(::IsWindowEnabled(::GetDlgItem(dlg, IDC_DL_TO)));
  // Without a connection nothing starts, and the status line says so.
  EXPECT_FALSE(d->StartDownload());
  EXPECT_FALSE(Text(dlg, IDC_DL_STATUS).empty());
  // An instrument the tables do not know is not added.
  CodeInfo unknown{};
  unknown.m_marketType = 0x1101;
  std::memcpy(unknown.m_code, "Z99999", 6);
  EXPECT_FALSE(d->AddInstrument(unknown));
  EXPECT_EQ(::SendMessageA(tree, TVM_GETCOUNT, 0, 0), 3);
  ::SendMessageA(dlg, WM_COMMAND, IDCANCEL, 0);
  EXPECT_FALSE(::IsWindow(dlg));
}

TEST(DataDownloadDialog, TheLastDialogClosedWithTheFlagClosesTheMainWindow) {
  MainStandIn main;
  ASSERT_TRUE(main.Make());
  CDataDownload::RememberMainWindow(main.GetSafeHwnd());
  ASSERT_EQ(CDataDownload::MainWindow(), main.GetSafeHwnd()) << "the first main window stays remembered";
  const int before = CDataDownload::OpenCount();
  CDataDownload* first = Open();
  CDataDownload* second = Open();
  ASSERT_TRUE(first && second);
  EXPECT_EQ(CDataDownload::OpenCount(), before + 2);
  // The flag set in one dialog is every dialog's.
  HWND b = second->GetSafeHwnd();
  ::SendDlgItemMessageA(b, IDC_DL_CLOSE_MAIN, BM_SETCHECK, BST_CHECKED, 0);
  ::SendMessageA(b, WM_COMMAND, MAKEWPARAM(IDC_DL_CLOSE_MAIN, BN_CLICKED), 0);
  EXPECT_TRUE(CDataDownload::CloseMainFlag());
  ::SendMessageA(first->GetSafeHwnd(), WM_COMMAND, IDCANCEL, 0);
  kr::test::PumpPending();
  EXPECT_EQ(main.closes, 0) << "a dialog is still open";
  ::SendMessageA(b, WM_COMMAND, IDCANCEL, 0);
  kr::test::PumpPending();
  EXPECT_EQ(main.closes, 1);
  EXPECT_EQ(CDataDownload::OpenCount(), before);
  CDataDownload::SetCloseMainFlag(false);
  main.DestroyWindow();
}

}  // namespace
