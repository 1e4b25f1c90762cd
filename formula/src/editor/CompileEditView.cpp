// The formula source view's editing behaviour: creation, keys, the context menu, operator
// and text insertion, compile results and the removal of a formula from the store.
#include "editor/CompileEditView.h"

#include <GlobalData.h>
#include <KqDataTip.h>
#include <afxcmn.h>
#include <evalcore/expression.h>

#include "app/ModuleState.h"
#include "dialogs/DlgEstopPeriod.h"
#include "dialogs/InputPassPwD.h"
#include "dialogs/dialogs_res.h"
#include "editor/DlgFormulaEdit.h"
#include "editor/OnlineList.h"
#include "editor/ParamGridCtrl.h"
#include "editor/RichEditDocEx.h"
#include "editor/ScriptEditViewFormula.h"
#include "editor/editor_res.h"
#include "tree/TreeGroup.h"

using namespace formulary;

namespace {
constexpr UINT kMsgCompileResult = WM_USER + 101;
constexpr UINT kMsgInsertText = WM_USER + 103;
constexpr UINT kMsgShowInEditor = WM_USER + 104;
constexpr UINT kMsgRemoveFormula = WM_USER + 105;
constexpr WPARAM kInsertBody = 0x800000;
constexpr UINT kCmdTestCompile = 1006;
constexpr UINT kCmdEstopPeriod = 1007;
constexpr UINT kCmdChoiceList = 32774;
constexpr UINT kFirstOperator = 1124, kLastOperator = 1224;
// Indexed by command id minus kFirstOperator: 1124 is the plus sign, 1133 is := and 1135 is ^. The
// command range runs on to 1224, beyond the end of this table, so OnOperator has to check the
// index.
const char* const kOperators[] = {"+", "-", "*", "/", "(", ")", "=", "!", ".", ":=", ":", "^"};
}  // namespace

// A pointer with all bits set, which differs from null and from any real expression. It may only
// be compared, never followed.
CExpression* const CCompileEditView::kEmptySource = reinterpret_cast<CExpression*>(~uintptr_t{0});

BEGIN_MESSAGE_MAP(CCompileEditView, CRichEditView)
  ON_WM_CREATE()
  ON_WM_KEYDOWN()
  ON_WM_CHAR()
  ON_WM_LBUTTONDOWN()
  ON_WM_RBUTTONDOWN()
  ON_WM_RBUTTONUP()
  ON_WM_RBUTTONDBLCLK()
  ON_WM_MOUSEMOVE()
  ON_WM_SETCURSOR()
  ON_COMMAND(ID_EDIT_COPY, &CCompileEditView::OnCopy)
  ON_COMMAND(kCmdTestCompile, &CCompileEditView::OnTestCompile)
  ON_COMMAND(kCmdEstopPeriod, &CCompileEditView::OnEstopPeriod)
  ON_COMMAND_RANGE(kFirstOperator, kLastOperator, &CCompileEditView::OnOperator)
  ON_COMMAND(kCmdChoiceList, &CCompileEditView::OnChoiceListCommand)
  ON_COMMAND(1004, &CCompileEditView::OnNoAction)
  ON_COMMAND(1005, &CCompileEditView::OnNoAction)
  ON_COMMAND(1008, &CCompileEditView::OnNoAction)
  ON_COMMAND(1037, &CCompileEditView::OnNoAction)
  ON_COMMAND(1038, &CCompileEditView::OnNoAction)
  ON_COMMAND(1058, &CCompileEditView::OnNoAction)
  ON_COMMAND(1059, &CCompileEditView::OnNoAction)
  ON_COMMAND(32794, &CCompileEditView::OnNoAction)
  ON_MESSAGE(kMsgCompileResult, &CCompileEditView::OnCompileResult)
  ON_MESSAGE(kMsgInsertText, &CCompileEditView::OnInsertText)
  ON_MESSAGE(kMsgShowInEditor, &CCompileEditView::OnShowInEditor)
  ON_MESSAGE(kMsgRemoveFormula, &CCompileEditView::OnRemoveFormula)
END_MESSAGE_MAP()

CCompileEditView::CCompileEditView() = default;

