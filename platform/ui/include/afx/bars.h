// Tool bars and dialog bars: control bars whose commands go to their frame, with their
// command states brought up to date at idle.
#pragma once

#include <string>

#include "afx/dialog.h"
#include "afx/frame.h"
#include "win/commctrl_api.h"
#include "afx/coll.h"

class CToolBarCtrl;

// A tool bar: the tool-bar control ("ToolbarWindow32") as a control bar. Buttons come from
// a TOOLBAR resource or a list of commands, images from a bitmap strip (one image per
// button that is no separator, in button order); long bars wrap into rows.
class CToolBar : public CControlBar {
  DECLARE_DYNAMIC(CToolBar)

 public:
  CToolBar();
  ~CToolBar() override;
  BOOL Create(CWnd* pParentWnd, DWORD dwStyle = WS_CHILD | WS_VISIBLE | CBRS_TOP, UINT nID = AFX_IDW_TOOLBAR);
  // dwCtrlStyle: the control's TBSTYLE_ bits; rcBorders the bar's border widths.
  BOOL CreateEx(CWnd* pParentWnd, DWORD dwCtrlStyle = 0, DWORD dwStyle = WS_CHILD | WS_VISIBLE | CBRS_ALIGN_TOP,
                CRect rcBorders = CRect(0, 0, 0, 0), UINT nID = AFX_IDW_TOOLBAR);
  // ID_SEPARATOR entries make separators.
  BOOL SetButtons(const UINT* lpIDArray, int nIDCount);
  BOOL LoadBitmap(UINT nIDResource);
  BOOL LoadBitmap(LPCTSTR lpszResourceName);
  // The buttons of a TOOLBAR resource and the bitmap of the same name; the bar stays as it
  // was when either is missing or damaged.
  BOOL LoadToolBar(LPCTSTR lpszResourceName);
  BOOL LoadToolBar(UINT nIDResource) { return LoadToolBar(MAKEINTRESOURCE(nIDResource)); }
  BOOL SetBitmap(HBITMAP hbmImageWell);
  void SetSizes(SIZE sizeButton, SIZE sizeImage);
  int CommandToIndex(UINT nIDFind) const;
  UINT GetItemID(int nIndex) const;
  void GetItemRect(int nIndex, LPRECT lpRect) const;
  // TBBS_ bits: the button's style with its state (TBBS_DISABLED for a button that is not
  // enabled).
  UINT GetButtonStyle(int nIndex) const;
  void SetButtonStyle(int nIndex, UINT nStyle);
  void GetButtonInfo(int nIndex, UINT& nID, UINT& nStyle, int& iImage) const;
  void SetButtonInfo(int nIndex, UINT nID, UINT nStyle, int iImage);
  // A label under the button's image; the buttons grow to the widest label.
  BOOL SetButtonText(int nIndex, LPCTSTR lpszText);
  CString GetButtonText(int nIndex) const;
  void GetButtonText(int nIndex, CString& rString) const { rString = GetButtonText(nIndex); }
  int GetCount() const;
  CToolBarCtrl& GetToolBarCtrl() const { return *(CToolBarCtrl*)this; }
  CSize CalcFixedLayout(BOOL bStretch, BOOL bHorz) override;
  CSize CalcDynamicLayout(int nLength, DWORD nMode) override;
  void OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler) override;

  // A button as the control keeps it, and back (written only when it differs).
  void GetButtonRecord(int nIndex, TBBUTTON* pButton) const;
  void SetButtonRecord(int nIndex, TBBUTTON* pButton);

  // The resource the image well came from, and the well itself.
  HINSTANCE m_hInstImageWell = nullptr;
  HRSRC m_hRsrcImageWell = nullptr;
  HBITMAP m_hbmImageWell = nullptr;
  // The bar deletes the image well it made (LoadBitmap), not one it was given (SetBitmap).
  BOOL m_bOwnImageWell = FALSE;
  // Set when the buttons changed since the control last laid them out for the bar.
  BOOL m_bDelayedButtonLayout = TRUE;
  // Label text -> index in the control's string list (as a pointer-sized number); made on
  // first use.
  CMapStringToPtr* m_pStringMap = nullptr;
  CSize m_sizeButton{23, 22};
  CSize m_sizeImage{16, 15};

 protected:
  // The framework's sizing: wraps the buttons for the mode and length, measures them, and
  // adds the bar's margins.
  CSize CalcLayout(DWORD nMode, int nLength = -1);
  CSize CalcSize(TBBUTTON* pData, int nCount);
  // Clears every wrap state and wraps again no wider than nWidth; the number of rows.
  int WrapToolBar(TBBUTTON* pData, int nCount, int nWidth);
  // The narrowest wrapping with the rows nLength gives (bVert: the one whose height meets it).
  void SizeToolBar(TBBUTTON* pData, int nCount, int nLength, BOOL bVert = FALSE);
  // Every button record written back to the control (each only when it changed).
  void StoreButtons(const TBBUTTON* pData, int nCount);
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  afx_msg int OnCreate(LPCREATESTRUCT lpcs);
  afx_msg void OnNcCalcSize(BOOL bCalcValidRects, NCCALCSIZE_PARAMS* lpncsp);
  afx_msg void OnNcPaint();
  DECLARE_MESSAGE_MAP()

 private:
  BOOL AddButtons(const UINT* lpIDArray, int nIDCount);
  DWORD m_dwCtrlStyle = 0;
  friend class CToolCmdUI;
};
#define TBBS_BUTTON 0x0000
#define TBBS_SEPARATOR 0x0001
#define TBBS_CHECKBOX 0x0002
#define TBBS_GROUP 0x0004
#define TBBS_CHECKGROUP (TBBS_GROUP | TBBS_CHECKBOX)
#define TBBS_CHECKED 0x0100
#define TBBS_PRESSED 0x0200
#define TBBS_DISABLED 0x0400
#define TBBS_INDETERMINATE 0x0800

