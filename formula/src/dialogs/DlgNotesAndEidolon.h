// CDlgNotesAndEidolon: a formula's usage notes (mode 0), its parameter-wizard text (mode
// 1) or its parameters for editing (mode 2), modeless, made once and shown and hidden. 保存
// stores the notes and saves the manager's group files; 关闭 discards.
#pragma once

#include <ZetBaseDialog.h>
#include <afxtempl.h>

class CEditEidolon;
class CExpression;
class CMapVariabile;

class CDlgNotesAndEidolon : public CZetBaseDialog {
 public:
  enum : int { kModeUsage = 0, kModeWizardText = 1, kModeParamEdit = 2 };
  explicit CDlgNotesAndEidolon(CWnd* parent = nullptr);

  void ShowUsage(const CString& notes, const CString& name);
  void ShowWizardText(const CString& text, const CString& name);
  void ShowParamEdit(const CString& text, CMapVariabile* params, const CString& name);
  void ShowParamText(CStringArray* lines, CMapVariabile* params, const CString& name);
  ~CDlgNotesAndEidolon() override;
  CEditEidolon* GetPanel() const { return m_pPanel; }
  void Clear();
  CString GetText() const;
  virtual BOOL Show(int command) { return CZetBaseDialog::ShowWindow(command); }

  int m_nMode = kModeUsage;
  CExpression* m_pExpression = nullptr;

 protected:
  BOOL OnInitDialog() override;
  void OnOK() override;
  void OnCancel() override;
  void PostNcDestroy() override {}
  afx_msg void OnSize(UINT type, int cx, int cy);
  afx_msg LRESULT OnUpdateData(WPARAM wParam, LPARAM lParam);
  DECLARE_MESSAGE_MAP()

 private:
  void ShowPage(UINT id, const CString& title);
  void Layout();
  CEdit m_wndText;                  // the wizard text, made at initialisation
  CEditEidolon* m_pPanel = nullptr;  // the parameters, made at initialisation
  CStringArray m_ayLines;            // the panel's lines: it lays out from them again on every resize
};