CCompileEditView::~CCompileEditView() {
  if (g_hFormulaSourceView && g_hFormulaSourceView == m_hWnd) g_hFormulaSourceView = nullptr;
  // The view goes with its window (a child of the dialog): the dialog forgets it.
  if (g_pFormulaEdit && static_cast<CCompileEditView*>(g_pFormulaEdit->m_pSourceView) == this)
    g_pFormulaEdit->m_pSourceView = nullptr;
  // The CView destructor calls RemoveView on a document that is not null, and this one is deleted
  // on the next line.
  m_pDocument = nullptr;  // our own document, not one that lists the view
  delete m_pDocEx;
  if (m_pContextMenu) {
    m_pContextMenu->DestroyMenu();
    delete m_pContextMenu;
  }
  if (m_pEstopPeriod) {
    if (m_pEstopPeriod->GetSafeHwnd()) m_pEstopPeriod->DestroyWindow();
    delete m_pEstopPeriod;
  }
  if (m_pChoiceList) {
    if (m_pChoiceList->GetSafeHwnd()) m_pChoiceList->DestroyWindow();
    delete m_pChoiceList;
  }
}

LRESULT CCompileEditView::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  // Makes the library's module state current for the length of each message, so that handlers find
  // the library's own resources; the former state comes back on return.
  AFX_MANAGE_STATE(formulary::LibraryModuleState());
  return CRichEditView::WindowProc(message, wParam, lParam);
}

BOOL CCompileEditView::Create(LPCTSTR className, LPCTSTR windowName, DWORD style, const RECT& rect, CWnd* parent,
                              UINT id, CCreateContext* context) {
  // The caller's style is added to, not replaced. ES_WANTRETURN lets Enter start a new line in a
  // dialog where it would otherwise press the default button.
  style |= WS_BORDER | WS_VSCROLL | WS_HSCROLL | ES_MULTILINE | ES_AUTOVSCROLL | ES_AUTOHSCROLL | ES_WANTRETURN;
  return CRichEditView::Create(className, windowName, style, rect, parent, id, context);
}

int CCompileEditView::OnCreate(LPCREATESTRUCT lpcs) {
  if (CRichEditView::OnCreate(lpcs) == -1) return -1;
  // The view makes its own document and owns it through m_pDocEx, while m_pDocument is the pointer
  // the base class works with.
  m_pDocEx = new CRichEditDocEx(this);
  m_pDocument = m_pDocEx;
  CRichEditCtrl& edit = GetRichEditCtrl();
  PARAFORMAT pf{};
  pf.cbSize = sizeof pf;
  pf.dwMask = PFM_TABSTOPS;
  pf.cTabCount = MAX_TAB_STOPS;
  // Tab stops are in twips, 1440 to the inch, so they fall at 288, 576, 864 and so on, a fifth of
  // an inch apart.
  for (int i = 0; i < MAX_TAB_STOPS; ++i) pf.rgxTabs[i] = (i + 1) * 1440 / 5;
  edit.SetParaFormat(pf);
  CHARFORMAT cf{};
  cf.cbSize = sizeof cf;
  // The text is marked protected here and ENM_PROTECTED is switched on below; together they make
  // the control send EN_PROTECTED before such text is changed.
  cf.dwMask = CFM_BOLD | CFM_PROTECTED | CFM_CHARSET | CFM_FACE;
  cf.dwEffects = CFE_BOLD | CFE_PROTECTED;
  cf.bCharSet = 134;
  lstrcpynA(cf.szFaceName, "宋体", LF_FACESIZE);
  edit.SetSelectionCharFormat(cf);
  edit.SetDefaultCharFormat(cf);
  edit.SetWordCharFormat(cf);
  edit.SetEventMask(ENM_CHANGE | ENM_SELCHANGE | ENM_PROTECTED);
  edit.SetBackgroundColor(FALSE, globalData.m_ctrlColors[1].clrBk);
  return 0;
}

// ---- keys and mouse --------------------------------------------------------------------------

void CCompileEditView::OnKeyDown(UINT key, UINT repeat, UINT flags) {
  switch (key) {
    case VK_PRIOR:
    case VK_NEXT:
    case VK_END:
    case VK_HOME:
    case VK_UP:
    case VK_DOWN:
      // While the choice list is shown these keys belong to it. It gets the focus and the key
      // itself, so the first press already counts, and the return keeps the caret in the text from
      // moving.
      if (IsChoiceListVisible()) {
        m_pChoiceList->SetFocus();
        // Repeat count and flags are the low and high words of the original lParam and are put
        // together again here.
        m_pChoiceList->SendMessage(WM_KEYDOWN, key, MAKELPARAM(repeat, flags));
        return;
      }
      break;
    case VK_F2:
    case VK_F3:
    case VK_F5:
      return;  // swallowed
    case VK_F7:
      // The key still goes on to the base class after the compile, unlike F2, F3 and F5.
      OnTestCompile();
      break;
    default:
      break;
  }
  CRichEditView::OnKeyDown(key, repeat, flags);
}

