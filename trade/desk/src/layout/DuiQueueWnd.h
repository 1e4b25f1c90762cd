// The five-level order book of the selected contract with its last price, change ratio and
// limits; a click on a price hands it to the order forms.
#pragma once

#include "dealboard/core/trade_data_cache.h"
#include "layout/DuiBaseWindow.h"

class CDuiQueueWnd : public CDuiBaseWindow, public dealboard::IBroadcastReceiver {
 public:
  CDuiQueueWnd();
  ~CDuiQueueWnd() override;
  void OnQuotes(const exchg::SymbolHqColl& quotes);
  void ShowQuote(const exchg::SymbolHq& quote);
  void OnContractSelected(const dealboard::ContractSelection& s) override;
  const CString& Code() const { return m_strCode; }
  DuiLib::CControlUI* Find(LPCTSTR name) { return m_pm.FindControl(name); }
  // The windows that exist, for the reply handling.
  static void AllOnQuotes(const exchg::SymbolHqColl& quotes);

 protected:
  LPCTSTR GetWindowClassName() const override { return "DuiQueueWnd"; }
  DuiLib::CDuiString GetSkinFile() override { return "Module_Queue.xml"; }
  void InitWindow() override;
  void OnPrepare() override;
  bool OnNotify(DuiLib::TNotifyUI& msg) override;
  LRESULT OnDestroy(UINT uMsg, WPARAM wParam, LPARAM lParam, bool& bHandled) override;

 private:
  DuiLib::CLabelUI* m_pSellPx[5] = {};
  DuiLib::CLabelUI* m_pSellVol[5] = {};
  DuiLib::CLabelUI* m_pBuyPx[5] = {};
  DuiLib::CLabelUI* m_pBuyVol[5] = {};
  DuiLib::CLabelUI* m_pNewPx = nullptr;
  DuiLib::CLabelUI* m_pUpper = nullptr;
  DuiLib::CLabelUI* m_pLower = nullptr;
  DuiLib::CLabelUI* m_pRatio = nullptr;
  CString m_strCode;
};
