// 系统测试平台: the back-test wizard. It owns one engine for its life, five setting pages
// and, after an optimising run, a sixth page of parameter sets; the engine's reports come
// back to it as "Compile Data" notifications.
#pragma once

#include <afxcmn.h>

#include <ZetNewWizDialog.h>

#include "exch/engine/ExchCalcMain.h"
#include "exch/sheet/TabCtrlExch.h"

class CDlgSingleExchCalcResult;

class CSheetExchMain : public CZetNewWizDialog {
 public:
  explicit CSheetExchMain(CWnd* parent);
  ~CSheetExchMain() override;

  CExchCalcMain& Engine() { return m_engine; }
  int ShowSingleResult(int id);
  int Restart() { return m_engine.Start(); }
  void ShowRunState(bool running);
  // Takes the page with that template out and deletes it; 1 when found.
  int RemovePage(UINT templateId);
  static int OnTabSelect(LPARAM user, int index, int data);
  void SyncTab();

  CProgressCtrl m_wndProgress;
  CTabCtrlExch m_wndTabs;
  CDlgSingleExchCalcResult* m_pSingleResult = nullptr;

 protected:
  BOOL OnInitDialog() override;
  void PostNcDestroy() override {}
  BOOL PreTranslateMessage(MSG* msg) override;
  afx_msg void OnBackButton();
  afx_msg void OnNextButton();
  afx_msg void OnExecuteButton();
  afx_msg void OnCloseButton();
  afx_msg LRESULT OnCompileData(WPARAM code, LPARAM value);
  afx_msg LRESULT OnDragData(WPARAM code, LPARAM value);
  afx_msg void OnKeyDown(UINT key, UINT repeat, UINT flags);
  DECLARE_MESSAGE_MAP()

 private:
  void Report(int line, const char* text);
  void Warn(const char* text);
  CExchCalcMain m_engine;
};