void CCompileEditView::OnChar(UINT ch, UINT repeat, UINT flags) {
  if (CDlgFormulaEdit* dialog = g_pFormulaEdit) dialog->SelectResultTab(0);
  // Backspace, Enter and Escape do not count as typing while the choice list is hidden. With the
  // list shown they set m_bTyped like any other character.
  if (!((ch == VK_BACK || ch == VK_RETURN || ch == VK_ESCAPE) && !IsChoiceListVisible())) m_bTyped = TRUE;
  CRichEditView::OnChar(ch, repeat, flags);
}

COnlineList* CCompileEditView::GetChoiceList() {
  if (!m_pChoiceList) {
    auto* list = new COnlineList;
    // The member is set only once the window exists, so after a failure the next call tries again
    // from the start.
    if (!list->CreateFor(this)) {
      delete list;
      return nullptr;
    }
    m_pChoiceList = list;
  }
  return m_pChoiceList;
}

BOOL CCompileEditView::IsChoiceListVisible() const {
  return m_pChoiceList && m_pChoiceList->GetSafeHwnd() && m_pChoiceList->IsWindowVisible();
}

CPoint CCompileEditView::GetCaretPoint() const {
  long a = 0, b = 0;
  GetRichEditCtrl().GetSel(a, b);
  // The position is that of the selection's end, in client coordinates; with nothing selected this
  // is the caret.
  return GetRichEditCtrl().GetCharPos(b);
}

void CCompileEditView::HideChoiceList() {
  if (IsChoiceListVisible()) m_pChoiceList->ShowWindow(SW_HIDE);
}

void CCompileEditView::ShowChoiceListAt(CPoint point, int showCommand, CString word, BOOL filter, long start,
                                        long end) {
  COnlineList* list = GetChoiceList();
  if (!list) return;
  // Without filter the start and end passed in are ignored: GetTipText looks up the word at the
  // point and its range, and both stay 0 if it leaves them alone. With filter the caller's word
  // and range are used as they are.
  if (!filter) {
    long ws = 0, we = 0;
    GetTipText(word, 2, point.x, point.y, ws, we);
    start = ws;
    end = we;
  }
  // The number of entries decides: with at least one the list is moved and shown, with none a
  // visible list is hidden.
  if (list->Fill(word, filter, start, end) > 0) {
    CRect rc;
    list->GetWindowRect(&rc);
    CPoint screen = point;
    ClientToScreen(&screen);
    // SWP_NOSIZE makes the two zeros meaningless, and SWP_NOACTIVATE leaves the focus in the
    // editor so that typing can go on.
    list->SetWindowPos(nullptr, screen.x, screen.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    if (!list->IsWindowVisible()) list->ShowWindow(showCommand);
  } else if (list->IsWindowVisible()) {
    list->ShowWindow(SW_HIDE);
  }
}

void CCompileEditView::OnLButtonDown(UINT flags, CPoint point) {
  HideChoiceList();
  // Ends the arrow cursor that the context menu switched on.
  m_bArrowCursor = FALSE;
  CRichEditView::OnLButtonDown(flags, point);
}

void CCompileEditView::OnRButtonDown(UINT flags, CPoint point) {
  HideChoiceList();
  // The menu is loaded at the first right click and kept until the destructor. If loading fails
  // the member stays null and the next click tries again.
  if (!m_pContextMenu) {
    auto* menu = new CMenu;
    if (menu->LoadMenu(IDR_EDIT_MENU)) m_pContextMenu = menu;
    else delete menu;
  }
  if (m_pContextMenu)
    if (CMenu* popup = m_pContextMenu->GetSubMenu(0)) {
      long a = 0, b = 0;
      GetRichEditCtrl().GetSel(a, b);
      // Cut and copy need a selection; equal ends mean there is none.
      const UINT state = a == b ? MF_GRAYED : MF_ENABLED;
      popup->EnableMenuItem(ID_EDIT_CUT, MF_BYCOMMAND | state);
      popup->EnableMenuItem(ID_EDIT_COPY, MF_BYCOMMAND | state);
      // OnSetCursor reads this flag, so the arrow stays until the next left click.
      m_bArrowCursor = TRUE;
      CPoint screen = point;
      ClientToScreen(&screen);
      popup->TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON, screen.x, screen.y, this);
    }
  CRichEditView::OnRButtonDown(flags, point);
}

