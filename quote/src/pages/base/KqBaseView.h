// CKqBaseView: the window under every page view. A scrolling view joined to the chart
// library's view mixin: it paints the page's objects into the window's back buffer, routes
// the mouse and keys to them, runs the drawing-tool commands and hands every answer that
// reaches the window to every object. The order of the virtual operations is a contract
// with the page views that derive from it; keep new ones at the end.
#pragma once

#include <afxwin.h>

#include "KqView.h"
#include "ZetPrintWnd.h"
#include "pages/base/ViewMouseState.h"

class CKqBaseDC;
class CKqDrawObj;

// View style bits the base view reads through the mixin.
enum : DWORD {
  KQ_VIEW_SPLITTER_PAGE = 0x2,
  KQ_VIEW_TITLE_TOP = 0x8,
  KQ_VIEW_TITLE_SHOWN = 0x10,
  KQ_VIEW_TAB_TOP = 0x20,
  KQ_VIEW_TOP_GAP = 0x100,
  KQ_VIEW_CLIP_TOGGLE = 0x100000,
  KQ_VIEW_DRAGGING = 0x200000,
};
// Object style of the page's K-line chart while it pans.
constexpr DWORD KQ_OBJECT_PAN_MODE = 0x8000;
// Object style bits the drag reads: a sizable object's handles follow, a movable one moves.
constexpr DWORD KQ_OBJECT_SIZABLE = 0x1;
constexpr DWORD KQ_OBJECT_MOVABLE = 0x2;

// The drawing-tool command range and the cursors of the tools.
constexpr UINT KQ_TOOL_FIRST = 30074;
constexpr UINT KQ_TOOL_ARM_LAST = 30093;
constexpr UINT KQ_TOOL_LAST = 30104;
constexpr UINT KQ_CURSOR_TOOL3 = 28558;
constexpr UINT KQ_CURSOR_LINE = 28552;
constexpr UINT KQ_CURSOR_ARROW_TOOL = 28557;

// The page's pixels kept free at the top under KQ_VIEW_TOP_GAP, and the growth of a painted
// area so that the trackers at its edge come out whole.
constexpr int KQ_TOP_GAP = 20;
constexpr int KQ_PAINT_MARGIN = 5;

class CKqBaseView : public CScrollView, public CKqView {
  DECLARE_DYNCREATE(CKqBaseView)

 public:
  CKqBaseView();
  ~CKqBaseView() override;

  // ---- the framework's view operations, in slot order
  void Serialize(CArchive& ar) override;
  BOOL PreCreateWindow(CREATESTRUCT& cs) override;
  BOOL PreTranslateMessage(MSG* pMsg) override;
  virtual BOOL IsSelected(const CObject* pDocItem) const;
  BOOL OnScrollBy(CSize sizeScroll, BOOL bDoScroll = TRUE) override;
  void OnPrepareDC(CDC* pDC, CPrintInfo* pInfo = nullptr) override;
  void OnInitialUpdate() override;
  void OnActivateView(BOOL bActivate, CView* pActivateView, CView* pDeactiveView) override;
  void OnUpdate(CView* pSender, LPARAM lHint, CObject* pHint) override;
  void OnDraw(CDC* pDC) override;
  BOOL OnPreparePrinting(CPrintInfo* pInfo) override;
  void OnBeginPrinting(CDC* pDC, CPrintInfo* pInfo) override;
  void OnPrint(CDC* pDC, CPrintInfo* pInfo) override;
  void OnEndPrinting(CDC* pDC, CPrintInfo* pInfo) override;

