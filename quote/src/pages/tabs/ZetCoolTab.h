// CZetCoolTab: the owner-drawn button tab strip. A row (or two) of text tabs between a row of
// fixed items on the left and one on the right, with optional push buttons at the right end.
// The strip never acts on a tab itself: every click, double click, right click and hover is
// told to the parent with BCGM_CHANGE_ACTIVE_TAB or BCGM_ONRBUP_ACTIVE_TAB, lParam pointing
// to a CoolTabNotify record (code, strip); the parent decides what it means.
//
// By concern: ZetCoolTab.cpp (items, current tab, serialisation, creation),
// ZetCoolTab_paint.cpp (the paint over CoolTabLayout's geometry), ZetCoolTab_input.cpp
// (mouse, buttons, commands, fixed-item actions). Geometry: CoolTabLayout.h; faces:
// CoolTabFaces.h.
#pragma once

#include <afxwin.h>
#include <afxtempl.h>
#include <commctrl.h>

#include "pages/tabs/ZetTCItem.h"

class CArchive;
class CExtButtonTab;
class CZetCoolTab;
struct FontProperty;

// lParam of every notification.
struct CoolTabNotify {
  int nCode;
  CZetCoolTab* pTab;
};

class CZetCoolTab : public CWnd {
  DECLARE_DYNAMIC(CZetCoolTab)

 public:
  using ItemArray = CArray<ZetTCItem*, ZetTCItem*>;

  // Notification codes (CoolTabNotify::nCode). A right click on a tab sends
  // BCGM_ONRBUP_ACTIVE_TAB with the tab index in wParam and, as its code, the index that
  // was current before.
  enum : int {
    kNotifySelect = -1,       // BCGM_CHANGE_ACTIVE_TAB, wParam the new current tab
    kNotifyDoubleClick = -2,  // BCGM_CHANGE_ACTIVE_TAB, wParam the tab
    kNotifyFixedItem = -3,    // BCGM_CHANGE_ACTIVE_TAB, wParam the ZetTCItem* clicked
    kNotifyFixedRight = -5,   // BCGM_CHANGE_ACTIVE_TAB, wParam the left ZetTCItem* right-clicked
    kNotifyHover = -6,        // BCGM_CHANGE_ACTIVE_TAB, wParam the tab's ZetTCItem*
    kNotifyOutside = -7,      // BCGM_ONRBUP_ACTIVE_TAB, wParam -7: right click off the tabs, button 1204
    kNotifyButton = -8,       // BCGM_CHANGE_ACTIVE_TAB, wParam the current tab: button 1203
  };

  // Mode word bits (constructor; GetMode / SetMode, read at the next paint).
  enum : DWORD {
    kModeLeftMark = 0x1,       // the 8 pixels 24 left of the first visible tab take right clicks
    kModeRightMark = 0x2,      // the last 8 pixels of the client take right clicks
    kModeBright = 0x4,         // fixed text colours; black fill in multi-row mode
    kModeList = 0x1000,        // an index list box replaces the strip
    kModeEqualWidth = 0x2000,
    kModeMultiRow = 0x4000,
    kModeAltFill = 0x8000,     // the other fill colour in multi-row mode
    kModeBitmapBack = 0x20000, // wide bitmap background, items widened by the margin
    kModeStandard = 0x80000,   // given by every creator; not read here
    kModeScrollLeft = 0x100000,
    kModeScrollRight = 0x200000,
    kModeButton1203 = 0x800000,
    kModeWorkspace = 0x2000000,
    kModeMobile = 0x4000000,
    kModeSettings = 0x20000000,
  };

  // Standard fixed items: AddStandardItems' mask bits, which are also the items' ids.
  enum : int {
    kItemShSz = 0x1,         // "沪深"
    kItemHongKong = 0x2,     // "港股"
    kItemGroup4000 = 0x4,    // no standard item; the market menu of group 0x4000
    kItemFutures = 0x8,      // "期货"
    kItemForex = 0x10,       // "外汇"
    kItemBlock = 0x20,       // "板块"
    kItemOwnBlock = 0x40,    // "自定"
    kItemRanking = 0x80,     // "排名"
    kItemChildTabs = 0x100,  // no standard item; the child tabs of the report tab in param
    kItemMarket = 0x200,     // no standard item; the market of the record param points to
    kItemTabList = 0x1000,   // "^", left
    kItemClose = 0x2000,     // "关", right, image 49
    kItemOperate = 0x4000,   // "操", right, image 43
    kItemLarge = 0x200000,   // "大", right, image 102
    kItemOriginal = 0x400000,  // "原", right, image 45
  };

  // AddTab's flags bit that puts the item into the left row.
  static constexpr DWORD kAddToLeftRow = 1u << 28;

