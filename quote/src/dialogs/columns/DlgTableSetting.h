// CDlgTableSetting: the two-list column chooser. Template 10002 orders the columns of a
// field group of TableColGroup.cfg and manages the groups and the user-defined columns;
// 30842 picks the ranking menu's columns and their labels; 10138 the star field's X and Y
// columns; 30850 the pages associated with an analysis unit of a split view.
#pragma once

#include <afxtempl.h>
#include <afxwin.h>

#include <vector>

#include "ZetBaseDialog.h"
#include "settings/lists/KqDragListBox.h"

class CKqGridTable;
class jwTableColume;

// An analysis unit of a split view as its page associations see it: its name, its page
// number and the other views of its frame.
struct AnalysisUnitPages {
  struct View {
    CString strName;
    int nPage = 0;
  };
  CString strName;
  int nPage = 0;
  std::vector<View> views;
};

class CDlgTableSetting : public CZetBaseDialog, public IKqDragListOwner {
 public:
  enum : UINT { kFields = 10002, kRanking = 30842, kStarField = 10138, kPages = 30850 };
  enum : int {
    kAvailable = 10004, kSource = 10007, kDisplay = 10008, kAdd = 10009, kAddAll = 10139, kRemove = 1218,
    kRemoveAll = 1219, kUp = 10010, kDown = 10011, kNewColumn = 10012, kDeleteColumn = 10006, kFormat = 10005,
    kGroups = 10013, kSaveAs = 10015, kDeleteGroup = 10016, kSaveGroup = 10017, kDownLabel = 10185,
    kUpLabel = 10186, kAxisX = 10291, kAxisY = 10292,
  };
  // The ranking menu's command ids: 27236 up to, not including, this one.
  static constexpr UINT kFirstRankCommand = 27236;
  static constexpr UINT kRankCommandEnd = 27295;
  static constexpr int kMaxRankItems = 59;
  static constexpr int kStarSlots = 20;

  CDlgTableSetting(CWnd* pParent, UINT nTemplate = kFields);

  // The template of the dialog constructed last.
  static UINT s_nTemplate;

  // The table whose field group is shown first; else the active page's.
  CKqGridTable* m_pTable = nullptr;
  // Template 30850: the unit whose pages are set; null when the owner is none.
  AnalysisUnitPages* m_pUnit = nullptr;
  // Template 10002 after OK: the field group confirmed.
  CString m_strChosenGroup;

  CComboBox m_comboGroups;
  CComboBox m_comboSource;
  CKqDragListBox m_listDisplay;
  CKqDragListBox m_listAvailable;
  int m_nSortIndex = -1;
  int m_nStarAxis = -1;
  DWORD m_dwStarX[kStarSlots] = {};
  DWORD m_dwStarY[kStarSlots] = {};

  BOOL OnInitDialog() override;
  void OnOK() override;

  // The target list emptied and filled by mode (1 a field group, 2 a catalogue group marked
  // against the companion, 3 the given columns, 4 the ranking records, 5 the unit's frame's
  // pages with the associated ones into the companion); its count.
  int FillFieldList(int nMode, CListBox* pList, const CString& strKey, CListBox* pCompanion,
                    const CString& strSelect, CArray<jwTableColume*, jwTableColume*>* pColumns = nullptr);
  int MoveField(CListBox* pSource, const CString& strText);
  BOOL IsSystemGroup(CString strGroup = CString());
  void FillSourceGroups(CComboBox* pCombo, const CString& strSelect, const CStringArray* pLeaveOut);
  BOOL UpdateFieldButtons(BOOL bUpdate = TRUE);
  void UpdateGroupButtons(BOOL bSelected);
  int NormalizeLeadingFields(CListBox* pList);

  // The handlers, as the buttons run them.
  void OnAddAll();
  void OnRemoveAll();
  void OnMove(bool bUp);
  void OnFieldGroupChange();
  void OnSourceChange();
  void OnDisplaySelChange();
  void SaveFieldGroup();
  void SaveFieldGroupAs();
  void DeleteFieldGroup();
  void NewCustomField();
  void DeleteCustomField();
  void ShowFieldFormat();
  void SwitchStarAxis();
  void SaveSortLabels(int nIndex);
  void LoadSortLabels(int nIndex);
  // No row's labels are being edited: the edits are emptied.
  void ForgetSortLabels();

  // IKqDragListOwner: a double click moves the row like the buttons.
  void OnLeaveRow(CKqDragListBox*, int) override {}
  void MoveRow(CKqDragListBox* pList, int nMode, const CString& strText) override;

 protected:
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  DECLARE_MESSAGE_MAP()

 private:
  UINT Template() const { return s_nTemplate; }
  CListBox* OtherList(CListBox* pList);
  // Writes the display list as the group (an empty list deletes it).
  void WriteGroup(const CString& strName);
  CString SourceGroup();
  void RankingOnOK();
  void StarFieldOnOK();
  void PagesOnOK();
};

// Opens the page associations of an analysis unit (its 40509 command); IDOK or IDCANCEL.
int OpenUnitPageAssociations(CWnd* pUnitWnd, AnalysisUnitPages* pUnit);
