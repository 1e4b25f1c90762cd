// The DirectUI layer: windowless controls laid out and painted by one paint manager per
// window, built from XML skins. The paint manager's static part holds what start-up
// sets (instance, resource folder and archive, the default-attribute file); an instance
// of it serves one window: messages, painting, focus, capture, notifications, look-ups
// by name and point, option groups, fonts and default text colours.
#pragma once

#include <windows.h>
#include <afx.h>

#include <map>
#include <string>
#include <vector>

namespace DuiLib {

// The layer's text type; its strings are the system's 8-bit (GBK) strings.
using CDuiString = CString;

class CControlUI;
class CPaintManagerUI;

struct TNotifyUI {
  CDuiString sType;
  CDuiString sVirtualWnd;
  CControlUI* pSender = nullptr;
  DWORD dwTimestamp = 0;
  POINT ptMouse{};
  WPARAM wParam = 0;
  LPARAM lParam = 0;
};

class INotifyUI {
 public:
  virtual ~INotifyUI() = default;
  virtual void Notify(TNotifyUI& msg) = 0;
};

class IMessageFilterUI {
 public:
  virtual ~IMessageFilterUI() = default;
  virtual LRESULT MessageHandler(UINT uMsg, WPARAM wParam, LPARAM lParam, bool& bHandled) = 0;
};

enum EventTypeUI {
  UIEVENT_MOUSEMOVE = 1,
  UIEVENT_MOUSELEAVE,
  UIEVENT_MOUSEENTER,
  UIEVENT_MOUSEHOVER,
  UIEVENT_BUTTONDOWN,
  UIEVENT_BUTTONUP,
  UIEVENT_RBUTTONDOWN,
  UIEVENT_DBLCLICK,
  UIEVENT_CONTEXTMENU,
  UIEVENT_SCROLLWHEEL,
  UIEVENT_KILLFOCUS,
  UIEVENT_SETFOCUS,
  UIEVENT_KEYDOWN,
  UIEVENT_CHAR,
  UIEVENT_SETCURSOR,
  UIEVENT_TIMER,
};

struct TEventUI {
  int Type = 0;
  CControlUI* pSender = nullptr;
  DWORD dwTimestamp = 0;
  POINT ptMouse{};
  TCHAR chKey = 0;
  WORD wKeyState = 0;
  WPARAM wParam = 0;
  LPARAM lParam = 0;
};

// Flags of CControlUI::FindControl.
#define UIFIND_ALL 0x00000000
#define UIFIND_VISIBLE 0x00000001
#define UIFIND_ENABLED 0x00000002
#define UIFIND_HITTEST 0x00000004
#define UIFIND_TOP_FIRST 0x00000008
#define UIFIND_ME_FIRST 0x80000000
// GetControlFlags: the control takes the focus by Tab.
#define UIFLAG_TABSTOP 0x00000001

// Control states of the paint code.
#define UISTATE_FOCUSED 0x00000001
#define UISTATE_SELECTED 0x00000002
#define UISTATE_DISABLED 0x00000004
#define UISTATE_HOT 0x00000008
#define UISTATE_PUSHED 0x00000010
#define UISTATE_CAPTURED 0x00000040

using FINDCONTROLPROC = CControlUI*(CALLBACK*)(CControlUI*, LPVOID);

// A skin picture ready to draw: a top-down 32-bit section, premultiplied when the file
// has an alpha channel.
struct TImageInfo {
  HBITMAP hBitmap = nullptr;
  int nX = 0;
  int nY = 0;
  bool alphaChannel = false;
};

class CPaintManagerUI {
 public:
  CPaintManagerUI();
  ~CPaintManagerUI();
  CPaintManagerUI(const CPaintManagerUI&) = delete;
  CPaintManagerUI& operator=(const CPaintManagerUI&) = delete;

