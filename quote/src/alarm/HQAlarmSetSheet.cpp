// The alarm's settings sheet.
#include "alarm/HQAlarmSetSheet.h"

#include <SysbenchMessages.h>

#include "alarm/DlgHQAlarmList.h"
#include "alarm/HqAlarmManager.h"
#include "frame/KqChildFrame.h"

// The stock page copies the model's records here, before any window exists; the conditions page
// gets the pointer now and its values in OnInitDialog.
CHQAlarmSetSheet::CHQAlarmSetSheet(LPCTSTR caption, CWnd* parent, UINT firstPage, HqAlarmManager* model)
    : CKqPropertySheetBase(caption, parent, firstPage), m_pModel(model) {
  AddPage(&m_pageCon);
  AddPage(&m_pageStock);
  m_pageCon.SetModel(model);
  m_pageStock.LoadFromModel(model);
}

BOOL CHQAlarmSetSheet::OnInitDialog() {
  const BOOL result = CKqPropertySheetBase::OnInitDialog();
  // No Apply: Cancel takes its place and OK Cancel's.
  CWnd* ok = GetDlgItem(IDOK);
  CWnd* cancel = GetDlgItem(IDCANCEL);
  CWnd* apply = GetDlgItem(ID_APPLY_NOW);
  if (ok && cancel && apply) {
    CRect okAt, cancelAt, applyAt;
    // Both positions are read before anything moves, since OK needs the place Cancel is about to
    // leave.
    cancel->GetWindowRect(&cancelAt);
    apply->GetWindowRect(&applyAt);
    ScreenToClient(&cancelAt);
    ScreenToClient(&applyAt);
    apply->ShowWindow(SW_HIDE);
    cancel->MoveWindow(&applyAt);
    cancel->SetWindowText("取消");
    ok->MoveWindow(&cancelAt);
    ok->SetWindowText("确定");
  }
  m_pageCon.LoadFromModel();
  return result;
}

BOOL CHQAlarmSetSheet::OnCommand(WPARAM wParam, LPARAM lParam) {
  // OK is caught before the base class so that a refused text or a failed save can keep the sheet
  // open. Other commands go on to the base.
  if (LOWORD(wParam) == IDOK && HIWORD(wParam) == BN_CLICKED) {
    if (ApplyOk()) EndDialog(IDOK);
    return TRUE;
  }
  return CKqPropertySheetBase::OnCommand(wParam, lParam);
}

bool CHQAlarmSetSheet::ApplyOk() {
  if (!m_pModel) return false;
  if (!m_pageCon.Validate()) return false;
  // Nothing is applied until Validate has passed. If Save fails afterwards, the model already
  // holds the new settings, and another OK tries the file again.
  m_pageStock.Apply();
  m_pageCon.SaveToModel();
  if (!m_pModel->Save(m_pModel->FilePath())) {
    CString full = m_pModel->FilePath();
    char buf[MAX_PATH] = {};
    // Makes the path in the message absolute; if that fails, the path is shown as the model has
    // it.
    if (::GetFullPathNameA(full, MAX_PATH, buf, nullptr)) full = buf;
    MessageBox("保存条件时发生意外，文件:" + full + "无法打开!", "提示", MB_OK);
    return false;
  }
  if (CKqChildFrame* frame = GetActiveChildFrame(nullptr)) frame->SendMessage(JW_USER_COMPILEDATA, 43, (LPARAM)-1);
  return true;
}

int RunHQAlarmSetSheet(CWnd* owner, CWnd* alarmList) {
  auto* list = dynamic_cast<CDlgHQAlarmList*>(alarmList);
  // A null window or one of another class ends here with 0 and no sheet.
  if (!list) return 0;
  CHQAlarmSetSheet sheet("预警设置", owner, 0, &list->Model());
  return (int)sheet.DoModal();
}