  // Button ids (children of the strip) and the commands they send it.
  enum : UINT {
    kCmdScrollLeft = 1201,
    kCmdScrollRight = 1202,
    kCmd1203 = 1203,
    kCmdWorkspace = 1204,  // "工作空间"
    kCmdTrade = 1205,      // command 28905 to the active page frame
    kCmdMobile = 1206,     // "手机炒股", runs its configured command
    kCmdSettings = 1208,   // "设置": OnTabCommand(27892)
  };
  // The expander menu: tab i is command kExpanderFirst + i.
  static constexpr UINT kExpanderFirst = 51021;
  static constexpr UINT kExpanderLast = 51071;
  // Report tab commands that arrive through OnTabCommand.
  static constexpr UINT kTabCmdFirst = 27885;
  static constexpr UINT kTabCmdDialog = 27892;
  // The buttons' glyphs: 9 pixels each, magenta transparent.
  static constexpr UINT kIdbButtonGlyphs = 10191;
  static constexpr UINT kListBoxId = 1001;

  explicit CZetCoolTab(DWORD dwMode);
  ~CZetCoolTab() override;

  // A new strip, created with WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN and id
  // -1; null (and nothing left) when no window came up.
  static CZetCoolTab* CreateCoolTabWnd(CWnd* pParent, DWORD dwMode);

  // ---- own virtual operations, in slot order -------------------------------------------
  virtual int ReservedTabSlot1(int, int, int) { return 0; }
  // The window (empty rectangle), the glyph list and the right-end buttons the mode asks for.
  virtual BOOL Create(CWnd* pParent, DWORD dwStyle, UINT nID);
  // 27892: the report tab dialog for the parent's set; 27885-27891: the set of the command map.
  virtual int OnTabCommand(UINT nID);
  virtual int FindTabById(int nId) { return (void)nId, -1; }
  virtual void SetRightTabs(CWnd* pOwner, CDWordArray* pIds) { (void)pOwner, (void)pIds; }
  virtual void ReservedTabSlot2(int, int) {}
  virtual int SetTabsForPage(int bChartOnly, int nPageType, int nMarketType) {
    return (void)bChartOnly, (void)nPageType, (void)nMarketType, 0;
  }

  // ---- items --------------------------------------------------------------------------
  // Each standard fixed item whose bit is in dwMask and whose id is in neither row yet; the
  // bitmap (kept, deleted with the strip) goes with the first "原" or "大" item.
  void AddStandardItems(DWORD dwMask, CBitmap* pBitmap = nullptr);
  // A tab inserted at nIndex with item flags dwFlags; with kAddToLeftRow a left fixed item
  // (item flags 0) appended instead. Returns nIndex.
  int AddTab(DWORD dwFlags, int nIndex, LPCSTR pszCaption, int nId = -1, DWORD_PTR param = 0, WORD wExtra = 0);
  // By mask: TCIF_PARAM the data word, TCIF_TEXT the caption (at most cchTextMax bytes, never
  // half a character; cchTextMax <= 0 takes it whole; empty shows "未知"), TCIF_IMAGE the id.
  // FALSE out of range or in list mode.
  BOOL SetItem(int nIndex, const TCITEM* pItem);
  BOOL GetItemParam(int nIndex, TCITEM* pItem) const;
  // GetItemParam of the tab whose id is nId; its index or -1.
  int GetItemById(int nId, TCITEM* pItem) const;
  // The caption of the fixed item with that id (left row first); FALSE when none.
  BOOL SetItemText(int nId, LPCSTR pszCaption);
  ZetTCItem* GetItem(int nIndex) const;
  int GetItemCount() const;
  int GetCurSel() const;
  // -1 and nothing changed when nIndex is current and bForce is FALSE; else it becomes
  // current, is brought into view, and is returned.
  int SetCurSel(int nIndex, BOOL bForce = FALSE);
  BOOL DeleteItem(int nIndex);
  void DeleteAllItems();
  int FindItemByText(LPCSTR pszCaption) const;
  int FindItemByParam(DWORD_PTR param) const;
  BOOL HasFixedItem(int nId) const;

  // ---- layout -------------------------------------------------------------------------
  // Makes nIndex reachable (the first visible tab moves) and lays the buttons out; the new
  // first visible tab, -1 when nIndex is out of range.
  int EnsureVisible(int nIndex);
  // (-1, -1) in list mode; in multi-row mode it also settles the number of rows.
  CSize GetIdealSize();
  // (0, 0, ideal width, ideal height * 6 / 5); FALSE and empty without any item.
  BOOL GetBarRect(int nUnused, CRect& rect);
  int GetTotalWidth();
  BOOL IsLastTabClipped() const;
  void SetFont(FontProperty* pFont) { m_pFont = pFont; }
  BOOL ApplyFont();
  // Stays off until the index list box comes: answers FALSE and changes nothing.
  BOOL SetListMode(BOOL bOn);
  // A popup of the tabs first..last-1 ("%i、%s"); the chosen tab becomes current (forced).
  // Its 1-based number, 0 when nothing was chosen. nLast -1: the count.
  int TrackTabListMenu(int nUnused, int nFirst = 0, int nLast = -1);
  void Serialize(CArchive& ar) override;