  // ---- process-wide settings ------------------------------------------------------
  static HINSTANCE GetInstance();
  static void SetInstance(HINSTANCE hInst);
  // The folder of the instance's module file, ending in a separator; empty before
  // SetInstance.
  static CDuiString GetInstancePath();
  // The folder resources are read from; a trailing separator is added when missing.
  static const CDuiString& GetResourcePath();
  static void SetResourcePath(LPCTSTR pStrPath);
  // The archive inside the resource folder that holds the resources; empty for none.
  static const CDuiString& GetResourceZip();
  static bool IsCachedResourceZip();
  static void SetResourceZip(LPCTSTR pstrZip, bool bCachedResourceZip = false);
  // The INI file whose sections are attribute sets applied to controls by style name.
  static const CDuiString& GetDefaultAttrFile();
  static void SetDefaultAttrFile(LPCTSTR pstrFile);
  // The bytes of a resource by its name inside the resource folder or archive (the
  // archive when one is set); false when there is none.
  static bool LoadResource(LPCTSTR pstrName, std::string* pData);

  // ---- one window -------------------------------------------------------------------
  void Init(HWND hWnd);
  HWND GetPaintWindow() const { return m_hWndPaint; }
  bool AttachDialog(CControlUI* pControl);
  CControlUI* GetRoot() const { return m_pRoot; }
  bool InitControls(CControlUI* pControl, CControlUI* pParent = nullptr);
  void ReapObjects(CControlUI* pControl);
  void NeedUpdate() { m_bUpdateNeeded = true; }
  void Invalidate(const RECT& rcItem);
  void Invalidate();

  // The message loop's part: true when the message was handled (lRes is the answer).
  bool MessageHandler(UINT uMsg, WPARAM wParam, LPARAM lParam, LRESULT& lRes);
  bool AddNotifier(INotifyUI* pControl);
  bool RemoveNotifier(INotifyUI* pControl);
  void SendNotify(CControlUI* pControl, LPCTSTR pstrMessage, WPARAM wParam = 0, LPARAM lParam = 0, bool bAsync = false);
  void SendNotify(TNotifyUI& msg, bool bAsync = false);
  bool AddPreMessageFilter(IMessageFilterUI* pFilter);
  bool RemovePreMessageFilter(IMessageFilterUI* pFilter);

  CControlUI* FindControl(POINT pt) const;
  CControlUI* FindControl(LPCTSTR pstrName) const;
  CControlUI* FindSubControlByPoint(CControlUI* pParent, POINT pt) const;
  CControlUI* FindSubControlByName(CControlUI* pParent, LPCTSTR pstrName) const;
  // Bookkeeping of the controls with a name.
  bool AddControlName(CControlUI* pControl);
  void RemoveControlName(CControlUI* pControl);

  CControlUI* GetFocus() const { return m_pFocus; }
  void SetFocus(CControlUI* pControl);
  // Tab and Shift+Tab: the focus to the next (previous) visible, enabled tab stop in the
  // tree's order, wrapping; false when the window has none.
  bool SetNextTabControl(bool bForward = true);
  // The same, later: for a child window that must return before the focus leaves it.
  void PostTabFocus(bool bForward);
  void SetCapture();
  void ReleaseCapture();
  bool IsCaptured() const;
  CControlUI* GetHot() const { return m_pEventHover; }

  // Option groups: the members of one group exclude each other.
  bool AddOptionGroup(LPCTSTR pStrGroupName, CControlUI* pControl);
  std::vector<CControlUI*>* GetOptionGroup(LPCTSTR pStrGroupName);
  void RemoveOptionGroup(LPCTSTR pStrGroupName, CControlUI* pControl);

  // The window's own attributes as a skin's <Window> gives them.
  SIZE GetInitSize() const { return m_szInitWindowSize; }
  void SetInitSize(int cx, int cy);
  RECT& GetCaptionRect() { return m_rcCaption; }
  void SetCaptionRect(const RECT& rc) { m_rcCaption = rc; }
  RECT& GetSizeBox() { return m_rcSizeBox; }
  void SetSizeBox(const RECT& rc) { m_rcSizeBox = rc; }
  SIZE GetRoundCorner() const { return m_szRoundCorner; }
  void SetRoundCorner(int cx, int cy);
  SIZE GetMinInfo() const { return m_szMinWindow; }
  void SetMinInfo(int cx, int cy) { m_szMinWindow = {cx, cy}; }
  SIZE GetMaxInfo() const { return m_szMaxWindow; }
  void SetMaxInfo(int cx, int cy) { m_szMaxWindow = {cx, cy}; }
  void SetWindowAttribute(LPCTSTR pstrName, LPCTSTR pstrValue);

