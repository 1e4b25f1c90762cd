// CDlgFormulaMan: the formula manager, a modeless skinned dialog (139, "公式管理") with one
// formula tree per category page. The library keeps one; it takes the host's formula store
// when the first one is made and lives hidden until the host shows it.
#pragma once

#include <ZetBaseDialog.h>
#include <ZetTabCtrl.h>
#include <afxtempl.h>

class CDlgFormulaEdit;
class CDlgNotesAndEidolon;
class CExpression;
class CTreeCtrlFormula;
class CTreeItemRecord;
struct KqOpenExpressUseData;

class CDlgFormulaMan : public CZetBaseDialog {
 public:
  // How a tree made for a host is filled again.
  struct ExternParam {
    int m_nFlags = 0;
    INT_PTR m_nValue = 0;  // the request's tree value, or 0
    int m_nType = 0;
  };
  // The four pages: caption, tab image, category, tree id.
  struct PageInfo {
    const CString* caption;
    int category;
  };
  static constexpr int kPageCount = 4;
  static const PageInfo kPages[kPageCount];

  explicit CDlgFormulaMan(CWnd* pParent = nullptr);
  ~CDlgFormulaMan() override;

  // The store handshake (see FormulaStore.h).
  static BOOL InitFormulaStore(HWND hWnd);

  CTreeCtrlFormula* GetPage(int index) const;
  CTreeCtrlFormula* GetCurrentPage() const;
  int GetPageCount() const { return static_cast<int>(m_ayPages.GetSize()); }
  CTreeCtrlFormula* FindPageByType(int category) const;
  CTreeCtrlFormula* FindPageByName(const CString& name) const;
  void ShowFormulaPage(CTreeCtrlFormula* page, BOOL show);
  void RefreshAllFormulaTrees(CTreeCtrlFormula* target, int flags);
  void RefreshHostTrees();
  static void EnableFormulaButtons(BOOL enable, KqOpenExpressUseData* request);
  void SetupFormulaTreeImages(CTreeCtrlFormula* tree);
  int CycleFormulaPages(UINT key);
  void ActivateManagerOrHost(CWnd* caller);
  // Every page writes its group file.
  void SaveAllFormulaTrees();
  CTreeCtrlFormula* NewFormulaTreeForHost(KqOpenExpressUseData* request);
  // The editor on a new formula of the category (request 0xF00 uses 1 and 12); null when
  // there is no editor.
  CWnd* NewFormula(int category, int editorMode);
  // The one formula edit dialog, made on first use; null for a temporary formula (style
  // 0x8000). Its mode word is set to 1 on every call.
  CDlgFormulaEdit* GetFormulaEditDlg(CExpression* expression);
  // The usage notes (注释, request 0x200) and the parameters (参数修改, request 0x300) of a
  // formula, in their modeless dialogs; FALSE without a formula.
  BOOL ShowFormulaNotes(CExpression* exp);
  // The usage-notes window, made on first use (null when it cannot be).
  CDlgNotesAndEidolon* UsageNotesDialog();
  BOOL ShowParamWizardText(CExpression* exp);
  CExpression* SelectedFormula() const;
  // The editor's group combo: the page's groups, "自定义" (made when missing) or the
  // formula's own group chosen; the editor is shown.
  void FillEditorGroupList(CDlgFormulaEdit* editor, CExpression* expression);
  // A copy of a record's formula into the store and the page of its category, under its
  // group; a name in use takes a free one, or with the overwrite flag is filled in place.
  void CopyFormulaToStore(CTreeItemRecord& record, WORD flags);
  // 引入 and 临时引入: a formula file asked for, read, and its formulas offered for import.
  void RunImport(WORD extraFlags);
  // A host's formula file (request 0x910) imported without the user's choices.
  BOOL ImportFromHost(const CString& path, WORD flags);

  virtual LRESULT OnDragData(WPARAM wParam, LPARAM lParam);
  virtual LRESULT OnCompileData(WPARAM wParam, LPARAM lParam);

  void Delete() override;
  void MyNcDestroy() override {}
  // Enter in a page, Escape hides the manager, and the current page sees every key.
  BOOL PreTranslateMessage(MSG* pMsg) override;
  // The layout of the dialog for its client size (also the tests' entry).
  void LayoutControls();

  CZetTabCtrl m_wndTab;
  CArray<CTreeCtrlFormula*, CTreeCtrlFormula*> m_ayPages;
  CWnd* m_pKeyboard = nullptr;
  CDlgFormulaEdit* m_pEditor = nullptr;      // the formula editor, made on first use
  CDlgNotesAndEidolon* m_pNotes = nullptr;   // usage notes, made on first use
  CDlgNotesAndEidolon* m_pParams = nullptr;  // parameter editing, made on first use  // the keyboard finder, when it comes
  WORD m_wImportFlags = 0;
  CTypedPtrMap<CMapPtrToPtr, CTreeCtrlFormula*, ExternParam*> m_mapHostTrees;

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
  void OnOK() override;
  void OnCancel() override;

  afx_msg void OnDestroy();
  afx_msg void OnSize(UINT nType, int cx, int cy);
  afx_msg void OnTabChange(NMHDR* pNMHDR, LRESULT* pResult);
  afx_msg LRESULT OnAllMsgData(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnShowInEditor(WPARAM wParam, LPARAM lParam);
  void OnFind();  // 查找: a find dialog for the manager's formulas
  afx_msg LRESULT OnDragDataMsg(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnCompileDataMsg(WPARAM wParam, LPARAM lParam);
  afx_msg void OnDeleteFormula();
  afx_msg void OnNewFormula();
  afx_msg void OnModifyFormula();
  afx_msg void OnFormulaNotes();
  afx_msg void OnFormulaParams();
  afx_msg void OnImportFormulas();
  afx_msg void OnTempImportFormulas();
  afx_msg void OnExportFormulas();
  DECLARE_MESSAGE_MAP()

 private:
  CDlgNotesAndEidolon* NotesDialog(int mode);
  void EnableFormulaButtonsHere(BOOL enable, int category);
  void ShowPageOfTab(int tab);
  bool m_bDeleted = false;
};
