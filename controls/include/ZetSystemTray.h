// CZetSystemTray: one icon in the taskbar's notification area. A hidden window of its own
// receives the icon's mouse messages; a click brings the target window (the application's
// main window unless set) back to the front.
#pragma once

#include <afxwin.h>
#include <shellapi.h>

class CZetSystemTray : public CWnd {
 public:
  CZetSystemTray();
  // Removes the icon when it is still shown, so none is left pointing at a window that
  // no longer exists.
  ~CZetSystemTray() override;

  // The icon's messages go to pParent's window, or to the tray's own without one.
  BOOL Create(CWnd* pParent, UINT uCallbackMessage, LPCTSTR szTip, HICON hIcon, UINT uID);
  // Callback message 1313 to the tray's own window.
  BOOL Create(LPCTSTR szTip, HICON hIcon, UINT uID);

  void RemoveIcon();
  BOOL SetIcon(HICON hIcon);
  // The group icon of that id from the resource chain.
  BOOL SetIcon(UINT nIDResource);
  HICON GetIcon() const;
  // At most 127 bytes are kept, cut before a character that would not fit whole.
  BOOL SetTooltipText(LPCTSTR pszTip);
  CString GetTooltipText() const;
  BOOL SetNotificationWnd(CWnd* pNotifyWnd);
  CWnd* GetNotificationWnd() const;
  // Sets the default item of the first popup of the menu whose id is the icon's.
  BOOL SetMenuDefaultItem(UINT uItem, BOOL bByPos);
  void GetMenuDefaultItem(UINT& uItem, BOOL& bByPos);

  virtual LRESULT OnTrayNotification(WPARAM uID, LPARAM lEvent);

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  void Init();
  void SetTip(LPCTSTR pszTip);

  BOOL m_bEnabled;
  NOTIFYICONDATA m_tnd;
  UINT m_DefaultMenuItemID;
  BOOL m_DefaultMenuItemByPos;
  CWnd* m_pTargetWnd;
  bool m_bShown = false;  // the icon is in the notification area
};