  // ---- operations added for the page views, in slot order
  virtual void DrawPageBack(CDC* pDC);
  virtual void DrawPageFore(CDC* pDC, CRect rect);
  virtual void DrawPageOverlay(CDC* pDC, CRect rect);
  virtual int ObjectsOnChar(UINT nChar, UINT nRepCnt, UINT nFlags);
  // Nonzero when the derived view took the move; the mouse move stops there.
  virtual int SetToolCursor(UINT nFlags, CPoint point, int nReserved);
  virtual void OnLButtonDown(UINT nFlags, CPoint point);
  virtual void OnLButtonUp(UINT nFlags, CPoint point);
  virtual void OnLButtonDblClk(UINT nFlags, CPoint point);
  virtual void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
  virtual void ReservedSlot1(int, int, int) {}
  virtual void OnRButtonUp(UINT nFlags, CPoint point);
  virtual LRESULT OnCommNotify(WPARAM wParam, LPARAM lParam);
  virtual LRESULT OnPrintNotify(WPARAM wParam, LPARAM lParam);
  virtual void OnContextMenu(CWnd* pWnd, CPoint point);
  virtual int PassKeyToPage(UINT nChar, UINT nRepCnt, UINT nFlags);
  virtual int OnObjectMenu(CMenu* pMenu);
  virtual CWnd* GetSplitViewParent();
  virtual void ReservedSlot2() {}
  virtual void ReservedSlot3() {}
  virtual int ExportPageImage(const char* path, int nValue1, int nValue2);
  virtual void RenderPage(CBitmap* pBitmap);
  virtual void OnFilePrint();
  virtual void OnFilePrintPreview();
  virtual void PrintPageHeader(CDC* pDC, CPrintInfo* pInfo);
  virtual void PrintPageFooter(CDC* pDC, CPrintInfo* pInfo);
  virtual int GetPrintSet();
  virtual CString GetPrintTitle();
  virtual CString GetAppTitle();
  virtual int ReservedSlot4() { return 0; }
  virtual int ReservedSlot5() { return 0; }
  virtual CWnd* GetTabWnd() { return nullptr; }
  virtual void AdjustForTabWnd(CRect& rect);
  virtual void LayoutTabWnd(int& height, CRect& rect);
  virtual CWnd* GetTitleTabWnd() { return m_pSecondTitle; }
  // Nonzero when the file was written.
  virtual int SavePageBitmap(const char* path, int nValue1, int nValue2);
  virtual int ReservedSlot6() { return 1; }
  virtual int ReservedSlot7() { return 0; }
  virtual CWnd* GetSuperTitleWnd() { return m_pSuperTitle; }

  // ---- the mixin's operations the view carries
  void Delete() override;
  void DocToClient(CPoint& pt) override;
  void DocToClient(CRect& rc) override;
  void ClientToDoc(CPoint& pt) override;
  void ClientToDoc(RECT* rc) override;
  // The page's part of the client area: less the tab strip, the super title and the top gap.
  void GetClientRect(RECT* rc) override;
  void RefreshWindow() override;
  void SetPageSize(CSize size, int flag) override;
  void InvalObject(CKqBase* obj) override;
  int IsSplitterView() override;
  int IsSplitterChildView() override;
  CDocument* GetDocument() override;
  HWND GethWnd() override { return GetSafeHwnd(); }
  CWnd* GetSelfWnd() override { return this; }
  int CreatePopupMenu(UINT nID, CPoint point, CMenu& menu, CWnd* pWnd, int nValue, char cValue) override;
  void RequestData() override {}
  char* GetRequestData(StockUserInfo*& stock, int n, short& length, int kind, StockArray* stocks,
                       CArray<char*, char*>* requests, CArray<short, short>* lengths) override;
  void SerializeEx(CArchive& ar) override;
  CString GetTitle() override { return CString(); }
  int ShowAsixText(UINT, CPoint, MouseTipTextInfo*) override { return 0; }
  void SetTitleTabSize() override;
  int IsUsedDLL(long) override { return 0; }
  // The "属性" sheet of a drawn line: its pen and, for a level tool, its ratios. On OK they
  // go back to the line and become its tool's defaults. IDOK or IDCANCEL; 0 without a pen.
  // Body in dialogs/drawing/DrawPropertySheet.cpp.
  int OpenDrawPreperty(DrawProperty* records) override;
  int IsActive() override { return m_bActive; }

  // ---- the page's selection and hit tests
  // The client area less the super title (no tab strip taken off).
  void GetPageClientRect(CRect& rect);
  void Select(CKqDrawObj* obj, BOOL bKeep = FALSE);
  void Deselect(CKqDrawObj* obj);
  // The topmost shown object at a document point.
  CKqDrawObj* HitTest(CPoint docPoint);
  // rect in client coordinates.
  void SelectInRect(CRect rect, BOOL bKeep);
  CPtrList& GetSelection() { return m_selection; }

  // The split view that encloses this page view, as the tables ask for it: the answer of
  // the view's own GetSplitViewParent, so a view that overrides that answers here too.
  CKqBaseView* GetEnclosingSplitView() { return DYNAMIC_DOWNCAST(CKqBaseView, GetSplitViewParent()); }

