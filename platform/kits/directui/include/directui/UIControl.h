// The DirectUI controls: the base control, containers and layouts, and the standard
// controls the skins name (Label, Text, Button, Option, Edit, RichEdit).
#pragma once

#include "directui/PaintManagerUI.h"
#include "directui/UIEvent.h"

namespace DuiLib {

// "#AARRGGBB" or "#RRGGBB" (then opaque) or a decimal number; 0 for anything else.
DWORD ParseColor(LPCTSTR pstrValue);
// "l,t,r,b" into rc; false (rc untouched) unless four numbers are there.
bool ParseRect(LPCTSTR pstrValue, RECT* rc);
bool ParseSize(LPCTSTR pstrValue, SIZE* sz);
// "true" in any case.
bool ParseBool(LPCTSTR pstrValue);
COLORREF ToColorRef(DWORD argb);

class CControlUI {
 public:
  CControlUI();
  virtual ~CControlUI();

  virtual CDuiString GetName() const { return m_sName; }
  virtual void SetName(LPCTSTR pstrName);
  virtual LPCTSTR GetClass() const { return "ControlUI"; }
  virtual LPVOID GetInterface(LPCTSTR pstrName);
  virtual UINT GetControlFlags() const { return 0; }

  virtual bool Activate();
  virtual CPaintManagerUI* GetManager() const { return m_pManager; }
  virtual void SetManager(CPaintManagerUI* pManager, CControlUI* pParent, bool bInit = true);
  virtual CControlUI* GetParent() const { return m_pParent; }

  virtual CDuiString GetText() const { return m_sText; }
  virtual void SetText(LPCTSTR pstrText);
  CDuiString GetToolTip() const { return m_sToolTip; }
  void SetToolTip(LPCTSTR p) { m_sToolTip = p ? p : ""; }
  CDuiString GetUserData() const { return m_sUserData; }
  void SetUserData(LPCTSTR p) { m_sUserData = p ? p : ""; }
  // A pointer-wide value the owner keeps with the control (addresses fit).
  UINT_PTR GetTag() const { return m_pTag; }
  void SetTag(UINT_PTR pTag) { m_pTag = pTag; }

  // Colours are ARGB; 0 is none.
  DWORD GetBkColor() const { return m_dwBackColor; }
  void SetBkColor(DWORD dwBackColor);
  DWORD GetBorderColor() const { return m_dwBorderColor; }
  void SetBorderColor(DWORD dwBorderColor);
  int GetBorderSize() const { return m_nBorderSize; }
  void SetBorderSize(int nSize);
  SIZE GetBorderRound() const { return m_cxyBorderRound; }
  void SetBorderRound(SIZE cxyRound);
  CDuiString GetBkImage() const { return m_sBkImage; }
  void SetBkImage(LPCTSTR pStrImage);

  // Position and size.
  virtual const RECT& GetPos() const { return m_rcItem; }
  virtual void SetPos(RECT rc);
  virtual int GetWidth() const { return m_rcItem.right - m_rcItem.left; }
  virtual int GetHeight() const { return m_rcItem.bottom - m_rcItem.top; }
  virtual RECT GetPadding() const { return m_rcPadding; }
  virtual void SetPadding(RECT rcPadding);
  virtual SIZE GetFixedXY() const { return m_cXY; }
  virtual void SetFixedXY(SIZE szXY);
  virtual int GetFixedWidth() const { return m_cxyFixed.cx; }
  virtual void SetFixedWidth(int cx);
  virtual int GetFixedHeight() const { return m_cxyFixed.cy; }
  virtual void SetFixedHeight(int cy);
  virtual int GetMinWidth() const { return m_cxyMin.cx; }
  virtual void SetMinWidth(int cx);
  virtual int GetMaxWidth() const { return m_cxyMax.cx; }
  virtual void SetMaxWidth(int cx);
  virtual int GetMinHeight() const { return m_cxyMin.cy; }
  virtual void SetMinHeight(int cy);
  virtual int GetMaxHeight() const { return m_cxyMax.cy; }
  virtual void SetMaxHeight(int cy);
  virtual bool IsFloat() const { return m_bFloat; }
  virtual void SetFloat(bool bFloat = true);
  virtual SIZE EstimateSize(SIZE szAvailable);

  // Visibility: the control's own and the one its container gives it.
  virtual bool IsVisible() const { return m_bVisible && m_bInternVisible; }
  virtual void SetVisible(bool bVisible = true);
  virtual void SetInternVisible(bool bVisible = true);
  virtual bool IsEnabled() const { return m_bEnabled; }
  virtual void SetEnabled(bool bEnable = true);
  virtual bool IsMouseEnabled() const { return m_bMouseEnabled; }
  virtual void SetMouseEnabled(bool bEnable = true) { m_bMouseEnabled = bEnable; }
  virtual bool IsKeyboardEnabled() const { return m_bKeyboardEnabled; }
  virtual void SetKeyboardEnabled(bool bEnable = true) { m_bKeyboardEnabled = bEnable; }
  virtual bool IsFocused() const { return m_bFocused; }
  virtual void SetFocus();

