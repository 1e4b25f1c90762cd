// The kit's popup menu: built from a menu for an owner window, tracked once, then gone
// (the object frees itself after tracking; only a failed build leaves it to its maker).
#pragma once

#include <afxwin.h>

// The kit's tracking bits above the TPM_ alignment bits: the chosen command is handed
// back instead of sent to the owner (TPM_RETURNCMD does the same).
#define TPMX_OWNERDRAW_FIXED 0x0800
#define TPMX_RETURN_CMD 0x0200
#define TPMX_NO_CMD_UI 0x0400

class CExtPopupMenuWnd {
 public:
  CExtPopupMenuWnd() = default;
  virtual ~CExtPopupMenuWnd();
  CExtPopupMenuWnd(const CExtPopupMenuWnd&) = delete;
  CExtPopupMenuWnd& operator=(const CExtPopupMenuWnd&) = delete;

  // Copies the menu's items (submenus included) for the owner; false for no menu or owner.
  BOOL UpdateFromMenu(HWND hWndCmdReceiver, CMenu* pBuildMenu, bool bPopupMenu = true, bool bTopLevel = true);
  // Shows the popup at (x, y) and waits for the choice. With TPMX_RETURN_CMD (or TPM_RETURNCMD) in nFlags the
  // chosen command (0 for none) goes into *pResultCmdID; otherwise a chosen command is sent
  // to the owner as WM_COMMAND and *pResultCmdID is left as it was. FALSE when nothing could
  // be shown (the object is then still the caller's); after TRUE the object has freed
  // itself.
  BOOL TrackPopupMenu(UINT nFlags, int x, int y, LPCRECT pRectExclude = nullptr, LPVOID pCbPaintCombinedCookie = nullptr,
                      LPVOID pCbPaintCombinedContent = nullptr, UINT* pResultCmdID = nullptr);
  HMENU GetMenuHandle() const { return m_hMenu; }
  HWND GetCmdReceiver() const { return m_hWndCmdReceiver; }

 private:
  HMENU m_hMenu = nullptr;
  HWND m_hWndCmdReceiver = nullptr;
};
