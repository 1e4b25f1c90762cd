// CKqDataTip: the floating tip that opens beside the pointer after a rest, a title band
// over a block of text, with lock and close buttons; CTipEdit, its text area. The shared
// tip of ZetGetTipWnd carries the programs' fonts and colours.
#pragma once

#include <afxwin.h>

class CZetButton;

// The text area: clicking it drags the tip, the pointer over it stays an arrow.
class CTipEdit : public CEdit {
 public:
  CTipEdit() = default;

 protected:
  afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
  afx_msg void OnMouseMove(UINT nFlags, CPoint point);
  afx_msg BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message);
  DECLARE_MESSAGE_MAP()
};

class CKqDataTip : public CWnd {
  DECLARE_DYNCREATE(CKqDataTip)

 public:
  // Style bits of Create, Set and the style calls.
  enum : DWORD {
    StyleLocked = 0x00010000,
    StyleImmediate = 0x01000000,
    StyleAnchored = 0x02000000,
    StyleAlignLeft = 0x04000000,
    StyleAlignRight = 0x08000000,
    StyleAlignHCenter = 0x10000000,
    StyleAlignTop = 0x20000000,
    StyleAlignBottom = 0x40000000,
    StyleAlignVCenter = 0x80000000,
  };
  enum : WORD { IdLock = 4097, IdClose = 4098 };
  enum : int { TitleHeight = 15, ButtonSize = 14, MinWidth = 130 };

  CKqDataTip();
  ~CKqDataTip() override;

  static short _count;
  static CKqDataTip* _current;
  static short _delay;
  static short m_nMaxDispRow;
  static short m_nHidedelay;
  static HHOOK _hookProc;
  static HHOOK _hookMouseProc;
  static BOOL _registered;

  // The two integers are accepted for the callers and not used.
  void Set(CPoint point, const CString& strTitle, const CString& strText, int, int, CWnd* pReference,
           DWORD dwStyle);
  void Hide();
  void SetOffset(CPoint offset) { m_offset = offset; }
  void SetOffset(long x, long y) { m_offset = CPoint(x, y); }
  static void SetDelay(short ms) { _delay = ms; }
  static void SetMaxDispRow(short rows) { m_nMaxDispRow = rows; }
  void SetPopupSound(BOOL bOn, CString strFile);
  void SetStyle(DWORD dw) { m_dwStyle = dw; }
  void AddStyle(DWORD dw) { m_dwStyle |= dw; }
  void RemoveStyle(DWORD dw) { m_dwStyle &= ~dw; }
  BOOL IsStyle(DWORD dw) const { return (m_dwStyle & dw) == dw; }
  CZetButton* GetButton(WORD nId);

  const CString& GetTitle() const { return m_strTitle; }
  const CString& GetText() const { return m_strText; }
  CSize GetContentSize() const { return m_sizeContent; }
  CEdit* GetTextArea() { return m_pEdit; }

  virtual BOOL Create(CWnd* pParent, DWORD dwStyle);
  // Each NULL argument leaves that item as it is. The tip keeps the colour addresses,
  // not the values: the caller's variables must outlive it.
  virtual void SetCurFontClr(CFont* pTextFont, CFont* pTitleFont, DWORD* pTextBk, DWORD* pText,
                             DWORD* pTitleBk, DWORD* pTitleText);
  virtual void SetSize(CPoint point);
  virtual DWORD* GetBkColor();
  virtual DWORD* GetFgColor();
  virtual DWORD* GetBkTitleColor();
  virtual DWORD* GetFgTitleColor();
  virtual void AddButton(WORD nId);
  virtual void RemoveAllButton();
  virtual void OnButtonMsg(UINT nId);

  BOOL DestroyWindow() override;
  BOOL PreTranslateMessage(MSG* pMsg) override;

  afx_msg HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor);
  afx_msg void OnSize(UINT nType, int cx, int cy);

  // For the library's unload: forget the windows without destroying them.
  void DropWindows();

 protected:
  void Display();
  void SetDispTextSize(CString strText, int, int);
  BOOL PlayPopSound();
  static void RegisterWnd();
  static void Initialise();
  static LRESULT CALLBACK MouseProcCallback(int nCode, WPARAM wParam, LPARAM lParam);
  static LRESULT CALLBACK KeyboardHookCallback(int nCode, WPARAM wParam, LPARAM lParam);
  LRESULT OpenDataTipMsg(WPARAM wParam, LPARAM lParam);

  afx_msg void OnPaint();
  afx_msg void OnMouseMove(UINT nFlags, CPoint point);
  afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
  afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
  afx_msg void OnTimer(UINT_PTR nIDEvent);
  afx_msg void OnWindowPosChanged(WINDOWPOS* lpwndpos);
  void OnCommandRange(UINT nId) { OnButtonMsg(nId); }
  DECLARE_MESSAGE_MAP()

  void LayOutTextArea();
  void SetLockLook(BOOL bLocked);

  CPoint m_offset{14, 14};
  CPoint m_ptRequested{0, 0};
  BOOL m_bCreated = FALSE;
  UINT_PTR m_nShowTimer = 0;
  UINT_PTR m_nHideTimer = 0;
  BOOL m_bLocked = FALSE;
  CString m_strTitle;
  CString m_strText;
  CRect m_rectText{0, 0, 0, 0};
  CSize m_sizeContent{0, 0};
  CFont* m_pTitleFont = nullptr;
  CFont* m_pTextFont = nullptr;
  BOOL m_bSound = FALSE;
  CString m_strSoundFile;
  CTipEdit* m_pEdit = nullptr;
  DWORD m_dwStyle = 0;
  CMapWordToOb m_buttons{10};
  BOOL m_bMeasured = FALSE;  // the text area holds m_strText as measured
  short m_nMeasuredRowLimit = 0;
};

// The record "Open DataTip" carries in lParam.
struct KqDataTipRecord {
  DWORD dwUnused;
  CString strTitle;
  CString strText;
};

CKqDataTip* ZetGetTipWnd();
void ZetSetTipFontClr(CFont* pTextFont, CFont* pTitleFont, DWORD* pTextBk, DWORD* pText, DWORD* pTitleBk,
                      DWORD* pTitleText);
// Shows nothing: the callers only need it to return.
long ZetOpenTip(CPoint point, CString strTitle, CString strText, DWORD dwStyle, CWnd* pOwner, void* pData);
