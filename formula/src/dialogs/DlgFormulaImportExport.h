// CDlgFormulaImportExport (307): a formula tree with check boxes. Import: the formulas of a
// file (the library's own, or another vendor's parsed records) are shown; OK brings the
// ticked ones into the store, asking first when a name is taken. Export: the manager's
// formulas are shown; OK writes the ticked ones to the file.
#pragma once

#include <ZetBaseDialog.h>

#include "manager/FormulaImport.h"
#include "tree/TreeCtrlFormula.h"

class CDlgFormulaMan;
class CMapVariabile;

class CDlgFormulaImportExport : public CZetBaseDialog {
 public:
  enum : int { kExport = 0, kImport = 1 };
  explicit CDlgFormulaImportExport(CWnd* parent = nullptr);
  ~CDlgFormulaImportExport() override;

  CDlgFormulaMan* m_pSource = nullptr;
  formulary::ForeignRecords* m_pRecords = nullptr;  // parsed from a foreign file, or null
  WORD m_wFlags = 0;
  CString m_strPath;
  int m_nDirection = kImport;
  CTreeCtrlFormula m_wndTree;
  CMapVariabile* m_pTempMap = nullptr;

  // The file's formulas into the store without the user's choices (the dialog made
  // modeless for it): a name clash asks first unless the flags overwrite. FALSE when the
  // user went back or cancelled.
  BOOL ImportAll();

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
  void OnOK() override;
  void OnCancel() override;
  BOOL PreTranslateMessage(MSG* pMsg) override;
  void PostNcDestroy() override {}
  afx_msg LRESULT OnTreeSelection(WPARAM wParam, LPARAM lParam);
  afx_msg void OnSameName();
  DECLARE_MESSAGE_MAP()

 private:
  void ShowFormula(CExpression* exp);
  void FreeTempMap();
  CExpression* m_pShown = nullptr;
};