  const KqViewMouseState& GetMouseState() const { return m_mouse; }
  const CString& GetPageName() const { return m_strPageName; }
  void SetPageName(const CString& name) { m_strPageName = name; }
  // The area the last paint covered (client pixels).
  CRect GetLastPaintArea() const { return m_rcLastPaint; }
  void SetSuperTitleWnd(CWnd* pWnd) { m_pSuperTitle = pWnd; }
  void SetPreviewWnd(CZetPrintWnd* pWnd) { m_pPreviewWnd = pWnd; }
  CZetPrintWnd* GetPreviewWnd() const { return m_pPreviewWnd; }
  // The pixels per inch the last printer paint drew the page at (the printer's divided by
  // the screen's scale).
  CSize GetPrintPaintScale() const { return CSize(m_nPrintScaleX, m_nPrintScaleY); }

  // The topmost ancestor of the window remembered here; the focus goes to it.
  static CWnd* GetActiveRootWindow();
  static void SetActiveRootSource(CWnd* pWnd);
  static void FocusActiveRootWindow();

 protected:
  // Message handlers; the mouse, key and menu messages go straight to the slots above.
  afx_msg void OnMouseMove(UINT nFlags, CPoint point);
  afx_msg void OnRButtonDown(UINT nFlags, CPoint point);
  afx_msg void OnSize(UINT nType, int cx, int cy);
  afx_msg void OnChar(UINT nChar, UINT nRepCnt, UINT nFlags);
  afx_msg void OnSysKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
  afx_msg BOOL OnEraseBkgnd(CDC* pDC);
  afx_msg void OnNcPaint();
  afx_msg int OnCreate(LPCREATESTRUCT lpcs);
  // The flat popup menus (controls/menuxp): the four menu messages go to the module.
  afx_msg void OnInitMenuPopup(CMenu* pPopupMenu, UINT nIndex, BOOL bSysMenu);
  afx_msg void OnMeasureItem(int nIDCtl, LPMEASUREITEMSTRUCT lpMeasureItemStruct);
  afx_msg void OnDrawItem(int nIDCtl, LPDRAWITEMSTRUCT lpDrawItemStruct);
  afx_msg LRESULT OnMenuCharXP(WPARAM wParam, LPARAM lParam);
  afx_msg void OnToolCommand(UINT nID);
  DECLARE_MESSAGE_MAP()

 protected:

  // The page inside clip (page units) painted into the window's DC, or into pBitmap, which
  // then takes the clip's area grown by the paint margin (client pixels) and is copied there.
  void PaintThrough(CDC* pWindowDC, CRect clip, CBitmap* pBitmap);
  // Background, selection, page layers and objects, in that order; whole is the area painted.
  void DrawPageLayers(CKqBaseDC* dc, const CRect& whole, const CRect& page);
  void DrawObjects(CDC* pDC, const CRect& page);
  // OnDraw on a printer: the page's negative, painted at a fraction of the printer's
  // resolution and stretched by 2 (KqBaseView_print.cpp).
  void DrawPrinted(CDC* pDC);
  void SetResourceCursor(UINT nID);
  void SetArrowCursor();
  // Moves the handle of every selected sizable object; 1 when any exists.
  void MoveSelectedHandles(CPoint docPoint, UINT nFlags);
  // The handle of the only selected object under a document point, 0 when not so.
  int SingleSelectionHandle(CPoint docPoint, UINT nFlags);
  BOOL IsPanMode();
  CWnd* ActivePageFrame();

  int m_bActive = 0;
  CString m_strPageName;
  KqViewMouseState m_mouse;
  CZetPrintWnd* m_pPreviewWnd = nullptr;
  int m_nPrintMetrics[7] = {};
  int m_nPrintScaleX = 0;
  int m_nPrintScaleY = 0;
  int m_bShowTip = 1;
  CWnd* m_pSecondTitle = nullptr;
  CWnd* m_pSuperTitle = nullptr;

  // The selection, in selection order.
  CPtrList m_selection;
  // The last rectangle InvalObject was asked for (document) and the one it invalidated
  // (client); each view keeps its own, so two views never reuse each other's.
  CRect m_rcInvalAsked;
  CRect m_rcInvalDone;
  CDC m_mappingDC;  // the page's mapping for conversions, made on first use
  CDC* MappingDC();
  CRect m_rcLastPaint;
};
