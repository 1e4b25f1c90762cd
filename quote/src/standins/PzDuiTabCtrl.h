// CPzDuiTabCtrl: the tab bar of the chart pages and the table windows. Until the DirectUI
// kit's own bar is here, its items are the buttons of one button tab strip (CZetCoolTab)
// that fills the bar: the tab items first, the side items as fixed items on the strip's
// left. What an item does when it is chosen follows its kind, as the bar's own would:
// kind 0 tells the parent (BCGM_CHANGE_ACTIVE_TAB, wParam -1, lParam the tag), kind 1
// posts the tag as a command to the active page frame and falls back to unselected, kind 2
// hands the tag to the active page frame as a key record (JW_USER_DRAGDATA, 4098).
#pragma once

#include <afxwin.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class CZetCoolTab;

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

  // ---- tab items
  bool AddItem(const char* text, uint32_t tag, int kind, bool selected);
  // Selects the item at index (true also when none lies there); notify runs its kind's action.
  bool SelectItem(int index, bool notify);
  bool SelectItemByTag(uint32_t tag, bool notify);
  int GetCurSel() const;
  int GetItemCount() const { return (int)m_items.size(); }
  CString GetItemText(int index) const;
  uint32_t GetItemTag(int index) const;
  int GetItemKind(int index) const;
  bool SetItemText(int index, const char* text);
  bool RemoveItemAt(int index);
  bool RemoveAllItems();

  // ---- side items (tag: the embedding code's record) and the option pane
  bool AddSideItem(const char* text, uintptr_t tag);
  int GetSideItemCount() const { return (int)m_side.size(); }
  CString GetSideItemText(int index) const;
  uintptr_t GetSideItemTag(int index) const;
  bool RemoveAllSideItems();
  void ShowSidePane(bool show) { m_bSidePane = show; }
  bool IsSidePaneShown() const { return m_bSidePane; }

  // The width of an item of that text: (bytes x 3 + 6) x 2 pixels.
  static int ItemWidth(const char* text);

  // What a click on a side item does: the market and ranking menus of the table windows
  // come with their own issue, so until one is installed here the click is only logged.
  using SideItemHandler = std::function<void(CPzDuiTabCtrl* bar, int index, uintptr_t tag)>;
  static void SetSideItemHandler(SideItemHandler handler);

  // The strip that shows the items (null before Create).
  CZetCoolTab* GetStrip() const { return m_pStrip; }

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  void PostNcDestroy() override {}

 private:
  struct Item {
    std::string text;
    uint32_t tag = 0;
    int kind = KindNotify;
  };
  struct SideItem {
    std::string text;
    uintptr_t tag = 0;
  };
  void Refill();
  void RunKind(int index);
  void OnStripNotify(WPARAM wParam, LPARAM lParam);

  std::vector<Item> m_items;
  std::vector<SideItem> m_side;
  int m_nCurSel = -1;
  bool m_bSidePane = false;
  CZetCoolTab* m_pStrip = nullptr;  // owned
};
