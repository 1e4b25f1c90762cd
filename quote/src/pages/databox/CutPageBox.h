// CCutPageBox: the small floating window of the chart pages that shows the values under
// the chart cursor, a column of captions and values. A page frame keeps one for its cut
// pages; a multi-chart page keeps its own. It collapses to a small tab at its top right
// corner, drags by its body, keeps itself inside the main frame's work area and passes the
// keys typed into it on to the page.
#pragma once

#include <afxwin.h>

class CZetButton;
class StockUserInfo;

class CCutPageBox : public CWnd {
  DECLARE_DYNAMIC(CCutPageBox)

 public:
  static constexpr const char* kClassName = "CCutPageBox";
  static constexpr UINT kPinButtonId = 101;
  static constexpr UINT kCursorId = 28541;
  static constexpr UINT kPinnedImage = 28594;
  static constexpr UINT kUnpinnedImage = 28595;
  // The collapse corner at the top right of the client area, and the collapsed size.
  static constexpr int kCornerSize = 16;
  static constexpr int kCollapsedWidth = 30;
  static constexpr int kCollapsedHeight = 20;
  // The show transitions ShowBox remembers.
  static constexpr int kStateShown = 0x57;
  static constexpr int kStateHidden = 0x97;

  // bChildMode 1: a child window of the page, in its coordinates; 0: a popup over it.
  CCutPageBox(CWnd* pPageView, BYTE bChildMode);
  ~CCutPageBox() override;

  // The class "CCutPageBox" in the page's background colour (black without a page);
  // throws the resource exception when it cannot be registered.
  virtual void RegisterWindowClass(CWnd* pPageView, LPCTSTR lpszClassName);
  // 71 pixels wide at the page's left edge, from 30 below its top down to its bottom.
  virtual BOOL Create(CWnd* pPageView, CWnd* pOwner, LPCTSTR lpszClassName);

  // Texts: value k of pair k. An empty array hides the box.
  void SetData(CStringArray& texts, StockUserInfo* pStock, int nKind, CWnd* pOwnerView, CPoint* pPoint);
  // 1 shows a hidden box, 0 hides a shown one; anything else only forgets the transition.
  void ShowBox(int nShow);
  void SetKind(int nKind, CWnd* pOwnerView, CPoint* pPoint);
  void AdjustSize(int nShow);
  // Lines: even ones captions, odd line 2k + 1 value k.
  virtual void DrawBox(CDC* pDC, CRect rect, int nFlag, int nLines, int nUnused);

  DWORD GetKindFlags() const { return m_dwKind; }
  int GetShowState() const { return m_nShowState; }
  const CStringArray& GetTexts() const { return m_ayTexts; }
  const StockUserInfo* GetStock() const { return m_pStock; }
  CWnd* GetOwnerView() const { return m_pOwnerView; }
  int GetRowHeight() const { return m_nRowHeight; }
  int GetTextWidth() const { return m_nTextWidth; }
  BOOL IsChildMode() const { return m_bChildMode != 0; }
  CZetButton* GetPinButton() const { return m_pPinButton; }

  // The handlers; the message map only calls them.
  afx_msg int OnCreate(LPCREATESTRUCT lpcs);
  afx_msg void OnDestroy();
  afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
  afx_msg void OnRButtonDown(UINT nFlags, CPoint point);
  afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
  afx_msg void OnSize(UINT nType, int cx, int cy);
  afx_msg void OnPaint();
  afx_msg void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
  afx_msg void OnSysKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
  afx_msg void OnChar(UINT nChar, UINT nRepCnt, UINT nFlags);
  afx_msg void OnSysCommand(UINT nID, LPARAM lParam);
  afx_msg void OnPinButton();
  afx_msg void OnMouseMove(UINT nFlags, CPoint point);
  afx_msg LRESULT OnMoving(WPARAM wParam, LPARAM lParam);

 protected:
  DECLARE_MESSAGE_MAP()

 protected:
  void PaintBox(CDC* pDC);
  // The press of either button: collapse or restore in the corner, else a drag.
  void PressAt(CPoint point);
  CRect CornerRect() const;
  // A key typed into the box, handed on to the page.
  void HandKeyOn(UINT nChar, bool bActivatePage);
  // The owner view while its window lives.
  CWnd* LiveOwnerView() const;
  // The box font of the chart settings.
  static CFont* BoxFont();

  CBrush* m_pBkBrush = nullptr;
  CZetButton* m_pPinButton = nullptr;
  CRect m_rcPinButton;
  CStringArray m_ayTexts;
  DWORD m_dwKind = 0;
  int m_nShowState = 0;
  CWnd* m_pOwner = nullptr;
  CWnd* m_pOwnerView = nullptr;
  StockUserInfo* m_pStock = nullptr;
  int m_nTextWidth = 0;
  int m_nRowHeight = 0;
  CRect m_rcSaved;
  BYTE m_bChildMode = 0;

 private:
  // Kept with the owner view, so that a view whose window went is never looked at.
  HWND m_hOwnerView = nullptr;
};
