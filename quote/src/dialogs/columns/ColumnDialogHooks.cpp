// The column dialogs in their openers' slots: the quote table's 27457 and 27458 (and the
// block manager's "指定抬头->" through the same hook), the ranking items of the router's
// 27235 and the star field's 29225.
#include <afxwin.h>

#include "dialogs/columns/DlgTableColSetting.h"
#include "dialogs/columns/DlgTableSetting.h"
#include "frame/host/ShellWindowHooks.h"
#include "tables/quote/KqGridTable.h"
#include "tables/quote/QuoteTableServices.h"

namespace {

int OpenTableSetting(CWnd* pParent) {
  CDlgTableSetting dialog(pParent, CDlgTableSetting::kFields);
  dialog.m_pTable = DYNAMIC_DOWNCAST(CKqGridTable, pParent);
  if (dialog.DoModal() != IDOK) return IDCANCEL;
  // The group chosen becomes the table's; the table then reloads its columns from it.
  if (dialog.m_pTable && !dialog.m_strChosenGroup.IsEmpty() &&
      dialog.m_strChosenGroup != dialog.m_pTable->GetTableKind())
    dialog.m_pTable->SaveReportTabTitle(dialog.m_strChosenGroup);
  return IDOK;
}

int OpenColumnSetting(CWnd* pParent, const CString& strGroup, const CString& strHeading,
                      CArray<jwTableColume*, jwTableColume*>* pColumns) {
  CDlgTableColSetting dialog(pParent);
  dialog.m_strGroup = strGroup;
  dialog.m_strColumn = strHeading;
  dialog.m_pColumns = pColumns;
  return (int)dialog.DoModal();
}

int RunListDialog(const kr::quote::ShellDialogArgs& args, UINT nTemplate) {
  CDlgTableSetting dialog(args.owner, nTemplate);
  return (int)dialog.DoModal();
}

const bool g_filled = [] {
  TableDialogHooks& hooks = ProgramTableDialogs();
  hooks.openTableSetting = &OpenTableSetting;
  hooks.openColumnSetting = &OpenColumnSetting;
  TableServices().dialogs = hooks;
  auto& shell = kr::quote::GetShellWindowHooks();
  shell.runDialog[(int)kr::quote::ShellDialog::TableSetting] = [](const kr::quote::ShellDialogArgs& args) {
    return RunListDialog(args, args.mode ? (UINT)args.mode : CDlgTableSetting::kFields);
  };
  shell.runDialog[(int)kr::quote::ShellDialog::ColumnSettings] = [](const kr::quote::ShellDialogArgs& args) {
    return RunListDialog(args, CDlgTableSetting::kStarField);
  };
  return true;
}();

}  // namespace
