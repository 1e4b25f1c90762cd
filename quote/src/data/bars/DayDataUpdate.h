// CDayDataUpdate: the bar editor of a K-line chart. A modeless dialog over the chart's
// first data set (the main instrument's bars): it shows the bar picked on the chart, changes
// it, inserts a bar before it or deletes it, deletes every bar, and loads or saves a bar
// file. Edits change the chart's bars in memory; only a save writes the file, and only
// "全部删除" removes it. One editor is open at a time: the chart library keeps the pointer,
// and the editor clears it when its window goes.
#pragma once

#include <ZetBaseDialog.h>

#include <vector>

#include "FinanceData.h"

class CCutTechAnalysis;
class AnalisysObjData;

class CDayDataUpdate : public CZetBaseDialog {
  DECLARE_DYNAMIC(CDayDataUpdate)

 public:
  // Makes and shows the modeless dialog (template 196) over the chart; ownerSlot, when
  // given, is the pointer that names the open editor, cleared when the window goes.
  CDayDataUpdate(CCutTechAnalysis* chart, CWnd* pParent, CWnd** ownerSlot);

  // A new editor, or none when its window cannot be made.
  static CDayDataUpdate* Open(CCutTechAnalysis* chart, CWnd* pParent, CWnd** ownerSlot);

  // Shows bar index of the chart's first data set (-1: the bar under the chart's cursor);
  // a bar that is not there leaves nothing selected.
  void ShowBar(int index);
  // 0 changes, 1 inserts before, 2 deletes the selected bar. A change or insert needs an
  // edit of a value first; a date out of its neighbours' order is refused.
  void EditBar(int mode);
  void LoadBarFile();
  void SaveBarFile();
  // Asks, then removes the chart's bar file and its bars, and has the chart ask again.
  void DeleteAllBars();

  int SelectedBar() const { return m_nSelected; }
  bool IsModified() const { return m_bModified; }
  CCutTechAnalysis* Chart() const { return m_pChart; }

 protected:
  BOOL OnInitDialog() override;
  void OnOK() override { DestroyWindow(); }
  void OnCancel() override { DestroyWindow(); }
  void PostNcDestroy() override;

  void OnChange() { EditBar(0); }
  void OnInsert() { EditBar(1); }
  void OnDelete() { EditBar(2); }
  void OnValueEdited(UINT id);
  LRESULT OnChartNotify(WPARAM wParam, LPARAM lParam);
  DECLARE_MESSAGE_MAP()

 private:
  AnalisysObjData* FirstDataSet() const;
  // The chart's period is one kept in files; otherwise says so with text.
  bool StoredPeriod(const char* text);
  // The chart's bars replaced by bars, handed over as the chart takes any answer.
  void HandBars(AnalisysObjData* data, const std::vector<StockDay>& bars);
  // Asks for a bar file with the proposal for key; empty when cancelled.
  CString AskBarFile(BOOL open, const CodeInfo& key);
  void ClearFields();
  void EnableEdits(BOOL on);

  CCutTechAnalysis* m_pChart = nullptr;
  CWnd** m_ppOwner = nullptr;
  int m_nSelected = -1;
  AnalisysObjData* m_pSelectedData = nullptr;
  bool m_bModified = false;
  bool m_bFilling = false;  // the edits are being filled, not typed in
};
