// The scrolling news' own windows: the editor's sections and status, the content window's
// text format, and the list's columns and click.
#include <gtest/gtest.h>

#include <afxwin.h>
#include <richedit.h>

#include <string>

#include "info/news/ScrollNews.h"
#include "info/news/news_res.h"
#include "kr/test/captures.h"
#include "kr/display.h"
#include "kr/test/pump.h"

namespace {

// A dialog with the field the editor appends to.
class Owner : public CDialog {
 public:
  // "#32770" is the system's dialog class, so no dialog template is needed. The editor is handed
  // only the owner, not the field, so the field must carry the id kOwnerText.
  bool Make() {
    if (!CreateEx(0, "#32770", "", WS_POPUP, CRect(0, 0, 300, 200), nullptr, 0)) return false;
    return field.Create(WS_CHILD | WS_VISIBLE | ES_MULTILINE | WS_VSCROLL, CRect(0, 0, 300, 200), this,
                        CDlgSendNewsEditer::kOwnerText) != FALSE;
  }
  std::string Text() {
    CString s;
    field.GetWindowText(s);
    return (LPCSTR)s;
  }
  CEdit field;
};

TEST(SendNewsEditor, AddingTwiceWritesSectionsOneAndTwoAndEmptyFieldsAreRefused) {
  Owner owner;
  ASSERT_TRUE(owner.Make());
  CDlgSendNewsEditer* editor = nullptr;
  // The editor gets the address of the very pointer that holds it and makes its window in the
  // constructor. It sets the pointer to null when it closes, so the test reads editor again after
  // each step that may close it.
  editor = new CDlgSendNewsEditer(&owner, &editor);
  ASSERT_TRUE(editor && ::IsWindow(editor->GetSafeHwnd()));
  EXPECT_STREQ(editor->Status(), "滚动新闻序号从1开始, 目前序号1");
  // Sets all three fields each time, so nothing is left over from the call before, and calls OnAdd
  // directly instead of clicking the button.
  auto fill = [&](const char* title, const char* content, const char* url) {
    editor->SetDlgItemText(IDC_SEND_NEWS_TITLE, title);
    editor->SetDlgItemText(IDC_SEND_NEWS_CONTENT, content);
    editor->SetDlgItemText(IDC_SEND_NEWS_URL, url);
    editor->OnAdd();
  };
  fill("", "内容", "u");
  EXPECT_STREQ(editor->Status(), "标题和内容不能为空!");
  fill("标题", "", "u");
  EXPECT_STREQ(editor->Status(), "标题和内容不能为空!");
  // A refused entry writes nothing and uses up no number: the first accepted one is still [1].
  EXPECT_EQ(owner.Text(), "");
  fill("早盘", "两市高开", "http://example.invalid/a");
  fill("午盘", "震荡", "");
  // Only the title and the content are required; an empty address still gets its "url=" line.
  EXPECT_EQ(owner.Text(),
            "[1]\r\ntitle=早盘\r\ncontent=两市高开\r\nurl=http://example.invalid/a\r\n"
            "[2]\r\ntitle=午盘\r\ncontent=震荡\r\nurl=\r\n");
  // The status names the number the next section will get, not the last one written.
  EXPECT_STREQ(editor->Status(), "滚动新闻序号从1开始, 目前序号3");
  CString title;
  editor->GetDlgItemText(IDC_SEND_NEWS_TITLE, title);
  EXPECT_TRUE(title.IsEmpty()) << "the fields are cleared";

  // Escape closes only from the close button.
  MSG esc{editor->GetDlgItem(IDC_SEND_NEWS_TITLE)->GetSafeHwnd(), WM_KEYDOWN, VK_ESCAPE, 0, 0, {}};
  editor->GetDlgItem(IDC_SEND_NEWS_TITLE)->SetFocus();
  EXPECT_TRUE(editor->PreTranslateMessage(&esc));
  // The lines below go through the pointer, so the test stops here if Escape closed the editor
  // after all.
  ASSERT_NE(editor, nullptr);
  editor->GetDlgItem(IDCANCEL)->SetFocus();
  // The message's window moves along with the focus, as it would with a real key press.
  esc.hwnd = editor->GetDlgItem(IDCANCEL)->GetSafeHwnd();
  editor->PreTranslateMessage(&esc);
  // Messages queued by the closing run before the pointer is looked at.
  kr::test::PumpPending();
  EXPECT_EQ(editor, nullptr) << "the modeless editor cleared its owner's pointer";
  owner.DestroyWindow();
}

TEST(ScrollNewsContent, TheTextIsBoldOrangeFourteenPointOnBlack) {
  CDlgScrollNewsContent dlg;
  // The content is set before Create, because the window is expected to show it as soon as it is
  // made.
  dlg.m_strContent = "两市高开，沪指涨1%。";
  ASSERT_TRUE(dlg.Create(CDlgScrollNewsContent::IDD, nullptr));
  CString shown;
  dlg.m_wndText.GetWindowText(shown);
  EXPECT_STREQ(shown, "两市高开，沪指涨1%。");
  CHARFORMAT cf{};
  // The control tells the versions of this structure apart by cbSize, so it must be set before the
  // call.
  cf.cbSize = sizeof cf;
  dlg.m_wndText.SetSel(0, -1);
  dlg.m_wndText.GetSelectionCharFormat(cf);
  EXPECT_TRUE(cf.dwEffects & CFE_BOLD);
  // yHeight is in twips, 20 to a point: 14 * 20 = 280.
  EXPECT_EQ(cf.yHeight, 280);
  EXPECT_EQ(cf.crTextColor, RGB(245, 147, 0));
  CWnd* focus = CWnd::GetFocus();
  EXPECT_TRUE(focus && focus->GetDlgCtrlID() == IDC_SCROLL_NEWS_FOCUS) << "the hidden edit holds the focus";
  dlg.DestroyWindow();
}

// Takes the place of the content window: a click is counted and its text kept, and no window
// opens.
class WatchedList : public CVnScrollNewsListBox {
 public:
  CString opened;
  int opens = 0;

