// CListCtrl: the MFC wrapper of the control, whose members send its messages.
#pragma once

#include "afx/wnd.h"
#include "win/commctrl_api.h"
#include "afx/imagelist.h"
#include "afx/cmn/edit.h"
#include "afx/cmn/header_ctrl.h"

// Creates a list view and drives it with LVM_ messages; rows, columns and selection live in the
// control. The convenience overloads fill a zeroed LVITEM or LVCOLUMN and pass it on to the
// overload or message that takes the structure, with the mask telling the control which fields to
// read. Selected rows are walked with a POSITION that encodes an index. Owner-drawn rows come back
// through OnChildNotify to DrawItem.
class CListCtrl : public CWnd {
 public:
  virtual BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
    return CWnd::Create("SysListView32", nullptr, dwStyle, rect, pParentWnd, nID);
  }
  // dwExStyle holds ordinary window styles; the list view's own LVS_EX_ styles go through
  // SetExtendedStyle after creation.
  virtual BOOL CreateEx(DWORD dwExStyle, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
    return CWnd::CreateEx(dwExStyle, "SysListView32", nullptr, dwStyle, rect, pParentWnd, nID);
  }
  using CWnd::CreateEx;
  int GetItemCount() const { return (int)SendMessage(LVM_GETITEMCOUNT); }
  // In an LVS_OWNERDATA list this sets the number of rows; in other lists it just reserves memory
  // ahead of many inserts.
  BOOL SetItemCount(int nItems) { return (BOOL)SendMessage(LVM_SETITEMCOUNT, (WPARAM)nItems); }
  BOOL SetItemCountEx(int iCount, DWORD dwFlags = 0) { return (BOOL)SendMessage(LVM_SETITEMCOUNT, (WPARAM)iCount, (LPARAM)dwFlags); }
  int InsertColumn(int nCol, const LVCOLUMN* pColumn) { return (int)SendMessage(LVM_INSERTCOLUMNA, (WPARAM)nCol, (LPARAM)pColumn); }
  // Here -1 stands for "not given": the matching mask bit stays clear and the control ignores the
  // field. Since LVSCW_AUTOSIZE is also -1, automatic width has to be asked for with
  // SetColumnWidth afterwards.
  int InsertColumn(int nCol, LPCTSTR lpszColumnHeading, int nFormat = LVCFMT_LEFT, int nWidth = -1, int nSubItem = -1) {
    LVCOLUMN c{};
    c.mask = LVCF_TEXT | LVCF_FMT;
    c.pszText = (LPSTR)lpszColumnHeading;
    c.fmt = nFormat;
    // The field counts only together with its mask bit, so both are set in one statement: a width
    // of 120 adds LVCF_WIDTH and cx = 120.
    if (nWidth != -1) c.mask |= LVCF_WIDTH, c.cx = nWidth;
    if (nSubItem != -1) c.mask |= LVCF_SUBITEM, c.iSubItem = nSubItem;
    return InsertColumn(nCol, &c);
  }
  BOOL DeleteColumn(int nCol) { return (BOOL)SendMessage(LVM_DELETECOLUMN, (WPARAM)nCol); }
  BOOL GetColumn(int nCol, LVCOLUMN* pColumn) const { return (BOOL)SendMessage(LVM_GETCOLUMNA, (WPARAM)nCol, (LPARAM)pColumn); }
  BOOL SetColumn(int nCol, const LVCOLUMN* pColumn) { return (BOOL)SendMessage(LVM_SETCOLUMNA, (WPARAM)nCol, (LPARAM)pColumn); }
  int GetColumnWidth(int nCol) const { return (int)SendMessage(LVM_GETCOLUMNWIDTH, (WPARAM)nCol); }
  BOOL SetColumnWidth(int nCol, int cx) { return (BOOL)SendMessage(LVM_SETCOLUMNWIDTH, (WPARAM)nCol, MAKELPARAM(cx, 0)); }
  CHeaderCtrl* GetHeaderCtrl() const { return (CHeaderCtrl*)CWnd::FromHandle((HWND)SendMessage(LVM_GETHEADER)); }
  int InsertItem(const LVITEM* pItem) { return (int)SendMessage(LVM_INSERTITEMA, 0, (LPARAM)pItem); }
  int InsertItem(int nItem, LPCTSTR lpszItem) { return InsertItem(LVIF_TEXT, nItem, lpszItem, 0, 0, 0, 0); }
  int InsertItem(int nItem, LPCTSTR lpszItem, int nImage) { return InsertItem(LVIF_TEXT | LVIF_IMAGE, nItem, lpszItem, 0, 0, nImage, 0); }
  // Fields not named in nMask are ignored, which lets the shorter overloads pass zeros. Use the
  // returned index, as a sorted list may place the row somewhere other than nItem.
  int InsertItem(UINT nMask, int nItem, LPCTSTR lpszItem, UINT nState, UINT nStateMask, int nImage, LPARAM lParam) {
    LVITEM it{};
    it.mask = nMask;
    it.iItem = nItem;
    it.pszText = (LPSTR)lpszItem;
    it.state = nState;
    it.stateMask = nStateMask;
    it.iImage = nImage;
    it.lParam = lParam;
    return InsertItem(&it);
  }
  // Later rows move up by one, so indexes held across a deletion go stale.
  BOOL DeleteItem(int nItem) { return (BOOL)SendMessage(LVM_DELETEITEM, (WPARAM)nItem); }
  BOOL DeleteAllItems() { return (BOOL)SendMessage(LVM_DELETEALLITEMS); }
  BOOL GetItem(LVITEM* pItem) const { return (BOOL)SendMessage(LVM_GETITEMA, 0, (LPARAM)pItem); }
  BOOL SetItem(const LVITEM* pItem) { return (BOOL)SendMessage(LVM_SETITEMA, 0, (LPARAM)pItem); }
  BOOL SetItem(int nItem, int nSubItem, UINT nMask, LPCTSTR lpszItem, int nImage, UINT nState, UINT nStateMask, LPARAM lParam) {
    LVITEM it{};
    it.mask = nMask;
    it.iItem = nItem;
    it.iSubItem = nSubItem;
    it.pszText = (LPSTR)lpszItem;
    it.iImage = nImage;
    it.state = nState;
    it.stateMask = nStateMask;
    it.lParam = lParam;
    return SetItem(&it);
  }
  // The row travels in wParam and the message concerns text alone, so neither iItem nor mask is
  // filled in.
  BOOL SetItemText(int nItem, int nSubItem, LPCTSTR lpszText) {
    LVITEM it{};
    it.iSubItem = nSubItem;
    it.pszText = (LPSTR)lpszText;
    return (BOOL)SendMessage(LVM_SETITEMTEXTA, (WPARAM)nItem, (LPARAM)&it);
  }
  // nLen counts the terminator too; the result is the number of characters copied.
  int GetItemText(int nItem, int nSubItem, LPTSTR lpszText, int nLen) const {
    LVITEM it{};
    it.iSubItem = nSubItem;
    it.pszText = lpszText;
    it.cchTextMax = nLen;
    return (int)SendMessage(LVM_GETITEMTEXTA, (WPARAM)nItem, (LPARAM)&it);
  }
  CString GetItemText(int nItem, int nSubItem) const {
    // Holds 1023 characters and a terminator, so longer cell text is cut; the zero fill gives an
    // empty string if nothing is written.
    char buf[1024] = {0};
    GetItemText(nItem, nSubItem, buf, sizeof buf);
    return CString(buf);
  }
  DWORD_PTR GetItemData(int nItem) const {
    LVITEM it{};
    it.mask = LVIF_PARAM;
    it.iItem = nItem;
    // A failed lookup returns 0, which cannot be told from a stored 0.
    return GetItem(&it) ? (DWORD_PTR)it.lParam : 0;
  }
  // LVIF_PARAM alone is set, so the other arguments are placeholders; the data belongs to the row,
  // hence subitem 0.
  BOOL SetItemData(int nItem, DWORD_PTR dwData) { return SetItem(nItem, 0, LVIF_PARAM, nullptr, 0, 0, 0, (LPARAM)dwData); }
  UINT GetItemState(int nItem, UINT nMask) const { return (UINT)SendMessage(LVM_GETITEMSTATE, (WPARAM)nItem, (LPARAM)nMask); }
  // Bits in nMask but not in nState are cleared: state LVIS_SELECTED with mask LVIS_SELECTED |
  // LVIS_FOCUSED selects the row and removes its focus. An nItem of -1 addresses the whole list.
  BOOL SetItemState(int nItem, UINT nState, UINT nMask) {
    LVITEM it{};
    it.state = nState;
    it.stateMask = nMask;
    return (BOOL)SendMessage(LVM_SETITEMSTATE, (WPARAM)nItem, (LPARAM)&it);
  }
  BOOL SetItemState(int nItem, LVITEM* pItem) { return (BOOL)SendMessage(LVM_SETITEMSTATE, (WPARAM)nItem, (LPARAM)pItem); }
  BOOL GetCheck(int nItem) const { return ((GetItemState(nItem, LVIS_STATEIMAGEMASK) >> 12) - 1) > 0; }
  // Check boxes are state images, 1 for unchecked and 2 for checked, kept from bit 12 up: checking
  // writes 0x2000 and unchecking 0x1000.
  BOOL SetCheck(int nItem, BOOL bCheck = TRUE) { return SetItemState(nItem, INDEXTOSTATEIMAGEMASK(bCheck ? 2 : 1), LVIS_STATEIMAGEMASK); }
  int GetNextItem(int nItem, int nFlags) const { return (int)SendMessage(LVM_GETNEXTITEM, (WPARAM)nItem, (LPARAM)nFlags); }
  // A position is the row index plus one, so row 0 is not mistaken for the end, and the -1 of "no
  // selection" becomes null.
  POSITION GetFirstSelectedItemPosition() const { return (POSITION)(INT_PTR)(GetNextItem(-1, LVNI_SELECTED) + 1); }
  // Returns the row in pos and moves pos to the next selected one. With rows 0 and 3 selected, pos
  // starts at 1; the first call returns 0 and sets 4, the second returns 3 and sets null. Call it
  // only while pos is not null. The next row is found before returning, so deselecting the
  // returned row does not upset the walk, but deleting it shifts the indexes.
  int GetNextSelectedItem(POSITION& pos) const {
    int i = (int)(INT_PTR)pos - 1;
    pos = (POSITION)(INT_PTR)(GetNextItem(i, LVNI_SELECTED) + 1);
    return i;
  }
  UINT GetSelectedCount() const { return (UINT)SendMessage(LVM_GETSELECTEDCOUNT); }
  int GetSelectionMark() const { return (int)SendMessage(LVM_GETSELECTIONMARK); }
  int SetSelectionMark(int iIndex) { return (int)SendMessage(LVM_SETSELECTIONMARK, 0, (LPARAM)iIndex); }
  BOOL EnsureVisible(int nItem, BOOL bPartialOK) { return (BOOL)SendMessage(LVM_ENSUREVISIBLE, (WPARAM)nItem, bPartialOK); }
  // The callback receives the lParam values of the two rows, so give rows distinct item data
  // first; SortItemsEx passes their current indexes instead.
  BOOL SortItems(PFNLVCOMPARE pfnCompare, DWORD_PTR dwData) { return (BOOL)SendMessage(LVM_SORTITEMS, (WPARAM)dwData, (LPARAM)pfnCompare); }
  BOOL SortItemsEx(PFNLVCOMPARE pfnCompare, DWORD_PTR dwData) { return (BOOL)SendMessage(LVM_SORTITEMSEX, (WPARAM)dwData, (LPARAM)pfnCompare); }
  // The zero mask replaces the whole set of extended styles; to add one, combine it with
  // GetExtendedStyle first.
  DWORD SetExtendedStyle(DWORD dwNewStyle) { return (DWORD)SendMessage(LVM_SETEXTENDEDLISTVIEWSTYLE, 0, (LPARAM)dwNewStyle); }
  DWORD GetExtendedStyle() const { return (DWORD)SendMessage(LVM_GETEXTENDEDLISTVIEWSTYLE); }
  // Returns the previous list of that type. Unless the control has LVS_SHAREIMAGELISTS, it
  // destroys its image lists along with itself, so the caller must not free them too.
  CImageList* SetImageList(CImageList* pImageList, int nImageListType) {
    return CImageList::FromHandle((HIMAGELIST)SendMessage(LVM_SETIMAGELIST, (WPARAM)nImageListType,
                                                          (LPARAM)(pImageList ? pImageList->m_hImageList : nullptr)));
  }
  CImageList* GetImageList(int nImageList) const {
    return CImageList::FromHandle((HIMAGELIST)SendMessage(LVM_GETIMAGELIST, (WPARAM)nImageList));
  }
  BOOL Arrange(UINT nCode) { return (BOOL)SendMessage(LVM_ARRANGE, (WPARAM)nCode); }
  BOOL GetItemPosition(int nItem, LPPOINT lpPoint) const {
    return (BOOL)SendMessage(LVM_GETITEMPOSITION, (WPARAM)nItem, (LPARAM)lpPoint);
  }
  // The point is packed into two 16-bit halves, which limits the coordinates this can carry.
  BOOL SetItemPosition(int nItem, POINT pt) { return (BOOL)SendMessage(LVM_SETITEMPOSITION, (WPARAM)nItem, MAKELPARAM(pt.x, pt.y)); }
  // Horizontal spacing is in the low word, vertical in the high word.
  DWORD GetItemSpacing(BOOL fSmall) const { return (DWORD)SendMessage(LVM_GETITEMSPACING, (WPARAM)fSmall); }
  BOOL GetOrigin(LPPOINT lpPoint) const { return (BOOL)SendMessage(LVM_GETORIGIN, 0, (LPARAM)lpPoint); }
  // The control needs the focus before editing can start.
  CEdit* EditLabel(int nItem) { return (CEdit*)CWnd::FromHandle((HWND)SendMessage(LVM_EDITLABELA, (WPARAM)nItem)); }
  CEdit* GetEditControl() const { return (CEdit*)CWnd::FromHandle((HWND)SendMessage(LVM_GETEDITCONTROL)); }
  int HitTest(LVHITTESTINFO* pHitTestInfo) const { return (int)SendMessage(LVM_HITTEST, 0, (LPARAM)pHitTestInfo); }
  int HitTest(CPoint pt, UINT* pFlags = nullptr) const {
    LVHITTESTINFO hi{};
    hi.pt = pt;
    // Gives -1 when no row is hit; the flags are filled in either way and tell where the point
    // fell.
    int r = HitTest(&hi);
    if (pFlags) *pFlags = hi.flags;
    return r;
  }
  int SubItemHitTest(LPLVHITTESTINFO pInfo) { return (int)SendMessage(LVM_SUBITEMHITTEST, 0, (LPARAM)pInfo); }
  BOOL GetItemRect(int nItem, LPRECT lpRect, UINT nCode) const {
    // The rectangle is also an input: the control reads from left which part of the row to
    // measure, then overwrites it with the answer.
    lpRect->left = (LONG)nCode;
    return (BOOL)SendMessage(LVM_GETITEMRECT, (WPARAM)nItem, (LPARAM)lpRect);
  }
  BOOL GetSubItemRect(int iItem, int iSubItem, int nArea, CRect& ref) const {
    // As in GetItemRect, the request goes in through the output: the area code in left and the
    // subitem index in top.
    ref.left = nArea;
    ref.top = iSubItem;
    return (BOOL)SendMessage(LVM_GETSUBITEMRECT, (WPARAM)iItem, (LPARAM)(RECT*)&ref);
  }
  int GetTopIndex() const { return (int)SendMessage(LVM_GETTOPINDEX); }
  int GetCountPerPage() const { return (int)SendMessage(LVM_GETCOUNTPERPAGE); }
  BOOL SetBkColor(COLORREF cr) { return (BOOL)SendMessage(LVM_SETBKCOLOR, 0, (LPARAM)cr); }
  COLORREF GetBkColor() const { return (COLORREF)SendMessage(LVM_GETBKCOLOR); }
  BOOL SetTextColor(COLORREF cr) { return (BOOL)SendMessage(LVM_SETTEXTCOLOR, 0, (LPARAM)cr); }
  COLORREF GetTextColor() const { return (COLORREF)SendMessage(LVM_GETTEXTCOLOR); }
  BOOL SetTextBkColor(COLORREF cr) { return (BOOL)SendMessage(LVM_SETTEXTBKCOLOR, 0, (LPARAM)cr); }
  COLORREF GetTextBkColor() const { return (COLORREF)SendMessage(LVM_GETTEXTBKCOLOR); }
  // Marks the rows for repainting; they are drawn at the next paint, or at once if UpdateWindow
  // follows.
  BOOL RedrawItems(int nFirst, int nLast) { return (BOOL)SendMessage(LVM_REDRAWITEMS, (WPARAM)nFirst, (LPARAM)nLast); }
  BOOL Update(int nItem) { return (BOOL)SendMessage(LVM_UPDATE, (WPARAM)nItem); }
  BOOL Scroll(CSize size) { return (BOOL)SendMessage(LVM_SCROLL, (WPARAM)size.cx, (LPARAM)size.cy); }
  // The search begins after nStart, so passing the last match finds the next one; -1 starts at the
  // first row.
  int FindItem(LVFINDINFO* pFindInfo, int nStart = -1) const { return (int)SendMessage(LVM_FINDITEMA, (WPARAM)nStart, (LPARAM)pFindInfo); }
  // Measures the bare text, so a column needs some padding on top of this width.
  int GetStringWidth(LPCTSTR lpsz) const { return (int)SendMessage(LVM_GETSTRINGWIDTHA, 0, (LPARAM)lpsz); }
  // The rows of an LVS_OWNERDRAWFIXED report, reflected back from the owner.
  virtual void DrawItem(LPDRAWITEMSTRUCT) {}
  BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override {
    // The type check matters because WM_DRAWITEM is shared by several kinds of control; anything
    // else goes on to the base class.
    if (message == WM_DRAWITEM && lParam && ((LPDRAWITEMSTRUCT)lParam)->CtlType == ODT_LISTVIEW) {
      DrawItem((LPDRAWITEMSTRUCT)lParam);
      if (pResult) *pResult = TRUE;
      return TRUE;
    }
    return CWnd::OnChildNotify(message, wParam, lParam, pResult);
  }
};
