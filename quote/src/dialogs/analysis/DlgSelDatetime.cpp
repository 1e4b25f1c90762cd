// CDlgSelDatetime: the dates, the precise ex-rights option and the ranges of a report's
// calculation; OK only when something changed, so that only then the report runs again.
#include <BlockRecords.h>
#include <SysbenchMessages.h>
#include <ZetBaseDialog.h>
#include <afxcmn.h>
#include <evalcore/records.h>

#include "dialogs/analysis/AnalysisDialogs.h"
#include "dialogs/analysis/analysis_res.h"
#include "frame/KqChildFrame.h"

namespace {
using AreaList = CArray<StockArea*, StockArea*>;

// Packs the date into one number whose order is that of the dates: 5 March 2024 gives 20240305.
int DateOf(CDateTimeCtrl& picker) {
  SYSTEMTIME st{};
  picker.GetTime(&st);
  return st.wYear * 10000 + st.wMonth * 100 + st.wDay;
}

// The reverse of DateOf: 20240305 splits into 2024, 305 / 100 = 3 and 5.
void Show(CDateTimeCtrl& picker, int date) {
  SYSTEMTIME st{};
  st.wYear = (WORD)(date / 10000);
  st.wMonth = (WORD)(date % 10000 / 100);
  st.wDay = (WORD)(date % 100);
  picker.SetTime(&st);
}
}  // namespace

// Edits a deep copy of the caller's ranges in m_ayWork, so that cancelling leaves the caller's
// list untouched. While the dialog is open, the list can be read and replaced through
// JW_USER_COMPILEDATA; OnOK hands it to the caller.
class CDlgSelDatetime : public CZetBaseDialog {
 public:
  CDlgSelDatetime(CWnd* parent, SelStockCondition* condition, AreaList* areas)
      : CZetBaseDialog(IDD_SEL_DATETIME, parent), m_pCondition(condition), m_pAreas(areas) {
    for (INT_PTR i = 0; areas && i < areas->GetSize(); ++i)
      if (StockArea* a = areas->GetAt(i)) m_ayWork.Add(new StockArea(*a));
  }
  ~CDlgSelDatetime() override { Free(m_ayWork); }