  // ---- state the owner and the painter read -------------------------------------------
  DWORD GetMode() const { return m_dwMode; }
  void SetMode(DWORD dwMode) { m_dwMode = dwMode; }
  void ModifyMode(DWORD dwRemove, DWORD dwAdd) { m_dwMode = (m_dwMode & ~dwRemove) | dwAdd; }
  int GetFirstVisible() const { return m_nFirstVisible; }
  void SetFirstVisible(int nFirst) { m_nFirstVisible = (short)nFirst; }
  int GetHotTab() const { return m_nHotTab; }
  // Tabs at or after it are not hit; -1: no limit.
  void SetLastAllowedTab(int nLast) { m_nLastAllowed = (short)nLast; }
  int GetLastAllowedTab() const { return m_nLastAllowed; }
  BOOL Fits() const { return m_bFits; }
  int GetRows() const { return m_nRows; }
  void SetGap(int nGap) { m_nGap = (short)nGap; }
  int GetGap() const { return m_nGap; }
  const CRect& GetExpanderRect() const { return m_rcExpander; }
  BOOL IsExpanderShown() const { return !m_rcExpander.IsRectEmpty(); }
  int GetButtonTotalWidth() const { return m_nButtonTotal; }
  const ItemArray& LeftItems() const { return m_arLeft; }
  const ItemArray& RightItems() const { return m_arRight; }
  // The button of a command id (1201-1208), null when the mode made none.
  CExtButtonTab* GetButton(UINT nId) const;
  // The market id text of a report tab command (27885-27891).
  void SetCommandMarket(UINT nCommand, LPCSTR pszMarketId);
  // A child placed over x >= 400 up to the right-end area by OnSize; null: none.
  void SetExtraChild(CWnd* pChild) { m_pExtraChild = pChild; }
  // The item at a client point: its row (0 left, 1 tabs, 2 right) and index; null off items.
  ZetTCItem* HitTest(CPoint point, int* pRow = nullptr, int* pIndex = nullptr) const;

 protected:
  afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
  afx_msg void OnPaint();
  afx_msg BOOL OnEraseBkgnd(CDC* pDC);
  afx_msg void OnSize(UINT nType, int cx, int cy);
  afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
  afx_msg void OnLButtonDblClk(UINT nFlags, CPoint point);
  afx_msg void OnRButtonDown(UINT nFlags, CPoint point);
  afx_msg void OnMouseMove(UINT nFlags, CPoint point);
  afx_msg void OnMouseLeave();
  afx_msg void OnTimer(UINT_PTR nIDEvent);
  afx_msg void OnExpanderCommand(UINT nID);
  afx_msg void OnUpdateExpanderCommand(CCmdUI* pCmdUI);
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  DECLARE_MESSAGE_MAP()

 private:
  void Notify(UINT nMessage, WPARAM wParam, int nCode);
  // The action of a fixed item, then (but for kItemChildTabs) the notification nCode.
  int RunFixedItem(ZetTCItem* pItem, int nCode);
  void OnButtonCommand(UINT nID);
  void LayoutButtons();
  void CreateButtons();
  CFont* StripFont() const;
  void MarkForLayout() { m_bFits = TRUE; }

  ItemArray m_arLeft;
  ItemArray m_arTabs;
  ItemArray m_arRight;
  CMap<WORD, WORD, CBitmap*, CBitmap*> m_mapBitmaps;
  short m_nCurTab = -1;
  short m_nHotTab = -1;
  short m_nFirstVisible = 0;
  short m_nLastAllowed = -1;
  DWORD m_dwMode;
  BOOL m_bFits = TRUE;
  BOOL m_bExpanderHot = FALSE;
  CRect m_rcExpander;
  CMenu m_menu;
  short m_nRows = 2;
  short m_nGap = 6;
  short m_nButtonTotal = 0;
  CButton m_btnSpare;
  CMap<WORD, WORD, CString, LPCSTR> m_mapCommandMarket;
  FontProperty* m_pFont = nullptr;
  CWnd* m_pListBox = nullptr;
  CExtButtonTab* m_pButtons[8] = {};
  CImageList* m_pGlyphs = nullptr;
  CArray<CExtButtonTab*, CExtButtonTab*> m_arButtons;
  CWnd* m_pExtraChild = nullptr;
  bool m_bTrackingLeave = false;
};
