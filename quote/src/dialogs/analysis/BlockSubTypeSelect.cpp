// CBlockSubTypeSelect: all blocks or one block category, for the hot-block report.
#include <ZetBaseDialog.h>
#include <afxcmn.h>

#include "dialogs/analysis/AnalysisDialogs.h"
#include "dialogs/analysis/analysis_res.h"
#include "tables/hotblock/BlockStore.h"

// Offers one fixed entry followed by the categories of the current block source, and hands back
// the text of the chosen row. OnInitDialog fills the list and marks the first row; OK and a double
// click both end in Take, which stores the text in m_strSelect before it closes the dialog.
// RunBlockSubTypeSelect copies that text to the caller only after IDOK, so a cancelled choice
// leaves the caller's string alone.
class CBlockSubTypeSelect : public CZetBaseDialog {
 public:
  CBlockSubTypeSelect(CWnd* parent, const char* caption) : CZetBaseDialog(IDD_BLOCK_SUBTYPE, parent) {
    m_strCaption.Format("%s", caption ? caption : "板块类型选择");
  }
  CString m_strSelect;
  CString m_strCaption;

 protected:
  BOOL OnInitDialog() override {
    CZetBaseDialog::OnInitDialog();
    SetWindowText(m_strCaption);
    m_list.SubclassDlgItem(IDC_SUBTYPE_LIST, this);
    m_list.InsertColumn(0, "", LVCFMT_LEFT, 180);
    m_list.InsertItem(0, "全部板块股");
    CStringArray categories;
    BlockRefresh::CurrentSource().Categories(categories);
    // Row 0 holds the fixed entry, so category i goes into row i + 1.
    for (INT_PTR i = 0; i < categories.GetSize(); ++i) m_list.InsertItem((int)i + 1, categories[i]);
    m_list.SetItemState(0, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    return TRUE;
  }
  // The base OnOK is not called, so without a marked row OK does nothing.
  void OnOK() override { Take(); }
  BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override {
    const auto* hdr = reinterpret_cast<const NMHDR*>(lParam);
    if (hdr && hdr->idFrom == IDC_SUBTYPE_LIST && hdr->code == NM_DBLCLK) {
      Take();
      return TRUE;
    }
    return CZetBaseDialog::OnNotify(wParam, lParam, pResult);
  }

 private:
  // The marked row's text; without one the dialog stays open.
  void Take() {
    const int row = m_list.GetNextItem(-1, LVNI_SELECTED);
    if (row < 0) return;
    m_strSelect = m_list.GetItemText(row, 0);
    EndDialog(IDOK);
  }
  CListCtrl m_list;
};

INT_PTR RunBlockSubTypeSelect(CWnd* parent, CString& chosen) {
  CBlockSubTypeSelect dialog(parent, nullptr);
  const INT_PTR result = dialog.DoModal();
  if (result == IDOK) chosen = dialog.m_strSelect;
  return result;
}
