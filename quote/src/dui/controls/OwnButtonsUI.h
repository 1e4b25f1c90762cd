// The client's own skin buttons and options beyond the command button: a market's button,
// a link, a key-finder entry, a page option, a tab option and a container of a native window.
#pragma once

#include <directui/UIlib.h>

#include <cstdint>

#include "dui/controls/CommandButtonUI.h"

class CWnd;

namespace kr::quote::dui {

// The host sends the command of the sub-market of this type ("market", hexadecimal).
class CMarketButtonUI : public DuiLib::CButtonUI, public IPzDuiControl {
 public:
  LPCTSTR GetClass() const override { return "MarketButtonUI"; }
  void SetAttribute(LPCTSTR pstrName, LPCTSTR pstrValue) override;
  DuiLib::CControlUI* GetControlUI() override { return this; }
  uint32_t GetMarket() const { return m_nMarket; }

 private:
  uint32_t m_nMarket = 0;
};

// The host opens its "url": in the information page ("innerie", default) or by the shell.
class CLinkButtonUI : public DuiLib::CButtonUI, public IPzDuiControl {
 public:
  LPCTSTR GetClass() const override { return "LinkButtonUI"; }
  void SetAttribute(LPCTSTR pstrName, LPCTSTR pstrValue) override;
  DuiLib::CControlUI* GetControlUI() override { return this; }
  const DuiLib::CDuiString& GetUrl() const { return m_sUrl; }
  bool OpensInside() const { return m_bInner; }

 private:
  DuiLib::CDuiString m_sUrl;
  bool m_bInner = true;
};

// Its activation hands its "keydata" to the main window as a key-finder entry.
class CKeyDataButtonUI : public DuiLib::CButtonUI, public IPzDuiControl {
 public:
  LPCTSTR GetClass() const override { return "KeyDataButtonUI"; }
  void SetAttribute(LPCTSTR pstrName, LPCTSTR pstrValue) override;
  bool Activate() override;
  DuiLib::CControlUI* GetControlUI() override { return this; }
  const DuiLib::CDuiString& GetKeyData() const { return m_sKeyData; }

 private:
  DuiLib::CDuiString m_sKeyData;
};

// An option naming a page by its control name; a click never leaves it checked, the host
// checks the option of the page that became current.
class CPageRefOptionUI : public DuiLib::COptionUI, public IPzDuiControl {
 public:
  LPCTSTR GetClass() const override { return "PageRefOptionUI"; }
  void SetAttribute(LPCTSTR pstrName, LPCTSTR pstrValue) override;
  bool Activate() override;
  DuiLib::CControlUI* GetControlUI() override { return this; }
  void Select(bool bSelected, bool bNotify);
  const DuiLib::CDuiString& GetNickname() const { return m_sNickname; }

 private:
  DuiLib::CDuiString m_sNickname;
};

// An option that shows page "reftabitem" of the tab layout "reftablayout" of its window.
class CTabRefOptionUI : public DuiLib::COptionUI, public IPzDuiControl {
 public:
  LPCTSTR GetClass() const override { return "TabRefOptionUI"; }
  void SetAttribute(LPCTSTR pstrName, LPCTSTR pstrValue) override;
  bool Activate() override;
  DuiLib::CControlUI* GetControlUI() override { return this; }

 private:
  DuiLib::CDuiString m_sTabLayout;
  int m_nTabItem = -1;
};

// Holds a native window (not owned) at its place and with its visibility.
class CWndContainerUI : public DuiLib::CControlUI, protected IPzDuiControl {
 public:
  LPCTSTR GetClass() const override { return "WndContainerUI"; }
  virtual void SetWnd(CWnd* pWnd);
  virtual CWnd* GetWnd() { return m_pWnd; }
  void SetPos(RECT rc) override;
  void SetInternVisible(bool bVisible = true) override;
  DuiLib::CControlUI* GetControlUI() override { return this; }

 private:
  CWnd* m_pWnd = nullptr;
};

// Whether a link's address is a web address ("http://" or "https://", any case).
bool IsWebAddress(LPCTSTR pszUrl);
// The file a local link may open: inside the program folder, no program, library or script;
// empty when the link may open nothing.
DuiLib::CDuiString LocalLinkTarget(LPCTSTR pszUrl, LPCTSTR pszProgramFolder);

}  // namespace kr::quote::dui
