/*
 * Keeps three child controls in one shared page rectangle and shows one at a time: the notes box
 * from the dialog template, and the wizard text box and parameter panel made in OnInitDialog. Each
 * Show function brings its control forward through ShowPage and then fills it. None of them
 * touches m_nMode or m_pExpression, yet Clear, GetText, OnOK and OnCancel go by these, so both
 * have to be set to match the page shown.
 */
#include "dialogs/DlgNotesAndEidolon.h"

#include <EditEidolon.h>
#include <SysbenchMessages.h>
#include <evalcore/expression.h>

#include "dialogs/dialogs_res.h"
#include "app/ModuleState.h"
#include "manager/DlgFormulaMan.h"

BEGIN_MESSAGE_MAP(CDlgNotesAndEidolon, CZetBaseDialog)
  ON_WM_SIZE()
  ON_REGISTERED_MESSAGE(JW_USER_UPDATEDATA, &CDlgNotesAndEidolon::OnUpdateData)
END_MESSAGE_MAP()

namespace {
constexpr int kPanelId = 1001;
}

CDlgNotesAndEidolon::CDlgNotesAndEidolon(CWnd* parent) : CZetBaseDialog(IDD_NOTES, parent) {}

// The panel is still null if the dialog window was never made, and the delete then does nothing.
CDlgNotesAndEidolon::~CDlgNotesAndEidolon() { delete m_pPanel; }

BOOL CDlgNotesAndEidolon::OnInitDialog() {
  CZetBaseDialog::OnInitDialog();
  m_wndText.Create(WS_CHILD | WS_BORDER | WS_VSCROLL | ES_MULTILINE | ES_AUTOVSCROLL | ES_WANTRETURN, CRect(0, 0, 0, 0),
                   this, IDC_NOTES_TEXT);
  m_wndText.SetFont(GetFont());
  m_pPanel = new CEditEidolon;
  m_pPanel->Create(nullptr, "", WS_CHILD | WS_BORDER | WS_TABSTOP, CRect(0, 0, 0, 0), this, kPanelId);
  m_pPanel->ModifyStyleEx(0, WS_EX_CLIENTEDGE);
  m_pPanel->SetFont(GetFont(), FALSE);
  Layout();
  return TRUE;
}

void CDlgNotesAndEidolon::ShowPage(UINT id, const CString& title) {
  SetWindowText(title);
  // Controls that do not exist yet are skipped, and the ones that do exist are hidden unless their
  // id matches.
  for (UINT other : {static_cast<UINT>(IDC_NOTES_EDIT), static_cast<UINT>(IDC_NOTES_TEXT), static_cast<UINT>(kPanelId)})
    if (CWnd* w = GetDlgItem(static_cast<int>(other))) w->ShowWindow(other == id ? SW_SHOW : SW_HIDE);
  Layout();
}

void CDlgNotesAndEidolon::ShowUsage(const CString& notes, const CString& name) {
  ShowPage(IDC_NOTES_EDIT, name + "指标用法");
  SetDlgItemText(IDC_NOTES_EDIT, notes);
}

void CDlgNotesAndEidolon::ShowWizardText(const CString& text, const CString& name) {
  ShowPage(IDC_NOTES_TEXT, name + "参数精灵");
  SetDlgItemText(IDC_NOTES_TEXT, text);
}

void CDlgNotesAndEidolon::ShowParamEdit(const CString& text, CMapVariabile* params, const CString& name) {
  ShowPage(kPanelId, name + "参数修改");
  if (m_pPanel) m_pPanel->SetText(text, params, 1);
}

void CDlgNotesAndEidolon::ShowParamText(CStringArray* lines, CMapVariabile* params, const CString& name) {
  ShowPage(kPanelId, name + "参数修改");
  m_ayLines.RemoveAll();
  // The panel gets a pointer to the member copy, so the caller's array may go away after the call.
  if (lines) m_ayLines.Append(*lines);
  if (m_pPanel) m_pPanel->SetText(lines ? &m_ayLines : nullptr, params, 1);
}

LRESULT CDlgNotesAndEidolon::OnUpdateData(WPARAM, LPARAM) {
  // A parameter changed: the host draws the formula again.
  if (m_pExpression && formulary::g_hHostWnd && ::IsWindow(formulary::g_hHostWnd))
    ::SendMessage(formulary::g_hHostWnd, JW_USER_UPDATEDATA, 0, reinterpret_cast<LPARAM>(m_pExpression));
  return 0;
}

void CDlgNotesAndEidolon::Clear() {
  if (m_nMode == kModeParamEdit && m_pPanel) m_pPanel->Empty();
  if (m_nMode == kModeUsage) SetDlgItemText(IDC_NOTES_EDIT, "");
  else if (m_nMode == kModeWizardText) SetDlgItemText(IDC_NOTES_TEXT, "");
  // With no expression set, a later OnUpdateData sends nothing to the host.
  m_pExpression = nullptr;
}

// In the parameter mode neither branch runs and the result is an empty string.
CString CDlgNotesAndEidolon::GetText() const {
  CString text;
  if (m_nMode == kModeUsage) GetDlgItemText(IDC_NOTES_EDIT, text);
  else if (m_nMode == kModeWizardText) GetDlgItemText(IDC_NOTES_TEXT, text);
  return text;
}

// The base OnOK is not called, so the dialog is only hidden and can be shown again. The notes have
// to be stored before m_pExpression is cleared. The save at the end runs in every mode, provided
// the manager dialog exists.
void CDlgNotesAndEidolon::OnOK() {
  if (m_nMode == kModeParamEdit && m_pPanel) m_pPanel->Empty();
  if (m_nMode == kModeUsage && m_pExpression) {
    CString notes;
    GetDlgItemText(IDC_NOTES_EDIT, notes);
    m_pExpression->SetNotes(notes);
  }
  ShowWindow(SW_HIDE);
  m_pExpression = nullptr;
  if (CDlgFormulaMan* manager = GetFormulaManDlg()) manager->SaveAllFormulaTrees();
}

void CDlgNotesAndEidolon::OnCancel() {
  if (m_nMode == kModeParamEdit && m_pPanel) m_pPanel->Empty();
  ShowWindow(SW_HIDE);
  m_pExpression = nullptr;
}

void CDlgNotesAndEidolon::OnSize(UINT type, int cx, int cy) {
  CZetBaseDialog::OnSize(type, cx, cy);
  Layout();
}

void CDlgNotesAndEidolon::Layout() {
  CWnd* ok = GetDlgItem(IDOK);
  CWnd* cancel = GetDlgItem(IDCANCEL);
  // A resize can come before the controls are there; there is nothing to place then.
  if (!ok || !cancel) return;
  CRect client, button;
  GetClientRect(&client);
  ok->GetWindowRect(&button);
  const int w = button.Width(), h = button.Height(), gap = 6;
  // With a client area of 400 by 300 and buttons of 75 by 23, top is 271, the cancel button starts
  // at 319, the OK button at 238, and the page covers 6, 6 to 394, 265.
  const int top = client.bottom - gap - h;
  cancel->MoveWindow(client.right - gap - w, top, w, h);
  ok->MoveWindow(client.right - 2 * gap - 2 * w, top, w, h);
  const CRect page(gap, gap, client.right - gap, top - gap);
  for (int id : {IDC_NOTES_EDIT, IDC_NOTES_TEXT})
    if (CWnd* edit = GetDlgItem(id)) edit->MoveWindow(&page);
  if (m_pPanel && m_pPanel->GetSafeHwnd()) m_pPanel->MoveWindow(&page, TRUE);
}
