/*
 * Lists the functions of a map by kind, shows the notes of the selected one and inserts its call
 * text into the formula editor. Selecting a kind refills the function list, whose rows carry the
 * function pointers as item data; the notes, the insert button and the double click work from
 * those pointers. InsertFunction sends the text to the source view of the parent, which has to be
 * a CDlgFormulaEdit.
 */
#include "dialogs/DlgFunctionMan.h"

#include <evalcore/expression.h>

#include "dialogs/dialogs_res.h"
#include "editor/CompileEditView.h"
#include "editor/DlgFormulaEdit.h"
#include "editor/ScriptEditViewFormula.h"
#include "store/CategoryNames.h"

namespace {
constexpr UINT kMsgListDoubleClick = WM_USER + 101;  // from CBaseListCtrl
constexpr UINT kMsgInsertText = WM_USER + 103;
constexpr DWORD kFunctionStyle = 0x2000000;
}  // namespace

BEGIN_MESSAGE_MAP(CDlgFunctionMan, CZetBaseDialog)
  ON_NOTIFY(LVN_ITEMCHANGED, IDC_FUNCTION_KINDS, &CDlgFunctionMan::OnKindChanged)
  ON_NOTIFY(LVN_ITEMCHANGED, IDC_FUNCTION_LIST, &CDlgFunctionMan::OnFunctionChanged)
  ON_BN_CLICKED(IDC_FUNCTION_INSERT, &CDlgFunctionMan::OnInsert)
  ON_MESSAGE(kMsgListDoubleClick, &CDlgFunctionMan::OnListDoubleClick)
END_MESSAGE_MAP()

CDlgFunctionMan::CDlgFunctionMan(CWnd* parent, CMapVariabile* functions, CMapVariabile* second,
                                 CDlgFunctionMan** slot)
    : CZetBaseDialog(IDD_FUNCTION_MAN, parent), m_pParent(parent), m_pFunctions(functions), m_pSecond(second) {
  // Create runs OnInitDialog before it returns, and that already fills the list from m_pFunctions.
  // The members therefore have to be set in the initialiser list, ahead of this call.
  SetThisParam(slot);
  Create(IDD_FUNCTION_MAN, parent);
}

void CDlgFunctionMan::DoDataExchange(CDataExchange* pDX) {
  CZetBaseDialog::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_FUNCTION_KINDS, m_wndKinds);
  DDX_Control(pDX, IDC_FUNCTION_LIST, m_wndFunctions);
  DDX_Control(pDX, IDC_FUNCTION_NOTES, m_wndNotes);
}

BOOL CDlgFunctionMan::OnInitDialog() {
  CZetBaseDialog::OnInitDialog();
  m_wndKinds.InitListStyle();
  m_wndFunctions.InitListStyle();
  // Kinds are inserted in order, so a row's number is its kind; OnKindChanged relies on this when
  // it passes iItem to FillFunctions.
  for (int kind = 0; kind < 12; ++kind)
    m_wndKinds.InsertItem(LVIF_TEXT | LVIF_IMAGE | LVIF_PARAM, kind, formulary::g_strFunctionKinds[kind] + "函数", 0,
                          0, kind, kind);
  m_wndFunctions.InsertColumn(0, "请选择函数：", LVCFMT_LEFT, 280);
  FillFunctions(0);
  return TRUE;
}

// Kind 0 lists the functions of every kind, 1 to 11 those for which IsFunType agrees. A missing
// map, a higher kind or a list without a window changes nothing.
void CDlgFunctionMan::FillFunctions(int kind) {
  if (!m_pFunctions || kind > 11 || !m_wndFunctions.GetSafeHwnd()) return;
  m_wndFunctions.DeleteAllItems();
  for (INT_PTR i = 0; i < m_pFunctions->GetValueCount(); ++i) {
    auto* fn = dynamic_cast<CFunExpresion*>(m_pFunctions->GetValueAt(i));
    // The operator word is 16 bits: its top bit (a negative word) marks the operators and
    // keywords, which are no functions to insert.
    if (!fn || static_cast<short>(fn->GetOperator()) < 0 || (kind != 0 && !fn->IsFunType(kind))) continue;
    CString line;
    // A described function is shown as name, hyphen and description; one without a description
    // gets the name it has in the map.
    if (!fn->GetDescribe().IsEmpty()) line.Format("%s-%s", (LPCTSTR)fn->GetFunName(), (LPCTSTR)fn->GetDescribe());
    else line = m_pFunctions->GetObjectName(fn);
    // The row keeps a plain pointer to the function, so the map's functions have to outlive the
    // rows.
    m_wndFunctions.InsertItem(LVIF_TEXT | LVIF_IMAGE | LVIF_PARAM, m_wndFunctions.GetItemCount(), line, 0, 0, kind,
                              reinterpret_cast<LPARAM>(fn));
  }
}

