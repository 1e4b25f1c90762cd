/*
 * Shows a popup list of completions for the formula editor and puts the chosen one into its text.
 * Fill stores the range of the typed word and rebuilds the rows; Choose later uses that range, the
 * marked row and its item data to send the insertion. Keys the list has no use for go back to the
 * editor, and losing the focus hides the list.
 */
#include "editor/OnlineList.h"

#include <evalcore/expression.h>

#include "editor/CompileEditView.h"
#include "editor/DlgFormulaEdit.h"
#include "app/ModuleState.h"

using namespace formulary;

namespace {
constexpr UINT kMsgInsertText = WM_USER + 103;
constexpr DWORD kStyleReplacesWord = 0x2000000 | 0x800000;
}  // namespace

BEGIN_MESSAGE_MAP(COnlineList, CListCtrl)
  ON_WM_CREATE()
  ON_WM_KEYDOWN()
  ON_WM_CHAR()
  ON_WM_LBUTTONDBLCLK()
  ON_WM_KILLFOCUS()
END_MESSAGE_MAP()

BOOL COnlineList::CreateFor(CWnd* owner) {
  // Without WS_VISIBLE the list starts hidden. Sorting is on, so a row's place follows its text,
  // whatever index Fill passes.
  return CreateEx(WS_EX_DLGMODALFRAME, WS_POPUP | WS_BORDER | LVS_REPORT | LVS_SINGLESEL | LVS_SORTASCENDING |
                                           LVS_NOSORTHEADER,
                  CRect(0, 0, 200, 170), owner, 0);
}

int COnlineList::OnCreate(LPCREATESTRUCT lpcs) {
  if (CListCtrl::OnCreate(lpcs) == -1) return -1;
  InsertColumn(0, "请您选择", LVCFMT_CENTER, 10000);
  SetExtendedStyle(LVS_EX_FULLROWSELECT);
  return 0;
}

// The editor is the source view of the edit dialog that owns the list.
CCompileEditView* COnlineList::GetEditor() const {
  if (CDlgFormulaEdit* dialog = g_pFormulaEdit) return reinterpret_cast<CCompileEditView*>(dialog->GetSourceView());
  return dynamic_cast<CCompileEditView*>(GetOwner());
}

// Returns the row count. An empty typed with filter set leaves the list empty and gives 0; with
// filter clear it lists the functions with their descriptions.
int COnlineList::Fill(const CString& typed, BOOL filter, long start, long end) {
  m_lStart = start;
  m_lEnd = end;
  DeleteAllItems();
  CMapVariabile* functions = CExpression::m_pExternFunction;
  if (!typed.IsEmpty()) {
    CString word = typed;
    word.MakeUpper();
    // For "ma.dif" the word becomes "MA.DIF", dot is 2 and name is "MA"; the text behind the dot
    // does not narrow the rows.
    const int dot = word.ReverseFind('.');
    if (dot >= 0) {
      // The output lines of the formula named before the dot.
      const CString name = word.Left(dot);
      CMapVariabile* formulas = CExpression::m_pExternExpression;
      for (INT_PTR i = 0; formulas && i < formulas->GetValueCount(); ++i) {
        CValue* value = formulas->GetValueAt(i);
        CExpression* exp = value ? value->GetExp() : nullptr;
        if (!exp || (exp->GetExpressType() & 0x0F) != 1 || exp->GetName() != name) continue;
        if (CExpression* compiled = value->GetExpByCompile())
          if (CMapVariabile* lines = compiled->GetExpDraw())
            for (INT_PTR k = 0; k < lines->GetValueCount(); ++k)
              if (CValue* line = lines->GetValueAt(k)) InsertItem(GetItemCount(), line->GetName() + "-绘图");
        break;
      }
    } else {
      for (INT_PTR i = 0; functions && i < functions->GetValueCount(); ++i) {
        CValue* value = functions->GetValueAt(i);
        CString found;
        // Only these rows carry a CValue as item data. The pointer is borrowed from the map, which
        // must keep the object while the row is listed.
        if (value && value->Find(word, found, KQ_FIND_NAME))
          InsertItem(LVIF_TEXT | LVIF_PARAM, GetItemCount(), value->GetName(), 0, 0, 0,
                     reinterpret_cast<LPARAM>(value));
      }
    }
  } else if (!filter) {
    for (INT_PTR i = 0; functions && i < functions->GetValueCount(); ++i) {
      auto* fn = dynamic_cast<CFunExpresion*>(functions->GetValueAt(i));
      if (!fn) continue;
      CString text;
      if (fn->GetDescribe().IsEmpty()) text.Format("%s", (LPCTSTR)fn->GetFunName());
      else text.Format("%s-%s", (LPCTSTR)fn->GetFunName(), (LPCTSTR)fn->GetDescribe());
      InsertItem(GetItemCount(), text);
    }
  }
  return GetItemCount();
}