// A bar holding a dialog template's controls; their commands go to the frame.
class CDialogBar : public CControlBar {
  DECLARE_DYNAMIC(CDialogBar)

 public:
  CDialogBar();
  BOOL Create(CWnd* pParentWnd, LPCTSTR lpszTemplateName, UINT nStyle, UINT nID);
  BOOL Create(CWnd* pParentWnd, UINT nIDTemplate, UINT nStyle, UINT nID) {
    return Create(pParentWnd, MAKEINTRESOURCE(nIDTemplate), nStyle, nID);
  }
  BOOL CreateIndirect(CWnd* pParentWnd, LPCDLGTEMPLATE lpTemplate, UINT nStyle, UINT nID);
  CSize CalcFixedLayout(BOOL bStretch, BOOL bHorz) override;
  void OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler) override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

  CSize m_sizeDefault;

 private:
  BOOL Finish(HWND h, CWnd* pParentWnd, UINT nStyle, UINT nID);
};

namespace kr::afx {
// Asks pTarget for the state of each child control of pWnd that has an id (dialog bars,
// form views).
void UpdateDialogControls(CWnd* pWnd, CCmdTarget* pTarget, BOOL bDisableIfNoHndler);
}  // namespace kr::afx

// ---- docking ------------------------------------------------------------------------------------

// The strip along one side of a frame (or inside a floating frame) that holds docked bars
// in rows. m_arrBars lists the bars row by row; a NULL entry ends a row (the first entry
// is always NULL).
class CDockBar : public CControlBar {
  DECLARE_DYNAMIC(CDockBar)

 public:
  explicit CDockBar(BOOL bFloating = FALSE);
  ~CDockBar() override;
  BOOL Create(CWnd* pParentWnd, DWORD dwStyle, UINT nID);
  CSize CalcFixedLayout(BOOL bStretch, BOOL bHorz) override;
  // Takes the bar (out of its former dock bar); lpRect (screen) chooses its row and place.
  void DockControlBar(CControlBar* pBar, LPCRECT lpRect = nullptr);
  // Lets the bar go; a floating frame left empty closes.
  BOOL RemoveControlBar(CControlBar* pBar, int nPosExclude = -1, int nAddPlaceHolder = 0);
  int FindBar(CControlBar* pBar, int nPosExclude = -1) const;
  int GetDockedCount() const;
  int GetDockedVisibleCount() const;
  BOOL IsHorz() const { return (m_dwStyle & CBRS_ORIENT_HORZ) != 0 || m_bFloating; }

  BOOL m_bFloating;
  CPtrArray m_arrBars;
  CRect m_rectLayout;
  BOOL m_bLayoutQuery = FALSE;

 protected:
  afx_msg LRESULT OnSizeParent(WPARAM wParam, LPARAM lParam);
  DECLARE_MESSAGE_MAP()

 private:
  int InsertPosition(CControlBar* pBar, const CRect& rect);
};