  virtual CControlUI* FindControl(FINDCONTROLPROC Proc, LPVOID pData, UINT uFlags);

  void Invalidate();
  bool IsUpdateNeeded() const { return m_bUpdateNeeded; }
  void NeedUpdate();
  void NeedParentUpdate();

  virtual void Init();
  virtual void DoInit() {}
  virtual void Event(TEventUI& event);
  virtual void DoEvent(TEventUI& event);

  // Every notification this control sends reaches these handlers (TNotifyUI*) after the
  // window's notifiers.
  CEventSource OnNotify;

  virtual void SetAttribute(LPCTSTR pstrName, LPCTSTR pstrValue);
  // "name=\"value\" name2=\"value2\"" (quotes may be " or ').
  CControlUI* ApplyAttributeList(LPCTSTR pstrList);
  // Applies the section of the default-attribute file named so: each key as an
  // attribute, empty values skipped; values longer than 511 bytes are cut there.
  void ApplyAttributeSection(LPCTSTR pstrSection);

  virtual void DoPaint(HDC hDC, const RECT& rcPaint);
  virtual void PaintBkColor(HDC hDC);
  virtual void PaintBkImage(HDC hDC);
  virtual void PaintStatusImage(HDC) {}
  virtual void PaintText(HDC) {}
  virtual void PaintBorder(HDC hDC);

 protected:
  CPaintManagerUI* m_pManager = nullptr;
  CControlUI* m_pParent = nullptr;
  CDuiString m_sName;
  bool m_bUpdateNeeded = true;
  RECT m_rcItem{0, 0, 0, 0};
  RECT m_rcPadding{0, 0, 0, 0};
  SIZE m_cXY{0, 0};
  SIZE m_cxyFixed{0, 0};
  SIZE m_cxyMin{0, 0};
  SIZE m_cxyMax{9999, 9999};
  bool m_bVisible = true;
  bool m_bInternVisible = true;
  bool m_bEnabled = true;
  bool m_bMouseEnabled = true;
  bool m_bKeyboardEnabled = true;
  bool m_bFocused = false;
  bool m_bFloat = false;
  CDuiString m_sText;
  CDuiString m_sToolTip;
  CDuiString m_sUserData;
  UINT_PTR m_pTag = 0;
  DWORD m_dwBackColor = 0;
  DWORD m_dwBorderColor = 0;
  DWORD m_dwFocusBorderColor = 0;
  int m_nBorderSize = 0;
  SIZE m_cxyBorderRound{0, 0};
  CDuiString m_sBkImage;
};

class CContainerUI : public CControlUI {
 public:
  ~CContainerUI() override;
  LPCTSTR GetClass() const override { return "ContainerUI"; }
  LPVOID GetInterface(LPCTSTR pstrName) override;

  CControlUI* GetItemAt(int iIndex) const;
  int GetItemIndex(CControlUI* pControl) const;
  int GetCount() const { return (int)m_items.size(); }
  virtual bool Add(CControlUI* pControl);
  virtual bool AddAt(CControlUI* pControl, int iIndex);
  // Removes (and deletes, unless auto-destroy is off) the item.
  virtual bool Remove(CControlUI* pControl);
  virtual bool RemoveAt(int iIndex);
  virtual void RemoveAll();
  void SetAutoDestroy(bool b) { m_bAutoDestroy = b; }

  RECT GetInset() const { return m_rcInset; }
  void SetInset(RECT rc);
  int GetChildPadding() const { return m_iChildPadding; }
  void SetChildPadding(int n);

  void SetVisible(bool bVisible = true) override;
  void SetInternVisible(bool bVisible = true) override;
  void SetManager(CPaintManagerUI* pManager, CControlUI* pParent, bool bInit = true) override;
  CControlUI* FindControl(FINDCONTROLPROC Proc, LPVOID pData, UINT uFlags) override;
  // A control of this name among the container's items at any depth.
  CControlUI* FindSubControl(LPCTSTR pstrSubControlName);

  void SetPos(RECT rc) override;
  void DoPaint(HDC hDC, const RECT& rcPaint) override;
  void SetAttribute(LPCTSTR pstrName, LPCTSTR pstrValue) override;

  // Places a floating item at its fixed offset from the container's corner.
  void SetFloatPos(int iIndex);

