// "公式查找": a keyword searched in chosen texts of every stored formula on a worker
// thread; activating a result tells the target window to show that formula.
#pragma once

#include <afx/cmn/animate_ctrl.h>
#include <afxcmn.h>
#include <afxwin.h>
#include <ZetBaseDialog.h>

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

class CDlgFormulaFind : public CZetBaseDialog {
 public:
  // Messages of the search thread to the dialog.
  static constexpr UINT kMsgStatus = WM_USER + 401;  // lParam: const char* value name
  static constexpr UINT kMsgRow = WM_USER + 402;     // lParam: a Row
  static constexpr UINT kMsgDone = WM_USER + 403;

  // Made modeless and shown; deletes itself when its window is gone.
  CDlgFormulaFind(int typeMask, CWnd* target);
  ~CDlgFormulaFind() override;

  void Search();
  void StopSearch() { m_bSearching = FALSE; }
  bool IsSearching() const { return m_bThreadRunning.load(); }
  WORD FindFlags() const { return m_wFindFlags; }
  // The flags of the range boxes as they are ticked.
  WORD RangeFlags();

  CAnimateCtrl m_animate;
  CComboBox m_comboKey;
  CListCtrl m_listResult;
  BOOL m_bDescribe = FALSE, m_bEidolon = FALSE, m_bName = FALSE, m_bText = FALSE, m_bNotes = FALSE, m_bAll = FALSE;
  int m_nTypeMask;
  CWnd* m_pTarget;
  WORD m_wFindFlags = 0;
  std::atomic<BOOL> m_bSearching{FALSE};

  struct Row {
    std::string name;
    BYTE type = 0;
    std::string text;  // the engine's result text
  };

 protected:
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;
  BOOL PreTranslateMessage(MSG* msg) override;
  void OnOK() override {}
  void OnCancel() override;
  void PostNcDestroy() override { delete this; }
  LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override;

 private:
  struct Copy;
  void Run(std::vector<std::unique_ptr<Copy>> copies, CString key, DWORD flags, int mask);
  void AddRow(const Row& row);
  void ShowResult(int item);
  void WaitForThread();
  std::thread m_thread;
  std::atomic<bool> m_bThreadRunning{false};
  HANDLE m_hExited = nullptr;
  std::vector<std::pair<CString, BYTE>> m_ayRows;  // each row's formula, by name and type
};

namespace formulary {
// Request 0xD00 and the manager's 查找: a new find dialog for mask and target.
CDlgFormulaFind* NewFormulaFindDlg(int typeMask, CWnd* target);
}  // namespace formulary
