// CDlgFormulaEdit (314): the window in which one formula is written and saved: name,
// password, description, group, chart placement, parameters (CParamGridCtrl) and source
// (CScriptEditViewFormula), with a result line for the compile step and the menu bar 7125.
// The manager makes one, modeless, and drives it with WM_USER+104 (load) and
// ResetForNewFormula; Save, OK and Cancel hide it.
#pragma once

#include <ZetBaseDialog.h>
#include <ZetTabCtrl.h>
#include <afxcmn.h>

class CDlgError;
class CDlgFormulaMan;
class CDlgNotesAndEidolon;
class CExpression;
class CParamGridCtrl;
class CScriptEditViewFormula;
class CDlgFunctionMan;
class CTreeCtrlFormula;

class CDlgFormulaEdit : public CZetBaseDialog {
 public:
  enum : WORD { kModeStored = 2, kModeNew = 4, kModeForChart = 8 };
  static constexpr int kMinWidth = 517, kMinHeight = 359;

  explicit CDlgFormulaEdit(CDlgFormulaMan* manager);
  ~CDlgFormulaEdit() override;

  void SetCaptionByType(int type, const CString& name);
  void ResetForNewFormula();
  // WM_USER+104's work: 1 when loaded, 0 when refused.
  BOOL LoadFormula(CExpression* expression);
  // 1006, menu 10000, F7.
  void TestCompile();
  // 7056 and the first half of OK: TRUE when a formula was stored.
  BOOL Save();
  // Tab n of the result tabs (-1: the current one); 1 shows the compile-error window in
  // place of the result line.
  void SelectResultTab(int n);
  void HideOrShowAll(int command);
  void Relayout();
  CWnd* GetErrorWindow() const;
  CScriptEditViewFormula* GetSourceView() const { return m_pSourceView; }

  // The default body of a formula in FomulaDefault.cfg (empty when none), and writing it.
  static CString ReadDefaultBody(const CString& wholeName);
  static void WriteDefaultBody(const CString& wholeName, const CString& body);

  BOOL m_bSubChart = TRUE;
  CEdit m_wndResult;
  DWORD m_dwStyle = 0;
  CScriptEditViewFormula* m_pSourceView = nullptr;
  CParamGridCtrl* m_pParamGrid = nullptr;
  CDlgFormulaMan* m_pManager = nullptr;
  CString m_strConfirmedPwd;
  CString m_strShownPwd;  // what the password edit showed after the load's prompt
  WORD m_wMode = 0;
  CTreeCtrlFormula* m_pPopupTree = nullptr;
  int m_nFormulaType = -1;
  CString m_strLoadedName;
  BOOL m_bSaved = FALSE;
  CString m_strDefaultKey, m_strDefaultBody;
  CComboBox m_wndGroups;
  CZetTabCtrl m_wndResultTabs;
  CDlgNotesAndEidolon* m_pNotes = nullptr;
  CDlgNotesAndEidolon* m_pWizard = nullptr;
  CDlgError* m_pErrors = nullptr;
  // 函数管理: made on first use; its close clears this slot and deletes it.
  CDlgFunctionMan* m_pFunctionMan = nullptr;
  void ShowFunctionManager();

  BOOL PreTranslateMessage(MSG* msg) override;

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
  void OnOK() override;
  void OnCancel() override;
  void PostNcDestroy() override {}
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  // Runs each message under the library's module state, so the prompts and lists it opens
  // find the library's templates when the host program calls in.
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

  afx_msg void OnMainChart();
  afx_msg void OnSubChart();
  afx_msg void OnPasswordCheck();
  afx_msg void OnPasswordKillFocus();
  afx_msg void OnEstop();
  afx_msg void OnNotes();
  afx_msg void OnWizard();
  afx_msg void OnShowErrors();
  afx_msg void OnFunctionChooser();
  afx_msg void OnFormulaChooser();
  afx_msg void OnRestoreDefault();
  afx_msg void OnFocusParams();
  afx_msg void OnToggleFinance();
  afx_msg void OnToggleProtected();
  afx_msg void OnUpdateStyleItems(CCmdUI* cmd);
  afx_msg void OnInitMenuPopup(CMenu* popup, UINT index, BOOL sysMenu);
  afx_msg void OnResultTabChange(NMHDR* nmhdr, LRESULT* result);
  afx_msg void OnResultTabClick(NMHDR* nmhdr, LRESULT* result);
  afx_msg void OnSize(UINT type, int cx, int cy);
  afx_msg void OnSizing(UINT side, LPRECT rect);
  afx_msg void OnGetMinMaxInfo(MINMAXINFO* info);
  afx_msg HBRUSH OnCtlColor(CDC* dc, CWnd* wnd, UINT ctlColor);
  afx_msg LRESULT OnChooserInsert(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnLoadMessage(WPARAM wParam, LPARAM lParam);
  DECLARE_MESSAGE_MAP()

 private:
  void ShowChooser(int kind);
  void SetPlacementRadios();
  HACCEL m_hAccelTable = nullptr;
};