void CCompileEditView::OnRButtonUp(UINT flags, CPoint point) {
  HideChoiceList();
  CRichEditView::OnRButtonUp(flags, point);
}

void CCompileEditView::OnRButtonDblClk(UINT flags, CPoint point) {
  HideChoiceList();
  CRichEditView::OnRButtonDblClk(flags, point);
}

// The description of the word under the pointer, while no button or modifier is down.
void CCompileEditView::OnMouseMove(UINT flags, CPoint point) {
  CRichEditView::OnMouseMove(flags, point);
  if (flags & (MK_LBUTTON | MK_RBUTTON | MK_MBUTTON | MK_SHIFT | MK_CONTROL)) return;
  CString word;
  long start = 0, end = 0;
  const CString text = GetTipText(word, 0, point.x, point.y, start, end);
  if (text.IsEmpty()) return;
  // The tip window is fetched at the first word that has a text and its pointer kept; the
  // destructor does not delete it.
  if (!m_pTip) m_pTip = ZetGetTipWnd();
  if (m_pTip) m_pTip->Set(point, word, text, 30, 5, nullptr, 0);
}

void CCompileEditView::HideTip() {
  if (m_pTip && m_pTip->GetSafeHwnd()) m_pTip->Hide();
}

BOOL CCompileEditView::OnSetCursor(CWnd*, UINT, UINT) {
  ::SetCursor(::LoadCursor(nullptr, m_bArrowCursor ? IDC_ARROW : IDC_IBEAM));
  // TRUE ends the cursor handling, so neither a parent nor the control puts its own cursor back.
  return TRUE;
}

// ---- commands ---------------------------------------------------------------------------------

void CCompileEditView::OnCopy() { SendMessage(WM_COPY); }

void CCompileEditView::OnTestCompile() {
  if (CDlgFormulaEdit* dialog = g_pFormulaEdit) dialog->TestCompile();
}

void CCompileEditView::OnEstopPeriod() {
  if (!m_pEstopPeriod) {
    m_pEstopPeriod = new CDlgEstopPeriod(this);
    // A failed creation leaves the pointer null, so the command can be tried again later.
    if (!m_pEstopPeriod->Create(IDD_ESTOP_PERIOD, this)) {
      delete m_pEstopPeriod;
      m_pEstopPeriod = nullptr;
      return;
    }
  }
  // The dialog is kept between uses, so it is reset each time before it is shown.
  m_pEstopPeriod->Reset();
  m_pEstopPeriod->ShowWindow(SW_SHOW);
}

void CCompileEditView::OnOperator(UINT id) {
  const UINT i = id - kFirstOperator;
  CString text;
  // An id past the table gives an empty operator and inserts just the two blanks. For 1133 the
  // inserted text is := with a blank on each side.
  text.Format(" %s ", i < std::size(kOperators) ? kOperators[i] : "");
  GetRichEditCtrl().ReplaceSel(text, TRUE);
  // Puts the focus back into the text, so that typing goes on behind the operator.
  SetFocus();
}

// Ctrl+Space: the word at the caret decides; without one every function is listed.
void CCompileEditView::OnChoiceListCommand() { ShowChoiceListAt(GetCaretPoint(), SW_SHOW, CString(), FALSE, 0, 0); }

// ---- messages ---------------------------------------------------------------------------------

LRESULT CCompileEditView::OnCompileResult(WPARAM wParam, LPARAM lParam) {
  CDlgFormulaEdit* dialog = g_pFormulaEdit;
  if (!dialog || !dialog->GetSafeHwnd()) return 0;
  // A null lParam reports success; otherwise it points to one error. The headline is written only
  // while GetErrorCount is 0 and both positions are non-negative, but the error is passed on to
  // the error window in either case.
  if (lParam) {
    const auto* error = reinterpret_cast<const nodErrorInfo*>(lParam);
    if (GetErrorCount() == 0 && error->m_nBegin >= 0 && error->m_nEnd >= 0)
      dialog->SetDlgItemText(IDC_EDIT_RESULT, "公式有几个错误!");
    if (CWnd* errors = dialog->GetErrorWindow()) errors->SendMessage(kMsgCompileResult, wParam, lParam);
  } else {
    dialog->SetDlgItemText(IDC_EDIT_RESULT, "公式编译（测试）通过!");
  }
  return 0;
}

