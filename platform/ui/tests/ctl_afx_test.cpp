/*
 * Drives the CListCtrl, CComboBox, CRichEditCtrl, CButton, CEdit and CSliderCtrl wrappers and
 * reads the results back from the controls. Plain controls hang under the fixture's parent_,
 * wrapped with CWnd::FromHandle. The owner-draw test makes a CWnd parent of its own and lets
 * OwnerDrawn record which virtuals are called while items are added, sorted, painted and deleted.
 * The caret and slider tests compare what a control reports with its own state, not with fixed
 * pixels.
 */
#include <algorithm>
#include <string>
#include <vector>

#include "afxcmn.h"
#include "ctl_test_support.h"

using ctltest::CtlTest;

namespace {

using AfxControlsTest = CtlTest;

TEST_F(AfxControlsTest, WrappersDriveTheirControls) {
  CWnd* parent = CWnd::FromHandle(parent_);
  CListCtrl list;
  ASSERT_TRUE(list.Create(WS_CHILD | WS_VISIBLE | LVS_REPORT, CRect(0, 0, 300, 200), parent, 300));
  list.InsertColumn(0, "\xb4\xfa\xc2\xeb", LVCFMT_LEFT, 80);
  list.InsertColumn(1, "Name", LVCFMT_LEFT, 80);
  int i = list.InsertItem(0, "600000");
  list.SetItemText(i, 1, "\xc6\xd6\xb7\xa2");
  list.SetItemData(i, 42);
  EXPECT_EQ(list.GetItemText(i, 1), CString("\xc6\xd6\xb7\xa2"));
  EXPECT_EQ(list.GetItemData(i), 42u);
  list.SetItemState(i, LVIS_SELECTED, LVIS_SELECTED);
  // GetNextSelectedItem returns the item at pos and moves pos on, so with row 0 as the sole
  // selection the first call gives 0 and leaves pos null.
  POSITION pos = list.GetFirstSelectedItemPosition();
  ASSERT_TRUE(pos);
  EXPECT_EQ(list.GetNextSelectedItem(pos), 0);
  EXPECT_FALSE(pos);

  CComboBox combo;
  ASSERT_TRUE(combo.Create(WS_CHILD | CBS_DROPDOWNLIST, CRect(0, 210, 100, 300), parent, 301));
  combo.AddString("a");
  combo.AddString("\xd6\xd0");
  CString text;
  combo.GetLBText(1, text);
  EXPECT_EQ(text, CString("\xd6\xd0"));

  CRichEditCtrl rich;
  ASSERT_TRUE(rich.Create(WS_CHILD | ES_MULTILINE, CRect(0, 0, 200, 100), parent, 302));
  // The literal is split because a hex escape takes in every hex digit after it: \xd0 would run on
  // into "cd".
  rich.SetWindowText("ab\xd6\xd0" "cd");
  // Rich edit positions count characters, not bytes: 2 to 3 covers the whole two-byte character.
  rich.SetSel(2, 3);
  EXPECT_EQ(rich.GetSelText(), CString("\xd6\xd0"));
  CHARFORMAT2 cf{};
  cf.dwMask = CFM_COLOR;
  cf.crTextColor = RGB(1, 2, 3);
  EXPECT_TRUE(rich.SetSelectionCharFormat(cf));
  CHARFORMAT2 got{};
  EXPECT_TRUE(rich.GetSelectionCharFormat(got) & CFM_COLOR);
  EXPECT_EQ(got.crTextColor, RGB(1, 2, 3));

  CButton check;
  ASSERT_TRUE(check.Create("x", WS_CHILD | BS_AUTOCHECKBOX, CRect(0, 0, 50, 20), parent, 303));
  check.SetCheck(BST_CHECKED);
  EXPECT_EQ(check.GetCheck(), BST_CHECKED);
  list.DestroyWindow();
  combo.DestroyWindow();
  rich.DestroyWindow();
  check.DestroyWindow();
}

// Owner-drawn lists and combo boxes that only override the owner-draw virtuals hear of
// their items through the parent's reflection: drawn, measured, compared and deleted.
template <class Base>
struct OwnerDrawn : Base {
  // Calls in the order they arrived; deletions carry the item's data, so Heard can tell which item
  // went.
  std::vector<std::string> heard;
  void DrawItem(LPDRAWITEMSTRUCT) override { heard.push_back("draw"); }
  void MeasureItem(LPMEASUREITEMSTRUCT m) override {
    m->itemHeight = 16;
    heard.push_back("measure");
  }
  int CompareItem(LPCOMPAREITEMSTRUCT c) override {
    heard.push_back("compare");
    // Negative puts the first item ahead: comparing 3 with 7 gives -4. Plain subtraction suits
    // small item data; values far apart could overflow int.
    return (int)c->itemData1 - (int)c->itemData2;
  }
  void DeleteItem(LPDELETEITEMSTRUCT d) override { heard.push_back("delete " + std::to_string(d->itemData)); }
  bool Heard(const std::string& what) const { return std::find(heard.begin(), heard.end(), what) != heard.end(); }
};

TEST_F(AfxControlsTest, OwnerDrawVirtualsHearTheReflectedMessages) {
  CWnd parent;
  // Reflection is done by CWnd's own message handling, so the parent has to be a window created
  // through CWnd; parent_ wrapped by FromHandle would keep its own window procedure.
  ASSERT_TRUE(parent.CreateEx(0, AfxRegisterWndClass(0), "p", WS_POPUP | WS_VISIBLE, CRect(0, 0, 300, 300), nullptr, 0));
  OwnerDrawn<CListBox> list;
  ASSERT_TRUE(list.Create(WS_CHILD | WS_VISIBLE | LBS_OWNERDRAWFIXED | LBS_SORT, CRect(0, 0, 200, 100), &parent, 310));
  // Owner-drawn without LBS_HASSTRINGS, the list stores the pointer value itself as the item's
  // data and never reads it as text.
  list.AddString((LPCTSTR)7);
  list.AddString((LPCTSTR)3);
  EXPECT_EQ(list.GetItemData(0), 3u) << "sorted by CompareItem";
  list.UpdateWindow();
  list.DeleteString(1);
  EXPECT_TRUE(list.Heard("compare"));
  EXPECT_TRUE(list.Heard("draw"));
  EXPECT_TRUE(list.Heard("delete 7"));

  OwnerDrawn<CComboBox> combo;
  ASSERT_TRUE(combo.Create(WS_CHILD | CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED | CBS_SORT, CRect(0, 120, 200, 260),
                           &parent, 311));
  combo.AddString((LPCTSTR)9);
  combo.AddString((LPCTSTR)5);
  EXPECT_TRUE(combo.Heard("compare")) << "its list's items are the combo box's";
  EXPECT_EQ(combo.GetItemData(0), 5u);
  combo.DeleteString(0);
  EXPECT_TRUE(combo.Heard("delete 5"));
  parent.DestroyWindow();
}

// A numeric edit checks a keystroke against the character at the caret: the caret's point
// must lead back to the insertion index, double-byte characters included.
TEST_F(AfxControlsTest, TheCaretPointGivesBackTheInsertionIndex) {
  CEdit edit;
  ASSERT_TRUE(edit.Create(WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL, CRect(10, 10, 200, 34), CWnd::FromHandle(parent_), 310));
  edit.SetWindowText("-1\xd6\xd0" "2.5");  // -1中2.5
  // The caret exists only while the edit has the focus.
  edit.SetFocus();
  Pump();
  // Indexes count bytes here: the double-byte character fills 2 and 3, so 4 is just after it and 7
  // the end of the text. Index 3 would fall inside the character and is left out.
  for (int index : {0, 2, 4, 7}) {
    SCOPED_TRACE(index);
    edit.SetSel(index, index);
    CPoint caret = CWnd::GetCaretPos();
    POINT raw{};
    ASSERT_TRUE(::GetCaretPos(&raw));
    EXPECT_EQ(caret, CPoint(raw));
    LRESULT at = edit.SendMessage(EM_CHARFROMPOS, 0, MAKELPARAM(caret.x, caret.y));
    EXPECT_EQ(LOWORD(at), index);
  }
  edit.DestroyWindow();
}

// The flat look paints a slider's channel and thumb where the control says they are.
TEST_F(AfxControlsTest, SliderThumbTravelsInsideItsChannel) {
  CSliderCtrl slider;
  ASSERT_TRUE(slider.Create(WS_CHILD | WS_VISIBLE | TBS_HORZ, CRect(10, 10, 222, 42), CWnd::FromHandle(parent_), 311));
  slider.SetRange(0, 100);
  CRect channel, atMin, atMax;
  slider.GetChannelRect(&channel);
  slider.SetPos(0);
  slider.GetThumbRect(&atMin);
  slider.SetPos(100);
  slider.GetThumbRect(&atMax);
  EXPECT_FALSE(channel.IsRectEmpty());
  EXPECT_GE(atMin.left, channel.left - atMin.Width());
  EXPECT_LE(atMax.right, channel.right + atMax.Width());
  // Strictly apart: between 0 and 100 the thumb moved by more than its own width.
  EXPECT_GT(atMax.left, atMin.right);
  for (const CRect& thumb : {atMin, atMax}) {
    EXPECT_LE(thumb.top, channel.top);
    EXPECT_GE(thumb.bottom, channel.bottom);
  }
  slider.DestroyWindow();
}

}  // namespace