void COnlineList::Choose() {
  CCompileEditView* editor = GetEditor();
  if (!editor || !editor->GetSafeHwnd() || GetItemCount() == 0) return;
  int mark = GetSelectionMark();
  if (mark < 0) {
    mark = 0;
    SetSelectionMark(0);
  }
  CString name = GetItemText(mark, 0);
  name.TrimLeft();
  // "DIF-绘图" is cut to "DIF": what follows the first dash is for display.
  const int dash = name.Find('-');
  if (dash >= 0) name = name.Left(dash);
  auto* value = reinterpret_cast<CValue*>(GetItemData(mark));
  auto* text = new CString(name);
  CCompileEditView::InsertRecord record;
  record.m_nCaret = static_cast<short>(name.GetLength());
  record.m_pText = text;
  // Selecting the stored range first lets the insertion overwrite the typed word. Rows without
  // item data leave the editor's selection as it was.
  if (value && value->IsStyle(kStyleReplacesWord)) editor->GetRichEditCtrl().SetSel(m_lStart, m_lEnd);
  // SendMessage returns only after the handler has run, so the record on the stack and text last
  // long enough.
  editor->SendMessage(kMsgInsertText, 0, reinterpret_cast<LPARAM>(&record));
  delete text;
  ShowWindow(SW_HIDE);
  editor->SetFocus();
}

void COnlineList::OnKeyDown(UINT key, UINT repeat, UINT flags) {
  switch (key) {
    case VK_RETURN:
      Choose();
      return;
    case VK_ESCAPE:
    case VK_LEFT:
    case VK_RIGHT:
      ShowWindow(SW_HIDE);
      return;
    case VK_PRIOR:
    case VK_NEXT:
    case VK_END:
    case VK_HOME:
    case VK_UP:
    case VK_DOWN:
      CListCtrl::OnKeyDown(key, repeat, flags);
      return;
    default:
      // Moving the focus triggers OnKillFocus, so the list is hidden before the key reaches the
      // editor.
      if (CCompileEditView* editor = GetEditor()) {
        editor->SetFocus();
        editor->SendMessage(WM_KEYDOWN, key, MAKELPARAM(repeat, flags));
      }
      return;
  }
}

void COnlineList::OnChar(UINT ch, UINT repeat, UINT flags) {
  if (ch == VK_RETURN || ch == VK_ESCAPE) return;  // their key-down did the work
  // The character was queued for the list before its key-down moved the focus, so it still arrives
  // here and must be passed on.
  if (CCompileEditView* editor = GetEditor()) {
    editor->SetFocus();
    editor->SendMessage(WM_CHAR, ch, MAKELPARAM(repeat, flags));
  }
}

void COnlineList::OnLButtonDblClk(UINT flags, CPoint point) {
  CListCtrl::OnLButtonDblClk(flags, point);
  Choose();
}

void COnlineList::OnKillFocus(CWnd* newWnd) {
  CListCtrl::OnKillFocus(newWnd);
  ShowWindow(SW_HIDE);
}
