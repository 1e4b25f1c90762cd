// The DirectUI popup menu windows: a skin of its own or a menu drawn into the list of
// "Popup_Menu_Base.xml". The chosen command goes back to the opener's menu handler once,
// after the window has closed; Escape or a click elsewhere closes it without a report.
#pragma once

#include <memory>

#include "dui/base/BaseWindowImpl.h"

class CMenu;

namespace kr::quote::dui {

// The sub-menu index that means the menu itself.
constexpr int kWholeMenu = 0xFFFFFF;
// Placement flags: the menu opens right of the point (else left) and below it (else above).
constexpr UINT kMenuOpensRight = 0x2;
constexpr UINT kMenuOpensDown = 0x8;

class CBaseMenuWnd : public DuiLib::CWindowWnd, public DuiLib::INotifyUI {
 public:
  explicit CBaseMenuWnd(LPCTSTR pszSkin) : m_sSkin(pszSkin ? pszSkin : "") {}
  ~CBaseMenuWnd() override = default;

  LPCTSTR GetWindowClassName() const override { return "BaseMenuWnd"; }
  LRESULT HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) override;
  void OnFinalMessage(HWND) override { delete this; }
  void Notify(DuiLib::TNotifyUI& msg) override;

  // Opens the menu window for the handler at the screen point; flags 0 keep the default.
  virtual void Popup(DuiLib::CControlUI* pOwner, IDuiMenuHandler* pHandler, POINT pt, int nSubMenu, UINT nFlags);
  virtual void AdjustPosition();
  virtual void CloseAndReport();
  virtual LRESULT OnCreate();
  virtual void OnKillFocus(HWND hNewFocus);
  virtual void OnKeyDown(WPARAM nKey);

  DuiLib::CPaintManagerUI& GetManager() { return m_pm; }
  UINT GetChosenCommand() const { return m_nChosen; }

 protected:
  virtual CDuiString SkinToBuild() const { return m_sSkin; }
  virtual void BuildMenu() {}
  // The size the window takes; its present size for a skin of its own.
  virtual SIZE MenuSize() const;

  CDuiString m_sSkin;
  UINT m_nFlags = kMenuOpensRight | kMenuOpensDown;
  UINT m_nChosen = (UINT)-1;
  bool m_bReported = false;
  DuiLib::CPaintManagerUI m_pm;
  IDuiMenuHandler* m_pHandler = nullptr;
  DuiLib::CControlUI* m_pOwner = nullptr;
  POINT m_ptAnchor{0, 0};
  int m_nSubMenu = kWholeMenu;
};

// A menu object ("menuobj": the owner's tag) or a menu resource ("menures": the owner's tag
// as an id, else the id its name stands for) drawn with the kit.
class CDynamicMenuWnd : public CBaseMenuWnd {
 public:
  explicit CDynamicMenuWnd(LPCTSTR pszSkin);
  ~CDynamicMenuWnd() override;

  void AdjustPosition() override { CBaseMenuWnd::AdjustPosition(); }
  LRESULT OnCreate() override { return CBaseMenuWnd::OnCreate(); }
  void BuildMenu() override;
  virtual void FillMenuList(DuiLib::CControlUI* pList);

 protected:
  CDuiString SkinToBuild() const override { return "Popup_Menu_Base.xml"; }
  SIZE MenuSize() const override { return SIZE{m_cx, m_cy}; }

  int m_cx = 0;
  int m_cy = 0;
  bool m_bResource = true;
  CMenu* m_pMenu = nullptr;
  std::unique_ptr<CMenu> m_pLoaded;
};

// Opens a menu window: a drawn menu for "menuobj" and "menures", else the named skin. The
// window deletes itself when it closes; null when there is no handler.
CBaseMenuWnd* CreateMenuWindow(LPCTSTR pszSkin, DuiLib::CControlUI* pOwner, IDuiMenuHandler* pHandler, POINT pt,
                               int nSubMenu = kWholeMenu, UINT nFlags = 0);

}  // namespace kr::quote::dui