LRESULT CCompileEditView::OnInsertText(WPARAM wParam, LPARAM lParam) {
  auto* record = reinterpret_cast<InsertRecord*>(lParam);
  if (!record) return 0;
  CRichEditCtrl& edit = GetRichEditCtrl();
  // wParam decides what m_pText points to: a CExpression with kInsertBody, a CString otherwise. A
  // sender that mixes them up has its pointer read as the wrong type.
  if (wParam == kInsertBody) {
    auto* exp = static_cast<CExpression*>(record->m_pText);
    // Cleared in the sender's own record, which therefore holds null after the call.
    record->m_pText = nullptr;
    if (exp) {
      CString body;
      body.Format("\n\n{ 插入%s公式体开始 }\n\n %s \n\n{ 插入%s公式体结束 }\n", (LPCTSTR)exp->GetName(),
                  (LPCTSTR)exp->GetSource(), (LPCTSTR)exp->GetName());
      const long end = GetCharCount();
      // The body goes to the end of the text wherever the caret is, and its parameters go into the
      // grid afterwards.
      edit.SetSel(end, end);
      edit.ReplaceSel(body, TRUE);
      if (CDlgFormulaEdit* dialog = g_pFormulaEdit)
        if (dialog->m_pParamGrid) dialog->m_pParamGrid->FillParams(exp->GetParamVar(), TRUE);
    }
  } else {
    long a = 0, b = 0;
    edit.GetSel(a, b);
    if (const auto* text = static_cast<const CString*>(record->m_pText)) edit.ReplaceSel(*text, FALSE);
    // The caret offset counts from the start of the replaced selection: with the selection
    // starting at 10, the text MA(,) and an offset of 3, the caret lands at 13, just behind the
    // bracket.
    const long caret = a + record->m_nCaret;
    edit.SetSel(caret, caret);
  }
  SetFocus();
  return 0;
}

// Returns 2 when the password prompt is left without a valid entry and 0 in all other cases, so 0
// does not tell whether a formula was removed. Only wParam 1 removes it; other values run the same
// checks and the prompt but change nothing.
LRESULT CCompileEditView::OnRemoveFormula(WPARAM wParam, LPARAM lParam) {
  const auto* record = reinterpret_cast<const RemoveRecord*>(lParam);
  auto* node = record ? static_cast<CTreeGroup*>(record->m_pNode) : nullptr;
  if (!node || (node->m_cType & CTreeGroup::kIdentifier) || node->m_cType != CTreeGroup::kFormula) return 0;
  CExpression* exp = node->GetExp();
  if (!exp || !m_pExpressionMap) return 0;
  CString name;
  name.Format("%s", (LPCTSTR)exp->GetName());
  const int type = exp->GetExpressType();
  CValue* value = nullptr;
  // The formula has to be in the map under both its name and its type; otherwise the password is
  // not even asked for.
  if (!m_pExpressionMap->Lookup(name, type, value) || !value) return 0;
  if (!exp->GetPWD().IsEmpty()) {
    CInputPassPwD prompt(this, "请输入公式密码", name, CInputPassPwD::kModePassword);
    prompt.m_pExpression = exp;
    if (prompt.DoModal() != IDOK) return 2;
  }
  if (wParam == 1) {
    // The entry leaves the map before its value is deleted, so the map never holds a dangling
    // pointer.
    m_pExpressionMap->RemoveKey(name, type);
    delete value;
  }
  return 0;
}

// ---- text --------------------------------------------------------------------------------------

CString CCompileEditView::GetSourceText() const {
  CString text;
  GetWindowText(text);
  return text;
}

void CCompileEditView::ReplaceAllText(const CString& text, BOOL undoable) {
  CRichEditCtrl& edit = GetRichEditCtrl();
  // From 0 to -1 selects the whole text.
  edit.SetSel(0, -1);
  edit.ReplaceSel(text, undoable);
}

void CCompileEditView::BuildKeywordList() {
  if (!m_pFunctionMap) return;
  CString list;
  for (POSITION pos = m_pFunctionMap->GetStartPosition(); pos;) {
    CString key;
    CValue* value = nullptr;
    m_pFunctionMap->GetNextAssoc(pos, key, value);
    auto* fn = dynamic_cast<CFunExpresion*>(value);
    // The cast gives null for an empty value and for one that is no function; both are left out,
    // as are functions of type 0.
    if (!fn || fn->GetFunType() == 0) continue;
    CString one;
    // Each name gets a blank on both sides, so neighbours in the list are two blanks apart.
    one.Format(" %s ", (LPCTSTR)key);
    list += one;
  }
  // SetKeywords appends, so building the list twice without ClearKeywords between puts every name
  // in twice.
  SetKeywords(list);
}

