// The DirectUI window: a native window whose procedure reaches HandleMessage, with a
// modal loop ended by Close(n); and the XML dialog builder with its creation callback.
#pragma once

#include "directui/UIControl.h"

namespace DuiLib {

class CWindowWnd {
 public:
  CWindowWnd();
  virtual ~CWindowWnd();

  HWND GetHWND() const { return m_hWnd; }
  // The kit's window object of a handle; null for any other window.
  static CWindowWnd* FromHandle(HWND hWnd);
  operator HWND() const { return m_hWnd; }

  // Registers the class (GetWindowClassName, GetClassStyle) once and creates the window.
  HWND Create(HWND hwndParent, LPCTSTR pstrName, DWORD dwStyle, DWORD dwExStyle, int x = CW_USEDEFAULT,
              int y = CW_USEDEFAULT, int cx = CW_USEDEFAULT, int cy = CW_USEDEFAULT, HMENU hMenu = nullptr);
  HWND Create(HWND hwndParent, LPCTSTR pstrName, DWORD dwStyle, DWORD dwExStyle, const RECT& rc,
              HMENU hMenu = nullptr);
  void ShowWindow(bool bShow = true, bool bTakeFocus = true);
  // Shows the window and runs its own message loop, the owner disabled, until Close or
  // the window's end; answers the value given to Close (IDCANCEL when a test script or a
  // headless run cancelled it, -1 when the loop met WM_QUIT, which is posted again).
  UINT ShowModal();
  // Ends the window with the result: posts WM_CLOSE (wParam = result).
  void Close(UINT nRet = IDOK);
  bool IsModal() const { return m_bModal; }
  // Centres the window over its owner, else over the work area; kept inside the work area.
  void CenterWindow();
  void SetIcon(UINT nRes);
  LRESULT SendMessage(UINT uMsg, WPARAM wParam = 0, LPARAM lParam = 0);
  LRESULT PostMessage(UINT uMsg, WPARAM wParam = 0, LPARAM lParam = 0);
  void ResizeClient(int cx = -1, int cy = -1);

 protected:
  virtual LPCTSTR GetWindowClassName() const = 0;
  virtual UINT GetClassStyle() const { return CS_DBLCLKS; }
  virtual LRESULT HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam);
  virtual void OnFinalMessage(HWND) {}
  static LRESULT CALLBACK __WndProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam);

  HWND m_hWnd = nullptr;
  bool m_bModal = false;
  UINT m_nModalResult = IDCANCEL;
  struct ModalHost;
  ModalHost* m_pModalHost = nullptr;
};

class IDialogBuilderCallback {
 public:
  virtual ~IDialogBuilderCallback() = default;
  // A control for a tag the kit does not know; null when the callback does not either.
  virtual CControlUI* CreateControl(LPCTSTR pstrClass) = 0;
};

class CDialogBuilder {
 public:
  // Builds the controls of a skin: xml is a resource name (read through the paint
  // manager's resource folder or archive) or, starting with '<', the XML text itself.
  // The <Window> element's attributes and fonts go to the manager when one is given.
  // Null when the skin cannot be read or holds no control.
  CControlUI* Create(LPCTSTR xml, LPCTSTR type = nullptr, IDialogBuilderCallback* pCallback = nullptr,
                     CPaintManagerUI* pManager = nullptr, CControlUI* pParent = nullptr);
  // The same from the bytes of a skin file (UTF-8 or UTF-16, as the reader detects).
  CControlUI* CreateFromData(const void* data, size_t size, IDialogBuilderCallback* pCallback = nullptr,
                             CPaintManagerUI* pManager = nullptr, CControlUI* pParent = nullptr);
  // Why the last Create failed; empty after a success.
  const CDuiString& GetLastErrorMessage() const { return m_sError; }

  // One control of a tag the kit knows; null for other tags.
  static CControlUI* CreateStandardControl(LPCTSTR pstrClass);

 private:
  CDuiString m_sError;
};

}  // namespace DuiLib
