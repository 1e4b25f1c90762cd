// CKqSplitViewBase: one analysis unit of a split page. A unit is a tab manager whose tabs are
// the modules chosen from its context menu's "插入内容"; an empty unit draws its prompt. The
// unit menu's "单元操作" inserts neighbours, deletes, enlarges or locks the unit, and opens the
// link settings; a unit may itself be split into two units (the cut page's splits).
#pragma once

#include <afxwin.h>

#include "pages/tabs/KqTabManagerView.h"

struct ZetSplitModule;

// The number the next unit takes at construction; the first unit of a run ends up as 2.
extern short g_unitCounter;

class CKqSplitViewBase : public CKqTabManagerView {
  DECLARE_DYNCREATE(CKqSplitViewBase)

 public:
  // View-style bits of a unit.
  enum : DWORD {
    kModuleContent = 0x2,   // on every content view a module choice makes
    kStripOnTop = 0x20,     // the tab strip above the content, else below
    kStripShown = 0x40,
    kTitleBand = 0x100,     // the unit's title band (21 pixels) with its label
    kLinkEditing = 0x200,   // the unit whose links are being set
    kLinkDialog = 0x400,    // every unit while the link dialog is open
    kLockedUnit = 0x800,    // "锁定单元": left out of the default links
    kLockedWidth = 0x2000,  // "锁定宽度"
    kLockedHeight = 0x4000, // "锁定高度"
  };
  static constexpr int kTitleBandHeight = 21;
  // The unit commands the page frame hands to the page view.
  enum : int { kCmdClearUnit = 40508, kCmdLinks = 40509, kCmdLockUnit = 40510, kCmdLockWidth = 40511, kCmdLockHeight = 40512 };
  static constexpr const char* kPrompt = "请用鼠标右键选择分析单元！";

  // The link dialog of 40509, run modally over the unit (the unit links of the page
  // settings); null opens nothing.
  static inline int (*RunLinkDialog)(CKqSplitViewBase* unit) = nullptr;

  CKqSplitViewBase();

  // ---- the unit's own slots ------------------------------------------------------------
  // The module record of an id: none here; the F10 views answer from their own tables.
  virtual ZetSplitModule* FindModule(int) { return nullptr; }
  // Not split and locked in width (height); locked in either.
  virtual BOOL IsFixedWidth();
  virtual BOOL IsFixedHeight();
  virtual BOOL IsFixedSize();
  // A unit command or a module choice (40508-40512, 40531-40611); the content view a choice
  // made, else null. Nothing while the unit is split or shows a table of its own.
  virtual CViewCutPage* OnPageCommand(int nCommandId, int, int);
  // The restored tab of a page file's class name (title off); bReturnView: that view, else
  // the strip is laid out and the shown tab answered.
  virtual CView* LoadTabView(CArchive& ar, BOOL bReturnView);
  virtual void OnFocusChange(BOOL bFocus);
  // An inner splitter's minimum sizes back to 0, down through the units inside it.
  virtual void ResetFixedSizes();
  virtual int GetPageTypeCommand() { return -1; }

  // ---- unit number ---------------------------------------------------------------------
  int IsUnitNo(short n) const { return m_nUnitNo == n; }
  short GetUnitNo() const { return m_nUnitNo; }
  void SetUnitNo(short n) { m_nUnitNo = n; }
  // One past the highest number of the frame's units (this one's own counts).
  short NextUnitNo();

  // ---- operations ------------------------------------------------------------------------
  // The tab closed and the prompt drawn again.
  void ClearUnit();
  void ShowLinkSettings();
  void ToggleLockUnit();
  // The width (height) lock of the unit's column (row) in its splitter fixed when style
  // carries the lock, freed otherwise; passes on to the enclosing units.
  void LockPaneSize(DWORD dwStyle, BOOL bWidth);
  // The same with a size the inner splitter already totalled.
  void PassFixedSize(int& nSize, DWORD dwStyle, BOOL bWidth);
  // The page view whose instrument the unit's tabs follow (the information bar's view sets
  // it); null once that view is gone.
  void SetFollowedView(CViewCutPage* pView) { m_pFollowed = pView; }
  CViewCutPage* GetFollowedView() const;

  // Ctrl held: a module is added as a further tab.
  static inline bool (*IsControlHeld)() = nullptr;

  // ---- overrides -----------------------------------------------------------------------
  void OnDraw(CDC* pDC) override;
  void DrawPageFore(CDC* pDC, CRect rect) override;
  int OnCreate(LPCREATESTRUCT lpcs) override;
  void OnDestroy() override;
  LRESULT OnCommNotify(WPARAM wParam, LPARAM lParam) override;
  LRESULT OnDragData(WPARAM wParam, LPARAM lParam) override;
  LRESULT OnPageAnswer(WPARAM wParam, LPARAM lParam) override;
  int SplitPaneVertically(int nTarget) override;
  int SplitPaneHorizontally(int nTarget) override;
  int CloseSplitPane() override;
  void ShowBlockMenu(UINT nMenu, int x, int y) override;
  // A right click on a tab the strip did not take shows the tab menu, as one beside the tabs.
  LRESULT OnCoolTabRButtonUp(WPARAM wParam, LPARAM lParam) override;
  void AdjustForTabWnd(CRect& rect) override;
  void LayoutTabWnd(int& height, CRect& rect) override;
  void Delete() override {}
  DWORD IsSplit(long) override { return 0; }
  void CreateSupperTitle() override {}
  void InvalObject(CKqBase* obj) override;
  void SetSize(CRect rect, int nFlag) override;
  char* GetRequestData(StockUserInfo*& stock, int n, short& length, int kind, StockArray* stocks,
                       CArray<char*, char*>* requests, CArray<short, short>* lengths) override;
  void SerializeEx(CArchive& ar) override;
  CString GetTitle() override;
  int GetViewIdValue() const { return m_nViewId; }
  short GetViewId() override { return m_nViewId; }
  void SetViewId(short id) override { m_nViewId = id; }
  int IsViewId(short id) override { return m_nViewId == id; }

 protected:
  void LayoutTabs() override;
  afx_msg BOOL OnMouseWheel(UINT nFlags, short zDelta, CPoint pt);
  DECLARE_MESSAGE_MAP()

  short m_nUnitNo = 0;
  short m_nViewId = -1;
  CViewCutPage* m_pFollowed = nullptr;
};
