// The trading layout's own skin controls: a container hosting a trading view by class
// name, an option and a tree node that switch a tab layout, a tree node that sends a
// main-frame command; the builder callback that makes them, and the command names.
#pragma once

#include <cstdint>

#include "directui/UIlib.h"

class CWnd;
class CMapStringToPtr;
struct CRuntimeClass;

class IQmrDuiCtrl {
 public:
  virtual ~IQmrDuiCtrl() = default;
  virtual DuiLib::CControlUI* GetControlUI() = 0;
};

class CDialogBuilderCallbackEx : public DuiLib::IDialogBuilderCallback {
 public:
  DuiLib::CControlUI* CreateControl(LPCTSTR pstrClass) override;
};

class CWndContainerUI : public DuiLib::CControlUI, public IQmrDuiCtrl {
 public:
  LPCTSTR GetClass() const override { return "WndContainerUI"; }
  DuiLib::CControlUI* GetControlUI() override { return this; }
  void SetAttribute(LPCTSTR pstrName, LPCTSTR pstrValue) override;
  void SetManager(DuiLib::CPaintManagerUI* pManager, DuiLib::CControlUI* pParent, bool bInit = true) override;
  void SetPos(RECT rc) override;
  void SetVisible(bool bVisible = true) override;
  void SetInternVisible(bool bVisible = true) override;

  virtual void SetHostedWnd(CWnd* pWnd);
  virtual CWnd* GetHostedWnd() const { return m_pHosted; }
  virtual void CreateHostedView(CRuntimeClass* pClass);

 private:
  void ShowHosted();
  CWnd* m_pHosted = nullptr;         // borrowed: the view deletes itself with its window
  CRuntimeClass* m_pPending = nullptr;  // named before the control had its window
};

class CTabRefOptionUI : public DuiLib::COptionUI, public IQmrDuiCtrl {
 public:
  LPCTSTR GetClass() const override { return "TabRefOptionUI"; }
  DuiLib::CControlUI* GetControlUI() override { return this; }
  void SetAttribute(LPCTSTR pstrName, LPCTSTR pstrValue) override;
  bool Activate() override;
  const CString& RefTabLayout() const { return m_sRefTabLayout; }
  int RefTabItem() const { return m_nRefTabItem; }

 private:
  CString m_sRefTabLayout;
  int m_nRefTabItem = -1;
};

class CTabRefTreeNodeUI : public DuiLib::CTreeNodeUI, public IQmrDuiCtrl {
 public:
  CTabRefTreeNodeUI();
  LPCTSTR GetClass() const override { return "TabRefTreeNodeUI"; }
  LPVOID GetInterface(LPCTSTR pstrName) override;
  DuiLib::CControlUI* GetControlUI() override { return this; }
  void SetAttribute(LPCTSTR pstrName, LPCTSTR pstrValue) override;
  virtual bool OnNodeNotify(void* param);

 private:
  CString m_sRefTabLayout;
  int m_nRefTabItem = 0;
};

class CCommandTreeNodeUI : public DuiLib::CTreeNodeUI, public IQmrDuiCtrl {
 public:
  CCommandTreeNodeUI();
  LPCTSTR GetClass() const override { return "CommandTreeNodeUI"; }
  LPVOID GetInterface(LPCTSTR pstrName) override;
  DuiLib::CControlUI* GetControlUI() override { return this; }
  void SetAttribute(LPCTSTR pstrName, LPCTSTR pstrValue) override;
  virtual bool OnNodeNotify(void* param);
  const CString& CommandName() const { return m_sCommand; }
  uint32_t CommandValue() const { return m_nCmdValue; }

 private:
  CString m_sCommand;
  uint32_t m_nCmdValue = 0xFFFFFFFFu;
};

// Command names of the tree ("cmd_buy" ...) to the main frame's command identifiers.
CMapStringToPtr& GetCommandNameMap();
void FillCommandNameMap();
