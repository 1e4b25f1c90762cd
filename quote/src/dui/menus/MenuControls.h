// The menu controls of the client's skins: the list and items a DirectUI popup menu is
// made of, and the two options that show a menu below themselves.
#pragma once

#include "dui/base/BaseWindowImpl.h"
#include "dui/controls/CommandButtonUI.h"

class CMenu;

namespace kr::quote::dui {

// One item of a DirectUI menu: its text as the first item, a check mark option once checked.
class CMenuElementUI : public DuiLib::CHorizontalLayoutUI, public IPzDuiControl {
 public:
  // The look of an item when the default attributes give none.
  CMenuElementUI();
  LPCTSTR GetClass() const override { return "MenuElementUI"; }
  LPVOID GetInterface(LPCTSTR pstrName) override;
  DuiLib::CControlUI* GetControlUI() override { return this; }

  UINT GetCommandId() const { return m_nCommand; }
  void SetCommandId(UINT nCommand) { m_nCommand = nCommand; }
  // The first item's text; empty without items.
  CDuiString GetItemText() const;
  bool IsChecked() const;
  void SetChecked(bool bChecked);
  // Takes no clicks any more and shows its text grey.
  void SetGrayed();
  // The label of the item's text, with the element's text colour and padding.
  void SetItemText(LPCTSTR pszText);

  void SetAttribute(LPCTSTR pstrName, LPCTSTR pstrValue) override;
  void DoEvent(DuiLib::TEventUI& event) override;
  void PaintBkColor(HDC hDC) override;
  bool IsHot() const { return m_bHot; }

 private:
  UINT m_nCommand = (UINT)-1;
  bool m_bHot = false;
  DWORD m_dwHotBkColor = 0xFFD8E4F4;
  DWORD m_dwTextColor = 0xFF202020;
  RECT m_rcTextPadding{0, 0, 0, 0};
};

class CMenuListUI : public DuiLib::CVerticalLayoutUI, public IPzDuiControl {
 public:
  LPCTSTR GetClass() const override { return "MenuListUI"; }
  LPVOID GetInterface(LPCTSTR pstrName) override;
  DuiLib::CControlUI* GetControlUI() override { return this; }

  // An element for each item of the menu (sub-menus left out); nothing for a missing or
  // empty menu.
  void FillFromMenu(CMenu* pMenu);
  // Id 0 is a separator line; id -1 (a sub-menu) adds nothing.
  void AddMenuItem(LPCTSTR pszText, UINT nId);
  // The size the menu window wants for the visible items.
  using DuiLib::CVerticalLayoutUI::EstimateSize;
  SIZE EstimateSize();
  void SetMenuHandler(IDuiMenuHandler* pHandler) { m_pHandler = pHandler; }

 private:
  RECT m_rcLastInset{0, 0, 0, 0};
  int m_nLongest = 0;
  IDuiMenuHandler* m_pHandler = nullptr;
};

// Shows its menu (its tag: a menu object or, with menures="menures", a menu resource id)
// as a popup of the main window below itself.
class CMenuRefOptionUI : public DuiLib::COptionUI, public IPzDuiControl {
 public:
  LPCTSTR GetClass() const override { return "MenuRefOptionUI"; }
  LPVOID GetInterface(LPCTSTR pstrName) override;
  DuiLib::CControlUI* GetControlUI() override { return this; }
  void SetAttribute(LPCTSTR pstrName, LPCTSTR pstrValue) override;
  bool Activate() override;
  const CDuiString& GetMenuRes() const { return m_sMenuRes; }

 private:
  CDuiString m_sMenuRes;
};

// Shows a process-wide menu named by its "menutag" (and "menuindex").
class CMenuPopOptionUI : public DuiLib::COptionUI, public IPzDuiControl {
 public:
  LPCTSTR GetClass() const override { return "MenuPopOptionUI"; }
  LPVOID GetInterface(LPCTSTR pstrName) override;
  DuiLib::CControlUI* GetControlUI() override { return this; }
  void SetAttribute(LPCTSTR pstrName, LPCTSTR pstrValue) override;
  bool Activate() override;
  void PaintText(HDC hDC) override;
  const CDuiString& GetMenuTag() const { return m_sMenuTag; }
  int GetMenuIndex() const { return m_nMenuIndex; }

 private:
  CDuiString m_sMenuTag;
  int m_nMenuIndex = 0xFFFFFF;
};

// The menu resource of a menu button that has no menu of its own; 0 for other names or
// when bEnabled is 0.
UINT GetMenuButtonResourceId(LPCTSTR pszControlName, int bEnabled);
// "menu_mainfrm" (its sub-menu at nIndex) or "menu_strategy"; null otherwise.
CMenu* GetMenuByTag(LPCTSTR pszTag, int nIndex);
// A copy of every entry of pSource (sub-menus too) appended to pTarget; false when there
// is nothing to copy.
bool CopyMenuEntries(CMenu* pTarget, CMenu* pSource);

}  // namespace kr::quote::dui