// Drags a bar between dock bars and floating frames (with the mouse captured), and
// switches it between its last docked and floating places.
class CDockContext {
 public:
  explicit CDockContext(CControlBar* pBar);
  virtual ~CDockContext();
  CDockContext(const CDockContext&) = delete;
  CDockContext& operator=(const CDockContext&) = delete;

  virtual void StartDrag(CPoint pt);
  virtual void StartResize(int nHitTest, CPoint pt);
  virtual void ToggleDocking();

  void Move(CPoint pt);
  void EndDrag();
  void CancelLoop();
  DWORD CanDock();
  CDockBar* GetDockBar(DWORD dwOverDockStyle);

  CControlBar* m_pBar;
  CFrameWnd* m_pDockSite;
  CPoint m_ptLast;
  CRect m_rectLast;
  CSize m_sizeLast;
  BOOL m_bDitherLast = FALSE;
  // Where the bar would go, in screen coordinates: docked and floating, across and upright.
  CRect m_rectDragHorz, m_rectDragVert, m_rectFrameDragHorz, m_rectFrameDragVert;
  DWORD m_dwDockStyle;
  DWORD m_dwOverDockStyle = 0;
  DWORD m_dwStyle;
  BOOL m_bFlip = FALSE;
  BOOL m_bForceFrame = FALSE;
  CDC* m_pDC = nullptr;
  BOOL m_bDragging = FALSE;
  int m_nHitTest = 0;
  UINT m_uMRUDockID = 0;
  CRect m_rectMRUDockPos;
  DWORD m_dwMRUFloatStyle;
  CPoint m_ptMRUFloatPos;
  CRect m_rectRequestedSize, m_rectActualSize, m_rectActualFrameSize;

 protected:
  BOOL Track();
  void InitLoop();
};

// A small-captioned popup frame.
class CMiniFrameWnd : public CFrameWnd {
  DECLARE_DYNCREATE(CMiniFrameWnd)

 public:
  CMiniFrameWnd() = default;
  BOOL Create(LPCTSTR lpClassName, LPCTSTR lpWindowName, DWORD dwStyle, const RECT& rect,
              CWnd* pParentWnd = nullptr, UINT nID = 0);
  BOOL CreateEx(DWORD dwExStyle, LPCTSTR lpClassName, LPCTSTR lpWindowName, DWORD dwStyle, const RECT& rect,
                CWnd* pParentWnd = nullptr, UINT nID = 0);
};
#define MFS_SYNCACTIVE 0x00000100L
#define MFS_4THICKFRAME 0x00000200L
#define MFS_THICKFRAME 0x00000400L
#define MFS_MOVEFRAME 0x00000800L
#define MFS_BLOCKSYSMENU 0x00001000L

// The floating frame a bar lives in while it floats: one floating dock bar, sized to it.
// Closing it hides its bars; it goes away when its last bar docks again.
class CMiniDockFrameWnd : public CMiniFrameWnd {
  DECLARE_DYNCREATE(CMiniDockFrameWnd)

 public:
  CMiniDockFrameWnd();
  virtual BOOL Create(CWnd* pParent, DWORD dwBarStyle);
  void RecalcLayout(BOOL bNotify = TRUE) override;
  BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;

  CDockBar m_wndDockBar;

 protected:
  afx_msg void OnClose();
  afx_msg LRESULT OnIdleUpdateCmdUI(WPARAM wParam, LPARAM lParam);
  afx_msg void OnNcLButtonDblClk(UINT nHitTest, CPoint point);
  DECLARE_MESSAGE_MAP()
};

// Thrown when a window the framework needs cannot be made.
class CResourceException : public CSimpleException {
  DECLARE_DYNAMIC(CResourceException)

 public:
  CResourceException() = default;

 protected:
  LPCSTR DefaultMessage() const override;
};
[[noreturn]] void AfxThrowResourceException();

// ---- rebars ---------------------------------------------------------------------------------------