 protected:
  void OpenContent(const CString& content) override {
    opened = content;
    ++opens;
  }
};

TEST(ScrollNewsList, ColumnsAndAClickOpeningTheLinesContent) {
  CRect col[4];
  // The first three columns are 50, 100 and 100 wide from the left edge at 10; the last takes what
  // remains, 260 to 400.
  CVnScrollNewsListBox::Columns(CRect(10, 0, 400, 20), col);
  EXPECT_EQ(col[0], CRect(10, 0, 60, 20));
  EXPECT_EQ(col[1], CRect(60, 0, 160, 20));
  EXPECT_EQ(col[2], CRect(160, 0, 260, 20));
  EXPECT_EQ(col[3], CRect(260, 0, 400, 20));

  CWnd host;
  ASSERT_TRUE(host.CreateEx(0, AfxRegisterWndClass(0), "", WS_POPUP | WS_VISIBLE, CRect(0, 0, 420, 80), nullptr, 0));
  WatchedList list;
  ASSERT_TRUE(list.Create(WS_CHILD | WS_VISIBLE | LBS_OWNERDRAWFIXED | LBS_NOTIFY, CRect(0, 0, 420, 80), &host, 100));
  // With a fixed owner-drawn list one height serves all rows, so index 0 stands for the whole
  // list.
  list.SetItemHeight(0, 22);
  ScrollNewsEntry entries[2] = {{1, 1767232800, "早盘", "两市高开", "全文一"}, {2, 1767236400, "午盘", "震荡", "全文二"}};
  // The rows carry no text, only a pointer to their entry, so entries must live as long as the
  // list draws or answers clicks.
  for (ScrollNewsEntry& e : entries) list.SetItemDataPtr(list.AddString(""), &e);
  CRect second;
  list.GetItemRect(1, &second);
  // GetItemRect gives client coordinates, which mouse messages use too; 5 pixels in lands inside
  // the second row. The messages are sent, not posted, so the click is over when opens is checked.
  list.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(second.left + 5, second.top + 5));
  list.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(second.left + 5, second.top + 5));
  EXPECT_EQ(list.opens, 1);
  EXPECT_STREQ(list.opened, "全文二");
  list.RedrawWindow();
  kr::test::PumpPending();
  const std::string dir = kr::test::CaptureDir("../quote");
  EXPECT_TRUE(kr::display::CaptureWindow(host.m_hWnd, (dir + "/scroll_news_list.png").c_str()));
  host.DestroyWindow();
}

}  // namespace