void CDlgFunctionMan::OnKindChanged(NMHDR* nmhdr, LRESULT* result) {
  const auto* lv = reinterpret_cast<const NMLISTVIEW*>(nmhdr);
  *result = 0;
  // The list also reports focus changes and deselection. Acting just on the step from unselected
  // to selected refills once per choice.
  if (lv->iItem >= 0 && (lv->uNewState & LVIS_SELECTED) && !(lv->uOldState & LVIS_SELECTED)) FillFunctions(lv->iItem);
}

void CDlgFunctionMan::OnFunctionChanged(NMHDR* nmhdr, LRESULT* result) {
  const auto* lv = reinterpret_cast<const NMLISTVIEW*>(nmhdr);
  *result = 0;
  // Deselection is ignored, so the last notes stay visible while another kind is being listed.
  if (lv->iItem < 0 || !(lv->uNewState & LVIS_SELECTED)) return;
  auto* value = reinterpret_cast<CValue*>(m_wndFunctions.GetItemData(lv->iItem));
  if (value && value->IsStyle(kFunctionStyle)) m_wndNotes.SetWindowText(value->GetNotes());
}

void CDlgFunctionMan::OnInsert() {
  const int sel = m_wndFunctions.GetNextItem(-1, LVNI_SELECTED);
  if (sel >= 0) InsertFunction(reinterpret_cast<CValue*>(m_wndFunctions.GetItemData(sel)));
}

LRESULT CDlgFunctionMan::OnListDoubleClick(WPARAM, LPARAM lParam) {
  return InsertFunction(reinterpret_cast<CValue*>(lParam));
}

// Both the button and the double click end here. A null or non-function value, or a parent other
// than the formula editor, is ignored, and the result is 0 in every case.
LRESULT CDlgFunctionMan::InsertFunction(CValue* value) {
  auto* fn = dynamic_cast<CFunExpresion*>(value);
  if (!m_pParent || !fn || !fn->IsStyle(kFunctionStyle)) return 0;
  auto* dialog = dynamic_cast<CDlgFormulaEdit*>(m_pParent);
  CWnd* editor = dialog ? static_cast<CWnd*>(dialog->GetSourceView()) : nullptr;
  if (!editor || !editor->GetSafeHwnd()) return 0;
  // GetFunDefMode returns the text to insert and sets the caret position that goes with it.
  int caret = 0;
  auto* text = new CString(fn->GetFunDefMode(&caret));
  CCompileEditView::InsertRecord record;
  record.m_nCaret = static_cast<short>(caret);
  record.m_pText = text;
  // SendMessage waits for the view to finish, so the record can live on the stack and the text can
  // be deleted right after.
  editor->SendMessage(kMsgInsertText, 0, reinterpret_cast<LPARAM>(&record));
  delete text;
  return 0;
}

// A right press in the notes with nothing selected selects all of them.
BOOL CDlgFunctionMan::PreTranslateMessage(MSG* msg) {
  // The selection is made before the base class passes the press on, so the edit control handles
  // it with the text already selected.
  if (msg->message == WM_RBUTTONDOWN && msg->hwnd == m_wndNotes.GetSafeHwnd()) OnNotesRButtonDown();
  return CZetBaseDialog::PreTranslateMessage(msg);
}

void CDlgFunctionMan::OnNotesRButtonDown() {
  int a = 0, b = 0;
  m_wndNotes.GetSel(a, b);
  // Equal ends mean an empty selection; a part the user has marked is left as it is.
  if (a == b) {
    m_wndNotes.SetSel(0, -1);
    m_wndNotes.SendMessage(EM_SCROLLCARET);
  }
}