class CReBarCtrl : public CWnd {
 public:
  virtual BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
    return CWnd::Create(REBARCLASSNAMEA, nullptr, dwStyle, rect, pParentWnd, nID);
  }
  UINT GetBandCount() const { return (UINT)SendMessage(RB_GETBANDCOUNT); }
  BOOL GetBandInfo(UINT uBand, REBARBANDINFO* prbbi) const { return (BOOL)SendMessage(RB_GETBANDINFOA, uBand, (LPARAM)prbbi); }
  BOOL SetBandInfo(UINT uBand, REBARBANDINFO* prbbi) { return (BOOL)SendMessage(RB_SETBANDINFOA, uBand, (LPARAM)prbbi); }
  BOOL InsertBand(UINT uIndex, REBARBANDINFO* prbbi) { return (BOOL)SendMessage(RB_INSERTBANDA, uIndex, (LPARAM)prbbi); }
  BOOL DeleteBand(UINT uBand) { return (BOOL)SendMessage(RB_DELETEBAND, uBand); }
  UINT GetRowCount() const { return (UINT)SendMessage(RB_GETROWCOUNT); }
  UINT GetRowHeight(UINT uRow) const { return (UINT)SendMessage(RB_GETROWHEIGHT, uRow); }
  UINT GetBarHeight() const { return (UINT)SendMessage(RB_GETBARHEIGHT); }
  void GetBandBorders(UINT uBand, LPRECT prc) const { SendMessage(RB_GETBANDBORDERS, uBand, (LPARAM)prc); }
  BOOL GetRect(UINT uBand, LPRECT prc) const { return (BOOL)SendMessage(RB_GETRECT, uBand, (LPARAM)prc); }
  int IDToIndex(UINT uBandID) const { return (int)SendMessage(RB_IDTOINDEX, uBandID); }
  int HitTest(RBHITTESTINFO* prbht) { return (int)SendMessage(RB_HITTEST, 0, (LPARAM)prbht); }
  BOOL ShowBand(UINT uBand, BOOL fShow = TRUE) { return (BOOL)SendMessage(RB_SHOWBAND, uBand, fShow); }
  BOOL MoveBand(UINT uFrom, UINT uTo) { return (BOOL)SendMessage(RB_MOVEBAND, uFrom, uTo); }
  void MinimizeBand(UINT uBand) { SendMessage(RB_MINIMIZEBAND, uBand); }
  void MaximizeBand(UINT uBand, BOOL bIdeal = FALSE) { SendMessage(RB_MAXIMIZEBAND, uBand, bIdeal); }
  BOOL SizeToRect(CRect& rect) { return (BOOL)SendMessage(RB_SIZETORECT, 0, (LPARAM)&rect); }
  COLORREF SetBkColor(COLORREF clr) { return (COLORREF)SendMessage(RB_SETBKCOLOR, 0, (LPARAM)clr); }
  COLORREF GetBkColor() const { return (COLORREF)SendMessage(RB_GETBKCOLOR); }
  COLORREF SetTextColor(COLORREF clr) { return (COLORREF)SendMessage(RB_SETTEXTCOLOR, 0, (LPARAM)clr); }
  COLORREF GetTextColor() const { return (COLORREF)SendMessage(RB_GETTEXTCOLOR); }
  CWnd* SetOwner(CWnd* pWnd) { return CWnd::FromHandle((HWND)SendMessage(RB_SETPARENT, (WPARAM)pWnd->GetSafeHwnd())); }
};

#define AFX_IDW_REBAR 0xE804

// A control bar that is a rebar control: each band holds a bar or another window.
class CReBar : public CControlBar {
  DECLARE_DYNAMIC(CReBar)

 public:
  CReBar();
  BOOL Create(CWnd* pParentWnd, DWORD dwCtrlStyle = RBS_BANDBORDERS,
              DWORD dwStyle = WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | CBRS_TOP,
              UINT nID = AFX_IDW_REBAR);
  CReBarCtrl& GetReBarCtrl() const { return *(CReBarCtrl*)this; }
  // A band for pBar, sized to what the bar needs (a control bar measures itself).
  BOOL AddBar(CWnd* pBar, LPCTSTR pszText = nullptr, CBitmap* pbmp = nullptr,
              DWORD dwStyle = RBBS_GRIPPERALWAYS | RBBS_FIXEDBMP);
  BOOL AddBar(CWnd* pBar, COLORREF clrFore, COLORREF clrBack, LPCTSTR pszText = nullptr,
              DWORD dwStyle = RBBS_GRIPPERALWAYS);
  CSize CalcFixedLayout(BOOL bStretch, BOOL bHorz) override;

 protected:
  afx_msg LRESULT OnSizeParent(WPARAM wParam, LPARAM lParam);
  afx_msg void OnHeightChange(NMHDR* pNotifyStruct, LRESULT* pResult);
  DECLARE_MESSAGE_MAP()

 private:
  BOOL AddBand(CWnd* pBar, REBARBANDINFO* pInfo);
  bool m_inLayout = false;
};
