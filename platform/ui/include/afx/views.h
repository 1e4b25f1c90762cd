// Views beyond the plain CView: a view that is a control (CCtrlView, CRichEditView with
// its document), a scrolling view with a mapping mode (CScrollView) and a view made from
// a dialog template (CFormView).
#pragma once

#include "afx/afxcmn_ui.h"
#include "afx/dialog.h"
#include "afx/frame.h"

// ---- a view that is a control -------------------------------------------------------------
class CCtrlView : public CView {
  DECLARE_DYNCREATE(CCtrlView)

 public:
  CCtrlView();
  CCtrlView(LPCTSTR lpszClass, DWORD dwStyle);
  BOOL PreCreateWindow(CREATESTRUCT& cs) override;
  void OnDraw(CDC* pDC) override { (void)pDC; }

  CString m_strClass;
  DWORD m_dwDefaultStyle = 0;

 protected:
  // The control paints itself.
  afx_msg void OnPaint();
  DECLARE_MESSAGE_MAP()
};

#ifndef ID_EDIT_COPY
#define ID_EDIT_CLEAR 0xE120
#define ID_EDIT_CLEAR_ALL 0xE121
#define ID_EDIT_COPY 0xE122
#define ID_EDIT_CUT 0xE123
#define ID_EDIT_FIND 0xE124
#define ID_EDIT_PASTE 0xE125
#define ID_EDIT_REPEAT 0xE128
#define ID_EDIT_REPLACE 0xE129
#define ID_EDIT_SELECT_ALL 0xE12A
#define ID_EDIT_UNDO 0xE12B
#define ID_EDIT_REDO 0xE12C
#endif

class CRichEditView;
class CRichEditCntrItem;
class CFindReplaceDialog;
struct _reobject;
typedef struct _reobject REOBJECT;

// The document of a rich edit view: its contents are the view's text, in RTF when m_bRTF.
class CRichEditDoc : public CDocument {
  DECLARE_DYNAMIC(CRichEditDoc)

 public:
  CRichEditDoc() = default;
  virtual CRichEditView* GetView() const;
  // Embedded objects are not supported: no item is ever made.
  virtual CRichEditCntrItem* CreateClientItem(REOBJECT* preo = nullptr) const {
    (void)preo;
    return nullptr;
  }
  void Serialize(CArchive& ar) override;
  void DeleteContents() override;

  BOOL m_bRTF = FALSE;
};

class COleDataObject;
typedef WORD CLIPFORMAT;
// How data is offered to a rich edit view (QueryAcceptData).
#define RECO_PASTE 0x00000000L
#define RECO_DROP 0x00000001L

class CRichEditView : public CCtrlView {
  DECLARE_DYNCREATE(CRichEditView)

 public:
  enum WordWrapType { WrapNone = 0, WrapToWindow = 1, WrapToTargetDevice = 2 };

  CRichEditView();
  // The view's window is the control; the control's wrapper works on it directly.
  CRichEditCtrl& GetRichEditCtrl() const { return *reinterpret_cast<CRichEditCtrl*>(const_cast<CRichEditView*>(this)); }
  CRichEditDoc* GetDocument() const { return dynamic_cast<CRichEditDoc*>(m_pDocument); }

  // Text in and out of an archive: RTF when the document says so, else plain text.
  void Serialize(CArchive& ar) override;
  void Stream(CArchive& ar, BOOL bSelection);
  long GetTextLength() const;

  CHARFORMAT2& GetCharFormatSelection();
  void SetCharFormat(CHARFORMAT2 cf);
  PARAFORMAT& GetParaFormatSelection();
  BOOL SetParaFormat(PARAFORMAT& pf);
  void OnCharEffect(DWORD dwMask, DWORD dwEffect);
  void OnParaAlign(WORD wAlign);
  void OnColorPick(COLORREF cr);
  virtual void WrapChanged();
  // One search from the selection (bNext: downwards); the match becomes the selection.
  BOOL FindText(LPCTSTR lpszFind, BOOL bCase = TRUE, BOOL bWord = TRUE, BOOL bNext = TRUE);
  // A search of the find dialog or of find next: past the end it goes on from the other
  // end once; nothing found anywhere calls OnTextNotFound.
  virtual void OnFindNext(LPCTSTR lpszFind, BOOL bNext, BOOL bCase, BOOL bWord);
  virtual void OnTextNotFound(LPCTSTR lpszFind);
  // The open find dialog, or null.
  CFindReplaceDialog* GetFindDialog() const { return m_pFindDialog; }
  // What the last search looked for, and how.
  CString m_strFindLast;
  BOOL m_bCaseLast = FALSE, m_bWordLast = FALSE, m_bNextLast = TRUE;

  // Data offered to the view before the control takes it: a paste (RECO_PASTE, the
  // clipboard; WM_PASTE, Ctrl+V, Shift+Insert) or a drop (RECO_DROP). S_OK lets it in,
  // anything else refuses it; *lpcfFormat may name the format to take. Takes everything.
  virtual HRESULT QueryAcceptData(COleDataObject* pDataObject, CLIPFORMAT* lpcfFormat, DWORD dwReco, BOOL bReally,
                                  HGLOBAL hMetaPict);

