// The account's fund figures: balance, dynamic balance, profits, margin, commission, money
// in and out, available and drawable funds.
#pragma once

#include "exchgproto.pb.h"
#include "layout/DuiBaseWindow.h"

class CDuiVFundWnd : public CDuiBaseWindow {
 public:
  CDuiVFundWnd();
  ~CDuiVFundWnd() override;
  void OnAccount(const exchg::Account& account);
  // The figures that follow the floating-profit total after a quote collection.
  void OnQuotes();
  void Clear();
  DuiLib::CControlUI* Find(LPCTSTR name) { return m_pm.FindControl(name); }
  static void AllOnAccount(const exchg::Account& account);
  static void AllOnQuotes();

 protected:
  LPCTSTR GetWindowClassName() const override { return "UIVFundWnd"; }
  DuiLib::CDuiString GetSkinFile() override { return "Module_VFund.xml"; }
  void InitWindow() override;

 private:
  DuiLib::CLabelUI* Label(LPCTSTR name) { return static_cast<DuiLib::CLabelUI*>(m_pm.FindControl(name)); }
  void Show(LPCTSTR name, double value, bool signColour);
};

// The text colour of a signed amount: red above 0, dark green below, black at 0.
DWORD SignColour(double value);