  // Fonts: index -1 is the default font; skins add theirs in order from 0.
  HFONT GetFont(int index) const;
  int AddFont(LPCTSTR pStrFontName, int nSize, bool bBold, bool bUnderline, bool bItalic, bool bDefault);
  DWORD GetDefaultFontColor() const { return m_dwDefaultFontColor; }
  void SetDefaultFontColor(DWORD dwColor) { m_dwDefaultFontColor = dwColor; }
  DWORD GetDefaultDisabledColor() const { return m_dwDefaultDisabledColor; }
  void SetDefaultDisabledColor(DWORD dwColor) { m_dwDefaultDisabledColor = dwColor; }
  DWORD GetDefaultLinkFontColor() const { return m_dwDefaultLinkFontColor; }
  void SetDefaultLinkFontColor(DWORD dwColor) { m_dwDefaultLinkFontColor = dwColor; }
  DWORD GetDefaultSelectedBkColor() const { return m_dwDefaultSelectedBkColor; }
  void SetDefaultSelectedBkColor(DWORD dwColor) { m_dwDefaultSelectedBkColor = dwColor; }
  // Attribute lists of a skin's <Default name=... value=...>, applied when a control of
  // that class is made.
  void AddDefaultAttributeList(LPCTSTR pStrControlName, LPCTSTR pStrControlAttrList);
  LPCTSTR GetDefaultAttributeList(LPCTSTR pStrControlName) const;

  // Paints the whole window into dc (as WM_PAINT does); for captures and tests.
  void PaintTo(HDC dc);

  // Pictures by resource name (PNG, BMP, JPEG or GIF from the resource folder or archive),
  // read once per window; null when there is none or it is no picture.
  const TImageInfo* GetImage(LPCTSTR bitmap);
  // Draws a picture attribute into rcItem: a bare resource name, or "file='name'" with
  // optional "source='l,t,r,b'" (the part of the picture), "dest='l,t,r,b'" (offsets in
  // rcItem) and "corner='l,t,r,b'" (borders kept unstretched). False when nothing drew.
  bool DrawImage(HDC hDC, const RECT& rcItem, LPCTSTR pStrImage);

  // The tip window over the hot control ("tooltip"), or null before the first tip.
  HWND GetTooltipWindow() const { return m_hwndTooltip; }

 private:
  void UpdateLayout();
  void SetHot(CControlUI* pControl, POINT pt, DWORD time);
  void RouteMouse(int type, WPARAM wParam, LPARAM lParam);
  void ShowTooltip(CControlUI* pControl);
  void HideTooltip();

  HWND m_hWndPaint = nullptr;
  CControlUI* m_pRoot = nullptr;
  CControlUI* m_pFocus = nullptr;
  CControlUI* m_pEventHover = nullptr;
  CControlUI* m_pEventClick = nullptr;
  bool m_bUpdateNeeded = false;
  bool m_bMouseTracking = false;
  bool m_bMouseCapture = false;
  bool m_bWindowInit = false;
  std::vector<INotifyUI*> m_notifiers;
  std::vector<IMessageFilterUI*> m_preFilters;
  std::vector<TNotifyUI> m_asyncNotify;
  std::multimap<std::string, CControlUI*> m_names;
  std::map<std::string, std::vector<CControlUI*>> m_optionGroups;
  std::map<std::string, std::string> m_defaultAttrs;
  SIZE m_szInitWindowSize{0, 0};
  SIZE m_szMinWindow{0, 0};
  SIZE m_szMaxWindow{0, 0};
  SIZE m_szRoundCorner{0, 0};
  RECT m_rcCaption{0, 0, 0, 0};
  RECT m_rcSizeBox{0, 0, 0, 0};
  std::vector<HFONT> m_fonts;
  std::map<std::string, TImageInfo*> m_images;  // a null entry: looked for and not found
  HWND m_hwndTooltip = nullptr;
  bool m_bTooltipShown = false;
  HFONT m_defaultFont = nullptr;
  DWORD m_dwDefaultFontColor = 0xFF000000;
  DWORD m_dwDefaultDisabledColor = 0xFFA7A6AA;
  DWORD m_dwDefaultLinkFontColor = 0xFF0000FF;
  DWORD m_dwDefaultSelectedBkColor = 0xFFBAE4FF;
};

}  // namespace DuiLib