 protected:
  std::vector<CControlUI*> m_items;
  RECT m_rcInset{0, 0, 0, 0};
  int m_iChildPadding = 0;
  bool m_bAutoDestroy = true;
};

class CVerticalLayoutUI : public CContainerUI {
 public:
  LPCTSTR GetClass() const override { return "VerticalLayoutUI"; }
  LPVOID GetInterface(LPCTSTR pstrName) override;
  void SetPos(RECT rc) override;
};

class CHorizontalLayoutUI : public CContainerUI {
 public:
  LPCTSTR GetClass() const override { return "HorizontalLayoutUI"; }
  LPVOID GetInterface(LPCTSTR pstrName) override;
  void SetPos(RECT rc) override;
};

// Shows one item at a time.
class CTabLayoutUI : public CContainerUI {
 public:
  LPCTSTR GetClass() const override { return "TabLayoutUI"; }
  LPVOID GetInterface(LPCTSTR pstrName) override;
  bool Add(CControlUI* pControl) override;
  bool AddAt(CControlUI* pControl, int iIndex) override;
  bool Remove(CControlUI* pControl) override;
  void RemoveAll() override;
  int GetCurSel() const { return m_iCurSel; }
  virtual bool SelectItem(int iIndex);
  void SetPos(RECT rc) override;
  void SetAttribute(LPCTSTR pstrName, LPCTSTR pstrValue) override;

 protected:
  int m_iCurSel = -1;
};

class CLabelUI : public CControlUI {
 public:
  LPCTSTR GetClass() const override { return "LabelUI"; }
  LPVOID GetInterface(LPCTSTR pstrName) override;
  void SetTextStyle(UINT uStyle) { m_uTextStyle = uStyle; Invalidate(); }
  UINT GetTextStyle() const { return m_uTextStyle; }
  void SetTextColor(DWORD dwTextColor) { m_dwTextColor = dwTextColor; Invalidate(); }
  DWORD GetTextColor() const { return m_dwTextColor; }
  void SetDisabledTextColor(DWORD dw) { m_dwDisabledTextColor = dw; Invalidate(); }
  void SetFont(int index) { m_iFont = index; Invalidate(); }
  int GetFont() const { return m_iFont; }
  RECT GetTextPadding() const { return m_rcTextPadding; }
  void SetTextPadding(RECT rc) { m_rcTextPadding = rc; Invalidate(); }
  bool IsShowHtml() const { return m_bShowHtml; }
  void SetShowHtml(bool b = true) { m_bShowHtml = b; Invalidate(); }
  SIZE EstimateSize(SIZE szAvailable) override;
  void SetAttribute(LPCTSTR pstrName, LPCTSTR pstrValue) override;
  void PaintText(HDC hDC) override;

 protected:
  // The colour text is painted in: its own, else the manager's default.
  DWORD TextColorNow() const;
  DWORD m_dwTextColor = 0;
  DWORD m_dwDisabledTextColor = 0;
  int m_iFont = -1;
  UINT m_uTextStyle = DT_VCENTER | DT_SINGLELINE;
  RECT m_rcTextPadding{0, 0, 0, 0};
  bool m_bShowHtml = false;
};

// Draws its text with the kit's markup: "{c #RRGGBB}...{/c}" colours a run.
void DrawMarkupText(HDC hDC, CPaintManagerUI* pManager, RECT& rc, LPCTSTR pstrText, DWORD dwTextColor, int iFont,
                    UINT uStyle);

class CTextUI : public CLabelUI {
 public:
  CTextUI() { m_uTextStyle = DT_WORDBREAK; }
  LPCTSTR GetClass() const override { return "TextUI"; }
  LPVOID GetInterface(LPCTSTR pstrName) override;
};

class CButtonUI : public CLabelUI {
 public:
  CButtonUI() { m_uTextStyle = DT_SINGLELINE | DT_VCENTER | DT_CENTER; }
  LPCTSTR GetClass() const override { return "ButtonUI"; }
  LPVOID GetInterface(LPCTSTR pstrName) override;
  UINT GetControlFlags() const override { return IsEnabled() ? 1 : 0; }
  bool Activate() override;
  void DoEvent(TEventUI& event) override;
  void SetAttribute(LPCTSTR pstrName, LPCTSTR pstrValue) override;
  void PaintBkColor(HDC hDC) override;
  // The pushed picture while pressed, the hot one under the mouse, else the normal one
  // (which also stands in for a missing hot or pushed picture).
  void PaintStatusImage(HDC hDC) override;
  CDuiString GetNormalImage() const { return m_sNormalImage; }
  void SetNormalImage(LPCTSTR p) { m_sNormalImage = p ? p : ""; Invalidate(); }
  CDuiString GetHotImage() const { return m_sHotImage; }
  void SetHotImage(LPCTSTR p) { m_sHotImage = p ? p : ""; Invalidate(); }
  CDuiString GetPushedImage() const { return m_sPushedImage; }
  void SetPushedImage(LPCTSTR p) { m_sPushedImage = p ? p : ""; Invalidate(); }
  UINT GetButtonState() const { return m_uButtonState; }
  void SetHotBkColor(DWORD dw) { m_dwHotBkColor = dw; }
  void SetHotTextColor(DWORD dw) { m_dwHotTextColor = dw; }
  void SetPushedTextColor(DWORD dw) { m_dwPushedTextColor = dw; }
  void PaintText(HDC hDC) override;