 protected:
  static void Free(AreaList& list) {
    for (INT_PTR i = 0; i < list.GetSize(); ++i) delete list[i];
    list.RemoveAll();
  }
  void ShowRange() {
    CString text;
    for (INT_PTR i = 0; i < m_ayWork.GetSize(); ++i) text += (i ? "," : "") + m_ayWork[i]->m_strText;
    SetDlgItemText(IDC_SELDT_RANGE, text);
  }
  BOOL OnInitDialog() override {
    CZetBaseDialog::OnInitDialog();
    m_begin.SubclassDlgItem(IDC_SELDT_BEGIN, this);
    m_end.SubclassDlgItem(IDC_SELDT_END, this);
    const CTime first(1978, 1, 1, 0, 0, 0), last(2038, 1, 1, 0, 0, 0);
    m_begin.SetRange(&first, &last);
    m_end.SetRange(&first, &last);
    if (m_pCondition->m_nEndDate != 0) Show(m_end, m_pCondition->m_nEndDate);
    // A begin date of 0 means the calculation has a single date; OnOK then neither checks nor
    // writes the begin date.
    if (m_pCondition->m_nBeginDate == 0) {
      // One calculation date: the end picker takes the place of the "从" label.
      CRect from;
      GetDlgItem(IDC_SELDT_FROM)->GetWindowRect(&from);
      ScreenToClient(&from);
      GetDlgItem(IDC_SELDT_FROM)->ShowWindow(SW_HIDE);
      GetDlgItem(IDC_SELDT_TO)->ShowWindow(SW_HIDE);
      m_begin.ShowWindow(SW_HIDE);
      m_end.SetWindowPos(nullptr, from.left, from.top - 3, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    } else {
      Show(m_begin, m_pCondition->m_nBeginDate);
    }
    ShowRange();
    CheckDlgButton(IDC_SELDT_EXRIGHTS, BST_CHECKED);
    return TRUE;
  }
  void OnOK() override {
    bool changed = false;
    const int end = DateOf(m_end), begin = DateOf(m_begin);
    // Begin must lie strictly before end. The test comes before the first write, so a refused OK
    // leaves the condition as it was.
    if (m_pCondition->m_nBeginDate > 0 && begin >= end) {
      ::MessageBox(GetSafeHwnd(), "起始时间设置错误。", "提示", MB_ICONWARNING);
      return;
    }
    changed |= m_pCondition->m_nEndDate != end;
    m_pCondition->m_nEndDate = end;
    if (m_pCondition->m_nBeginDate > 0) {
      changed |= m_pCondition->m_nBeginDate != begin;
      m_pCondition->m_nBeginDate = begin;
    }
    const bool ex = IsDlgButtonChecked(IDC_SELDT_EXRIGHTS) == BST_CHECKED;
    changed |= ex != ((m_pCondition->m_wFlags & 0x20) != 0);
    if (ex) m_pCondition->m_wFlags |= 0x20;
    else m_pCondition->m_wFlags &= (WORD)~0x20;
    if (m_pAreas) {
      // The old list is compared by text before it is freed below. Order doesn't count: "A,B"
      // turned into "B,A" is no change.
      if (m_pAreas->GetSize() != m_ayWork.GetSize()) changed = true;
      for (INT_PTR i = 0; i < m_pAreas->GetSize(); ++i) {
        StockArea* a = m_pAreas->GetAt(i);
        bool found = false;
        for (INT_PTR k = 0; a && k < m_ayWork.GetSize() && !found; ++k) found = m_ayWork[k]->m_strText == a->m_strText;
        if (!found) changed = true;
      }
      Free(*m_pAreas);
      m_pAreas->Append(m_ayWork);
      // The objects now belong to the caller's list. Only the pointers are dropped here, otherwise
      // the destructor would delete them a second time.
      m_ayWork.RemoveAll();
    }
    // The values have been written back in both cases; the result only tells whether they differ.
    EndDialog(changed ? IDOK : IDCANCEL);
  }
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override {
    if (LOWORD(wParam) == IDC_SELDT_CHOOSE && HIWORD(wParam) == BN_CLICKED) {
      // The frame gets this dialog's address and can reach the ranges through WindowProc.
      if (CKqChildFrame* frame = GetActiveChildFrame()) frame->SendMessage(JW_USER_COMPILEDATA, 2, (LPARAM)this);
      return TRUE;
    }
    return CZetBaseDialog::OnCommand(wParam, lParam);
  }
  // Answers JW_USER_COMPILEDATA: 3 returns the address of the working list, 1 replaces its content
  // with copies of the given list. A dialog opened without ranges answers 0.
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == JW_USER_COMPILEDATA) {
      if (!m_pAreas) return 0;
      if (wParam == 3) return (LRESULT)&m_ayWork;
      if (wParam == 1 && lParam) {
        auto* given = reinterpret_cast<AreaList*>(lParam);
        // Copied before the old list is freed, since the given list may be m_ayWork itself,
        // obtained with 3.
        AreaList copy;
        for (INT_PTR i = 0; i < given->GetSize(); ++i)
          if (StockArea* a = given->GetAt(i)) copy.Add(new StockArea(*a));
        Free(m_ayWork);
        // Takes over the copied pointers; the local array goes away without deleting the objects.
        m_ayWork.Append(copy);
        ShowRange();
      }
      return 0;
    }
    return CZetBaseDialog::WindowProc(message, wParam, lParam);
  }

 private:
  SelStockCondition* m_pCondition;
  AreaList* m_pAreas;
  AreaList m_ayWork;
  CDateTimeCtrl m_begin, m_end;
};

INT_PTR RunSelDatetimeDialog(CWnd* parent, SelStockCondition* condition, AreaList* areas) {
  // The dialog uses the condition without testing it, so null is turned away here. Null areas are
  // allowed.
  if (!condition) return IDCANCEL;
  CDlgSelDatetime dialog(parent, condition, areas);
  return dialog.DoModal();
}