  void OnInitialUpdate() override;
  void OnPrint(CDC* pDC, CPrintInfo* pInfo) override;
  void OnBeginPrinting(CDC* pDC, CPrintInfo* pInfo) override;
  void OnEndPrinting(CDC* pDC, CPrintInfo* pInfo) override;

  int m_nWordWrap = WrapToWindow;
  int m_nBulletIndent = 720;
  // Page margins and paper in twips.
  CRect m_rectMargin{1800, 1440, 1800, 1440};
  CSize m_sizePaper{11906, 16838};

 protected:
  afx_msg int OnCreate(LPCREATESTRUCT lpcs);
  afx_msg void OnDestroy();
  afx_msg void OnEditFind();
  afx_msg void OnEditRepeat();
  afx_msg void OnEditCopy();
  afx_msg void OnEditSelectAll();
  afx_msg void OnUpdateNeedSel(CCmdUI* pCmdUI);
  afx_msg void OnUpdateNeedText(CCmdUI* pCmdUI);
  afx_msg LRESULT OnFindReplaceCmd(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnPaste(WPARAM wParam, LPARAM lParam);
  DECLARE_MESSAGE_MAP()

 private:
  CFindReplaceDialog* m_pFindDialog = nullptr;
  CHARFORMAT2 m_charFormat{};
  PARAFORMAT m_paraFormat{};
  // The printed text wrapped to the page, and the first line of each page; made by
  // OnBeginPrinting.
  std::vector<CString> m_printLines;
  std::vector<int> m_pageStarts;
  int m_printLineHeight = 0;
};

// ---- a scrolling view --------------------------------------------------------------------
// Mapping mode for SetScrollSizes that scales the whole total size into the window.
#define MM_SCALETOFIT (-1)

class CScrollView : public CView {
  DECLARE_DYNAMIC(CScrollView)

 public:
  CScrollView();
  static const SIZE sizeDefault;

  // Total, page and line sizes in logical units of nMapMode (MM_TEXT, MM_LOMETRIC, ...);
  // page and line default to a tenth and a hundredth of the total.
  void SetScrollSizes(int nMapMode, SIZE sizeTotal, const SIZE& sizePage = sizeDefault,
                      const SIZE& sizeLine = sizeDefault);
  void SetScaleToFitSize(SIZE sizeTotal);
  // Logical position of the window's top-left corner (negative y in the modes whose y
  // axis points up).
  CPoint GetScrollPosition() const;
  CPoint GetDeviceScrollPosition() const { return m_ptDev; }
  void ScrollToPosition(POINT pt);
  void GetDeviceScrollSizes(int& nMapMode, SIZE& sizeTotal, SIZE& sizePage, SIZE& sizeLine) const;
  CSize GetTotalSize() const { return m_totalLog; }
  int GetMapMode() const { return m_nMapMode; }
  void CenterOnPoint(CPoint ptCenter);
  void FillOutsideRect(CDC* pDC, CBrush* pBrush);
  void ResizeParentToFit(BOOL bShrinkOnly = TRUE);

  void OnPrepareDC(CDC* pDC, CPrintInfo* pInfo = nullptr) override;
  virtual BOOL OnScroll(UINT nScrollCode, UINT nPos, BOOL bDoScroll = TRUE);
  virtual BOOL OnScrollBy(CSize sizeScroll, BOOL bDoScroll = TRUE);

  // Off unless a view turns it on: a view whose total size is smaller than its window
  // keeps its origin at the top left, where pages laid out in client pixels expect it.
  BOOL m_bCenter = FALSE;

 protected:
  afx_msg void OnSize(UINT nType, int cx, int cy);
  afx_msg void OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
  afx_msg void OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
  afx_msg BOOL OnMouseWheel(UINT nFlags, short zDelta, CPoint pt);
  DECLARE_MESSAGE_MAP()

  void UpdateBars();
  void ScrollToDevicePosition(POINT ptDev);
  CSize ClientSize() const;

  int m_nMapMode = 0;  // 0 until SetScrollSizes
  CSize m_totalLog{0, 0};
  CSize m_totalDev{0, 0};
  CSize m_pageDev{0, 0};
  CSize m_lineDev{0, 0};
  CPoint m_ptDev{0, 0};
  BOOL m_bInsideUpdate = FALSE;
};

// ---- a view from a dialog template -----------------------------------------------------------
class CFormView : public CScrollView {
  DECLARE_DYNAMIC(CFormView)

 public:
  explicit CFormView(UINT nIDTemplate);
  explicit CFormView(LPCTSTR lpszTemplateName);

  BOOL Create(LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd,
              UINT nID, CCreateContext* pContext = nullptr) override;
  void OnInitialUpdate() override;
  BOOL PreTranslateMessage(MSG* pMsg) override;
  void OnDraw(CDC* pDC) override { (void)pDC; }

  LPCTSTR m_lpszTemplateName;
  UINT m_nIDHelp = 0;

 protected:
  DECLARE_MESSAGE_MAP()
};