 protected:
  UINT m_uButtonState = 0;
  DWORD m_dwHotBkColor = 0;
  DWORD m_dwPushedBkColor = 0;
  DWORD m_dwHotTextColor = 0;
  DWORD m_dwPushedTextColor = 0;
  DWORD m_dwFocusedTextColor = 0;
  CDuiString m_sNormalImage;
  CDuiString m_sHotImage;
  CDuiString m_sPushedImage;
};

// A button that stays selected: in a group only one is; without a group a check box.
class COptionUI : public CButtonUI {
 public:
  ~COptionUI() override;
  LPCTSTR GetClass() const override { return "OptionUI"; }
  LPVOID GetInterface(LPCTSTR pstrName) override;
  void SetManager(CPaintManagerUI* pManager, CControlUI* pParent, bool bInit = true) override;
  bool Activate() override;
  LPCTSTR GetGroup() const { return m_sGroupName; }
  void SetGroup(LPCTSTR pStrGroupName = nullptr);
  bool IsSelected() const { return m_bSelected; }
  virtual void Selected(bool bSelected, bool bNotify = true);
  CDuiString GetSelectedImage() const { return m_sSelectedImage; }
  void SetSelectedImage(LPCTSTR p) { m_sSelectedImage = p ? p : ""; Invalidate(); }
  void SetSelectedTextColor(DWORD dw) { m_dwSelectedTextColor = dw; Invalidate(); }
  DWORD GetSelectedTextColor() const { return m_dwSelectedTextColor; }
  void SetSelectedBkColor(DWORD dw) { m_dwSelectedBkColor = dw; Invalidate(); }
  DWORD GetSelectBkColor() const { return m_dwSelectedBkColor; }
  void SetAttribute(LPCTSTR pstrName, LPCTSTR pstrValue) override;
  void PaintBkColor(HDC hDC) override;
  void PaintStatusImage(HDC hDC) override;
  void PaintText(HDC hDC) override;

 protected:
  bool m_bSelected = false;
  CDuiString m_sGroupName;
  CDuiString m_sSelectedImage;
  DWORD m_dwSelectedTextColor = 0;
  DWORD m_dwSelectedBkColor = 0;
};

// Text input: while it has the focus a native edit window lies over it and holds the text;
// the text comes back when the focus leaves. "password" shows stars.
class CEditUI : public CLabelUI {
 public:
  CEditUI();
  ~CEditUI() override;
  LPCTSTR GetClass() const override { return "EditUI"; }
  LPVOID GetInterface(LPCTSTR pstrName) override;
  UINT GetControlFlags() const override { return IsEnabled() ? 1 : 0; }
  CDuiString GetText() const override;
  void SetText(LPCTSTR pstrText) override;
  void SetPasswordMode(bool b) { m_bPasswordMode = b; Invalidate(); }
  bool IsPasswordMode() const { return m_bPasswordMode; }
  void SetReadOnly(bool b) { m_bReadOnly = b; }
  bool IsReadOnly() const { return m_bReadOnly; }
  void SetMaxChar(UINT n) { m_uMaxChar = n; }
  HWND GetEditWindow() const { return m_hEdit; }
  void SetPos(RECT rc) override;
  void SetVisible(bool bVisible = true) override;
  void SetInternVisible(bool bVisible = true) override;
  void DoEvent(TEventUI& event) override;
  void SetAttribute(LPCTSTR pstrName, LPCTSTR pstrValue) override;
  void PaintText(HDC hDC) override;
  // The edit window's own end: its text is taken and the window goes.
  void CloseEditWindow();

 protected:
  void OpenEditWindow();
  static LRESULT CALLBACK EditWindowProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam);
  HWND m_hEdit = nullptr;
  WNDPROC m_pfnEditProc = nullptr;
  bool m_bPasswordMode = false;
  bool m_bReadOnly = false;
  UINT m_uMaxChar = 255;
  DWORD m_dwEditBkColor = 0xFFFFFFFF;
};

// Multi-line text shown read-only.
class CRichEditUI : public CTextUI {
 public:
  LPCTSTR GetClass() const override { return "RichEditUI"; }
  LPVOID GetInterface(LPCTSTR pstrName) override;
};

}  // namespace DuiLib
