// CPzDuiTabCtrl: the tab bar of the chart pages and the table windows, as they use it until
// the DirectUI kit's own bar is in the client: a child window with a row of tab items and,
// at its right, a row of side items, drawn plainly from its item lists. What a chosen item
// does follows its kind, as the bar's own would: kind 0 tells the parent
// (BCGM_CHANGE_ACTIVE_TAB, wParam -1, lParam the tag), kind 1 posts the tag as a command to
// the active page frame and falls back to unselected, kind 2 hands the tag to the active
// page frame as a key record (JW_USER_DRAGDATA, wParam 4098). A side item opens no menu
// yet: the market and ranking menus come with their own issue, so its click goes to the
// handler installed here, else it is logged.
#pragma once

#include <afxwin.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class CPzDuiTabCtrl : public CWnd {
 public:
  // Kinds of tab items.
  enum ItemKind : int { KindNotify = 0, KindCommand = 1, KindKeyRecord = 2 };
  // The bar's height when it is laid out along a window's edge.
  static constexpr int kBarHeight = 22;

  CPzDuiTabCtrl();
  ~CPzDuiTabCtrl() override;

  // A child window named "DuiTabCtrl" at (0, 0), 800 x 572, with the given style (the chart
  // page makes it hidden: 0x46000000). The embedding window places it afterwards.
  BOOL Create(CWnd* pParent, DWORD dwStyle, UINT nID = 0);

  // ---- tab items (tag: a command id or the embedding code's record)
  bool AddItem(const char* text, uintptr_t tag, int kind, bool selected);
  // Selects the item at index (the others lose their selection; true also when none lies
  // there); notify runs its kind's action.
  bool SelectItem(int index, bool notify);
  bool SelectItemByTag(uintptr_t tag, bool notify);
  int GetCurSel() const { return m_nCurSel; }
  int GetItemCount() const { return (int)m_items.size(); }
  // Null when out of range.
  const void* GetItemAt(int index) const;
  CString GetItemText(int index) const;
  uintptr_t GetItemTag(int index) const;
  int GetItemKind(int index) const;
  bool SetItemText(int index, const char* text);
  bool RemoveItemAt(int index);
  bool RemoveItem(int index) { return RemoveItemAt(index); }
  bool RemoveAllItems();

  // ---- side items (tag: the embedding code's record) and the option pane
  bool AddSideItem(const char* text, uintptr_t tag);
  int GetSideItemCount() const { return (int)m_side.size(); }
  CString GetSideItemText(int index) const;
  uintptr_t GetSideItemTag(int index) const;
  // Hides the side row.
  bool RemoveAllSideItems();
  bool IsSideRowShown() const { return m_bSideShown; }
  void ShowSidePane(bool show) { m_bSidePane = show; }
  bool IsSidePaneShown() const { return m_bSidePane; }

  // The height the bar's layout asks for.
  int GetLayoutHeight() const { return kBarHeight; }
  // The width of an item of that text: (bytes x 3 + 6) x 2 pixels.
  static int ItemWidth(const char* text);
  // Where an item lies in the client area (side: a side item); empty when nowhere.
  CRect GetItemRect(int index, bool side = false) const;
  // The item under a client point, -1 when none; *side tells its row.
  int HitTest(CPoint point, bool* side) const;

  using SideItemHandler = std::function<void(CPzDuiTabCtrl* bar, int index, uintptr_t tag)>;
  static void SetSideItemHandler(SideItemHandler handler);

 protected:
  afx_msg void OnPaint();
  afx_msg BOOL OnEraseBkgnd(CDC* pDC);
  afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
  afx_msg void OnSize(UINT nType, int cx, int cy);
  DECLARE_MESSAGE_MAP()

 private:
  struct Item {
    std::string text;
    uintptr_t tag = 0;
    int kind = KindNotify;
  };
  void RunKind(int index);
  void Changed();

  std::vector<Item> m_items;
  std::vector<Item> m_side;
  CFont m_font;  // 12-pixel captions, which the items' widths are made for
  int m_nCurSel = -1;
  bool m_bSidePane = false;
  bool m_bSideShown = false;
};