// ---- the virtual slots ----------------------------------------------------------------------

void CCompileEditView::SetKeywords(const CString& text) {
  m_strKeywords += text;
  // The second copy is made again from the whole list, not just the new part. With case
  // sensitivity on it equals the first.
  m_strKeywordsLower = m_strKeywords;
  if (!m_bCaseSensitive) m_strKeywordsLower.MakeLower();
}

void CCompileEditView::SetConstants(const CString& text) {
  m_strConstants += text;
  m_strConstantsLower = m_strConstants;
  if (!m_bCaseSensitive) m_strConstantsLower.MakeLower();
}

void CCompileEditView::ClearKeywords() {
  m_strKeywords.Empty();
  m_strKeywordsLower.Empty();
}

void CCompileEditView::ClearConstants() {
  m_strConstants.Empty();
  m_strConstantsLower.Empty();
}

// Leaves word, start and end as the caller set them and never returns an empty text, so
// OnMouseMove shows a tip wherever this version answers.
CString CCompileEditView::GetTipText(CString&, int, int, int, long&, long&) { return "没有帮助!"; }

CString CCompileEditView::GetDescription(const CString& name) {
  CString upper = name;
  // The lookup uses the upper-case form, so ma finds an entry stored as MA. A missing name or a
  // value that is no function gives an empty string.
  upper.MakeUpper();
  CValue* value = nullptr;
  if (!m_pFunctionMap || !m_pFunctionMap->Lookup(upper, value) || !value) return CString();
  CString text;
  if (auto* fn = dynamic_cast<CFunExpresion*>(value)) text.Format("%s", (LPCTSTR)fn->GetDescribe());
  return text;
}

namespace {
// ASCII letters and digits, and double-byte characters that are part of a word.
int IdentifierCharLength(const CString& text, int i) {
  // Without the cast a byte from 0x80 up could be negative, which isalnum does not allow.
  const auto c = static_cast<unsigned char>(text[i]);
  if (c < 0x80) return std::isalnum(c) ? 1 : 0;
  return IsChinese(text, i) == 1 ? 2 : 0;
}
}  // namespace

CString CCompileEditView::GetIdentifierPart(const CString& text, BOOL fromRight) {
  if (fromRight) {
    // The run that ends at the text's end: walk forward, restarting after each break.
    int start = 0;
    // Walking backward could not tell the second byte of a double-byte character from a plain one.
    // For A+MA the plus sign moves start to 2 and the result is MA.
    for (int i = 0; i < text.GetLength();) {
      const int n = IdentifierCharLength(text, i);
      if (n == 0) {
        // A double-byte character that is not part of a word is passed over as a whole, so the
        // walk never lands in its middle.
        i += IsChinese(text, i) ? 2 : 1;
        start = i;
      } else {
        i += n;
      }
    }
    return text.Mid(start);
  }
  int i = 0;
  while (i < text.GetLength()) {
    int n = IdentifierCharLength(text, i);
    // A dot continues the word only in this direction: a.b+1 gives a.b here, while the run ending
    // a.b from the right is just b.
    if (n == 0 && text[i] == '.') n = 1;
    if (n == 0) break;
    i += n;
  }
  return text.Left(i);
}

CString CCompileEditView::GetWordAt(const CString& line, int& offset, int length) {
  // offset is a byte position in line; when it lies beyond length it is left unchanged.
  if (line.IsEmpty() || offset > length) return CString();
  const CString left = GetIdentifierPart(line.Left(offset), TRUE);
  const CString right = GetIdentifierPart(line.Mid(offset), FALSE);
  // offset moves back to the start of the word. In A+MACD with offset 4 the parts are MA and CD,
  // the word is MACD and offset becomes 2.
  offset -= left.GetLength();
  return left + right;
}

void CCompileEditView::ShowChoiceList(long start, long end, const CString& word, BOOL filter) {
  CPoint point = GetCaretPoint();
  CClientDC dc(this);
  CFont* old = dc.SelectObject(GetFont());
  // Moves the list down by the height of one line in the view's font, so that it does not cover
  // the word being typed.
  point.y += dc.GetTextExtent("A").cy;
  // The old font has to be back in the device context before dc is destroyed.
  dc.SelectObject(old);
  ShowChoiceListAt(point, SW_SHOW, word, filter, start, end);
}

CString CCompileEditView::GetCaretWord(const CString&, long&, long&, int, int) { return CString(); }
