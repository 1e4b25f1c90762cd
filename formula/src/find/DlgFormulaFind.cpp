// The find dialog. The search thread works on copies of the formulas made on the UI thread
// when a search starts, and hands its rows back by message; a row keeps its formula's name
// and type, and activation finds the formula again, so nothing of a search outlives a change
// of the store. Closing stops the thread and waits for it before the window goes.
#include "find/DlgFormulaFind.h"

#include <SysbenchMessages.h>
#include <evalcore/expression.h>

#include "app/ModuleState.h"
#include "find/formula_find_res.h"
#include "store/CategoryNames.h"

using namespace formulary;

namespace {
struct RangeBox {
  UINT id;
  WORD flag;
};
constexpr RangeBox kRanges[] = {{IDC_FIND_NAME, KQ_FIND_NAME},       {IDC_FIND_DESCRIBE, KQ_FIND_DESCRIBE},
                                {IDC_FIND_NOTES, KQ_FIND_NOTES},     {IDC_FIND_EIDOLON, KQ_FIND_EIDOLON},
                                {IDC_FIND_TEXT, KQ_FIND_SOURCE}};
// Used by RangeFlags for the "all" box without looking at kRanges, so a range with a new bit must
// be added here too.
constexpr WORD kAllRanges = 0x3E00;

// Looks at the low four bits only and expects exactly one of them set: 0x12 gives the text of 2,
// while 3 gives an empty text.
const char* CategoryText(int type) {
  switch (type & 0x0F) {
    case 1: return "技术指标";
    case 2: return "条件筛选";
    case 4: return "交易系统";
    case 8: return "五彩Ｋ线";
    default: return "";
  }
}
}  // namespace

// One formula as the search thread sees it: a value of its own over a copied formula.
struct CDlgFormulaFind::Copy {
  // Shown in the status line during the search; it is taken on the UI thread so that the search
  // thread need not touch the store.
  CString wholeName;
  std::unique_ptr<CExpValue> value;
};

CDlgFormulaFind::CDlgFormulaFind(int typeMask, CWnd* target)
    : CZetBaseDialog(IDD_FORMULA_FIND, target), m_nTypeMask(typeMask), m_pTarget(target) {
  // Manual-reset and set from the start, which means that no thread is running. Search resets it
  // and Run sets it as its very last act.
  m_hExited = ::CreateEventA(nullptr, TRUE, TRUE, nullptr);
  Create(IDD_FORMULA_FIND, target);
  ShowWindow(SW_SHOW);
}

// The thread must be joined before the event it sets is closed, and destroying a std::thread that
// is still joinable would end the program.
CDlgFormulaFind::~CDlgFormulaFind() {
  WaitForThread();
  if (m_hExited) ::CloseHandle(m_hExited);
}

CDlgFormulaFind* formulary::NewFormulaFindDlg(int typeMask, CWnd* target) {
  if (!target) target = CWnd::FromHandle(g_hHostWnd);
  auto* dlg = new CDlgFormulaFind(typeMask, target);
  // A constructor cannot return a failure, so a missing window is the sign of one; the caller then
  // gets null.
  if (!dlg->GetSafeHwnd()) {
    delete dlg;
    return nullptr;
  }
  return dlg;
}

void CDlgFormulaFind::DoDataExchange(CDataExchange* dx) {
  CZetBaseDialog::DoDataExchange(dx);
  DDX_Control(dx, IDC_FIND_ANIMATE, m_animate);
  DDX_Control(dx, IDC_FIND_KEY, m_comboKey);
  DDX_Control(dx, IDC_FIND_RESULT, m_listResult);
  DDX_Check(dx, IDC_FIND_DESCRIBE, m_bDescribe);
  DDX_Check(dx, IDC_FIND_EIDOLON, m_bEidolon);
  DDX_Check(dx, IDC_FIND_NAME, m_bName);
  DDX_Check(dx, IDC_FIND_TEXT, m_bText);
  DDX_Check(dx, IDC_FIND_NOTES, m_bNotes);
  DDX_Check(dx, IDC_FIND_ALL, m_bAll);
}

BOOL CDlgFormulaFind::OnInitDialog() {
  CZetBaseDialog::OnInitDialog();
  // The control members must be attached before they are used below; this does it if the base's
  // OnInitDialog has not.
  if (!m_comboKey.GetSafeHwnd()) UpdateData(FALSE);
  CenterWindow(m_pTarget);
  m_animate.Open(IDR_FIND_AVI);  // shows its first frame; plays only while a search runs
  m_comboKey.SetEditSel(-1, 0);
  m_listResult.ModifyStyle(0, LVS_REPORT | LVS_SINGLESEL);
  // Rows are activated by two clicks, not one; the activation reaches WindowProc as
  // LVN_ITEMACTIVATE.
  m_listResult.SetExtendedStyle((m_listResult.GetExtendedStyle() & ~LVS_EX_ONECLICKACTIVATE) | LVS_EX_FULLROWSELECT |
                                LVS_EX_GRIDLINES | LVS_EX_UNDERLINEHOT | LVS_EX_TWOCLICKACTIVATE);
  const struct {
    const char* title;
    int width;
  } columns[] = {{"序", 25}, {"名称", 65}, {"描述", 130}, {"位置", 60}};
  for (int i = 0; i < 4; ++i) m_listResult.InsertColumn(i, columns[i].title, LVCFMT_CENTER, columns[i].width);
  SetDlgItemText(IDC_FIND_STATUS, "０个对象");
  GetDlgItem(IDC_FIND_SEARCH)->EnableWindow(TRUE);
  GetDlgItem(IDC_FIND_STOP)->EnableWindow(FALSE);
  m_bAll = TRUE;
  UpdateData(FALSE);
  m_comboKey.SetFocus();
  // FALSE keeps the focus set here; with TRUE the dialog manager would move it to its default
  // control.
  return FALSE;
}

// Reads the boxes themselves and joins their flags; 0 means that none is checked, which Search
// refuses.
WORD CDlgFormulaFind::RangeFlags() {
  WORD flags = IsDlgButtonChecked(IDC_FIND_ALL) ? kAllRanges : 0;
  for (const RangeBox& r : kRanges)
    if (IsDlgButtonChecked(static_cast<int>(r.id))) flags |= r.flag;
  return flags;
}

void CDlgFormulaFind::Search() {
  if (m_bThreadRunning) return;
  // The last search's thread has said it is done but may not have left yet; joining it
  // clears the flag, so the flag is set only after.
  WaitForThread();
  m_bSearching = TRUE;
  CString key;
  m_comboKey.GetWindowText(key);
  if (key.IsEmpty()) {
    MessageBox("请输入要查找的关键字，谢谢！", "提示", MB_ICONINFORMATION);
    return;
  }
  UpdateData(TRUE);
  m_wFindFlags = RangeFlags();
  if (!m_wFindFlags) {
    MessageBox("请选择搜索范围，谢谢！", "提示", MB_ICONINFORMATION);
    return;
  }
  if (m_comboKey.FindString(-1, key) == CB_ERR) m_comboKey.InsertString(0, key);

  // The thread's own copies of the searchable formulas.
  std::vector<std::unique_ptr<Copy>> copies;
  if (CMapVariabile* map = g_pExpressionMap) {
    POSITION pos = map->GetStartPosition();
    while (pos) {
      CString name;
      CValue* value = nullptr;
      map->GetNextAssoc(pos, name, value);
      if (!value || !value->IsStyle(0x800000)) continue;
      auto c = std::make_unique<Copy>();
      c->wholeName = value->GetWholeName();
      if (CExpression* e = value->GetExp()) {
        auto* copy = new CExpression;
        copy->SetName(e->GetName());
        copy->SetExpressType(e->GetExpressType());
        copy->SetDescribe(e->GetDescribe());
        copy->SetNotes(e->GetNotes());
        copy->SetEidolon(e->GetEidolon());
        copy->ChangeExpression(e->GetSource());
        c->value = std::make_unique<CExpValue>(copy);
      } else {
        // An entry without a formula gets a value that carries just the name. Run lists a match
        // only if its value has a formula.
        c->value = std::make_unique<CExpValue>();
        c->value->ReName(value->GetName());
      }
      copies.push_back(std::move(c));
    }
  }
  // Done after the key went into the combo box, so that its list keeps the spelling the user
  // typed.
  key.MakeUpper();
  ::ResetEvent(m_hExited);
  // The event is reset and the flag raised before the thread exists, so nothing the thread does on
  // its way out can be overwritten here.
  m_bThreadRunning = true;
  try {
    // The copies are moved in and the key, flags and mask are taken by value, so changing the
    // boxes during a search does not affect it. The thread still uses the dialog itself, which
    // therefore has to outlive it.
    m_thread = std::thread([this, c = std::move(copies), key, flags = m_wFindFlags, mask = m_nTypeMask]() mutable {
      Run(std::move(c), key, flags, mask);
    });
  } catch (...) {
    // Left as it was.
    m_bThreadRunning = false;
    ::SetEvent(m_hExited);
  }
}

// Runs on the search thread and touches the dialog's controls only through SendMessage. Each send
// blocks until WindowProc has handled it, so the local status text and row can be passed by
// address. The UI thread must keep serving sent messages, or this thread never ends.
void CDlgFormulaFind::Run(std::vector<std::unique_ptr<Copy>> copies, CString key, DWORD flags, int mask) {
  HWND self = GetSafeHwnd();
  ::SendMessageA(self, kMsgStatus, 1, 0);  // the search begins
  for (const auto& c : copies) {
    // A stop is noticed between two formulas; the one being searched is finished first.
    if (!m_bSearching) break;
    CString status = "正在查找 --" + c->wholeName;
    ::SendMessageA(self, kMsgStatus, 0, reinterpret_cast<LPARAM>((LPCTSTR)status));
    CString text;
    if (!c->value->Find(key, text, flags)) continue;
    CExpression* e = c->value->GetExp();
    // The low four bits of the type are matched against the mask: type 0x12 passes mask 0x0F,
    // since 2 remains, but not mask 0x01. A type without any of these bits is dropped whatever the
    // mask.
    if (!e || !(e->GetExpressType() & 0x0F & mask)) continue;
    Row row;
    row.name = (LPCTSTR)e->GetName();
    row.type = e->GetExpressType();
    row.text = (LPCTSTR)text;
    ::SendMessageA(self, kMsgRow, 0, reinterpret_cast<LPARAM>(&row));
  }
  ::SendMessageA(self, kMsgDone, 0, 0);
  ::SetEvent(m_hExited);
}

void CDlgFormulaFind::AddRow(const Row& row) {
  int n = m_listResult.GetItemCount();
  CString number;
  number.Format("%d", n + 1);
  LVITEM item{};
  item.mask = LVIF_TEXT | LVIF_STATE | LVIF_PARAM;
  item.iItem = n;
  item.pszText = const_cast<char*>((LPCTSTR)number);
  item.state = n % 2 == 0 ? LVIS_SELECTED : 0;
  item.stateMask = LVIS_SELECTED;
  // The index this row will have in m_ayRows. The entry is added only after the insertion has
  // succeeded, so a failed one leaves both in step.
  item.lParam = static_cast<LPARAM>(m_ayRows.size());
  int at = m_listResult.InsertItem(&item);
  if (at < 0) return;
  m_ayRows.emplace_back(CString(row.name.c_str()), row.type);
  CString text(row.text.c_str());
  // Cuts the found text at its two markers. In "(MA公式全名均线公式描述…", at two bytes a Chinese character,
  // the first marker is at 3, so from is 11; the second is at 15, and the 4 bytes between, "均线",
  // go to column 2. Column 1 gets the part before the first marker without its first character:
  // "MA". Without the first marker both columns stay empty.
  int whole = text.Find("公式全名");
  if (whole >= 0) {
    int describe = text.Find("公式描述", whole);
    int from = whole + static_cast<int>(std::strlen("公式全名"));
    // Also fails for -1, when the second marker is missing.
    if (describe >= from) {
      CString d = text.Mid(from, describe - from);
      if (!d.IsEmpty()) m_listResult.SetItemText(at, 2, d);
    }
    m_listResult.SetItemText(at, 1, text.Left(whole).Mid(1));
  }
  m_listResult.SetItemText(at, 3, CategoryText(row.type));
}

void CDlgFormulaFind::ShowResult(int item) {
  if (item < 0) return;
  auto index = static_cast<size_t>(m_listResult.GetItemData(item));
  if (index >= m_ayRows.size()) return;
  CValue* value = nullptr;
  // A formula deleted or renamed since the search is not found under its old name and type, and
  // the activation then does nothing.
  if (!g_pExpressionMap || !g_pExpressionMap->Lookup(m_ayRows[index].first, m_ayRows[index].second, value) ||
      !value || !value->GetExp())
    return;
  if (m_pTarget && ::IsWindow(m_pTarget->GetSafeHwnd())) {
    // The target gets the store's own formula, not the copy that was searched.
    m_pTarget->SendMessage(JW_USER_DRAGDATA, 4098, reinterpret_cast<LPARAM>(value->GetExp()));
    if (!m_pTarget->IsZoomed() && !m_pTarget->IsIconic()) {
      CRect me, target;
      GetWindowRect(&me);
      m_pTarget->GetWindowRect(&target);
      int left = target.right;
      const int desktop = ::GetSystemMetrics(SM_CXSCREEN);
      // The dialog goes to the right of the target, but is pulled back at the edge of the screen.
      // With a screen 1920 wide, a dialog of 400 and a target ending at 1700, 2100 is too far, so
      // left becomes 1520.
      if (left + me.Width() > desktop) left = desktop - me.Width();
      SetWindowPos(nullptr, left, me.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
  }
}

void CDlgFormulaFind::WaitForThread() {
  if (!m_thread.joinable()) return;
  m_bSearching = FALSE;
  // The thread may be waiting on a message to this thread: serve them until it has left.
  while (::MsgWaitForMultipleObjects(1, &m_hExited, FALSE, INFINITE, QS_SENDMESSAGE) != WAIT_OBJECT_0) {
    // Peeking is what delivers the waiting sent messages; PM_NOREMOVE leaves the posted ones in
    // the queue for the normal message loop.
    MSG msg;
    ::PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE);
  }
  m_thread.join();
  m_bThreadRunning = false;
}

void CDlgFormulaFind::OnCancel() {
  WaitForThread();
  // The dialog is modeless, so its window is destroyed here; the base's EndDialog would merely
  // hide it.
  DestroyWindow();
}

BOOL CDlgFormulaFind::PreTranslateMessage(MSG* msg) {
  if (msg->message == WM_KEYDOWN && msg->wParam == VK_RETURN) {
    HWND combo = m_comboKey.GetSafeHwnd();
    // The key goes to the edit field inside the combo box, hence the test for a child window. TRUE
    // keeps Enter from reaching the dialog's default button.
    if (msg->hwnd == combo || ::IsChild(combo, msg->hwnd)) {
      Search();
      return TRUE;
    }
  }
  return CZetBaseDialog::PreTranslateMessage(msg);
}

LRESULT CDlgFormulaFind::WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case kMsgStatus:
      if (wParam == 1) {
        GetDlgItem(IDC_FIND_SEARCH)->EnableWindow(FALSE);
        GetDlgItem(IDC_FIND_STOP)->EnableWindow(TRUE);
        m_animate.Play(0, static_cast<UINT>(-1), static_cast<UINT>(-1));
        // The list and m_ayRows are emptied together, because the list's items hold indices into
        // m_ayRows.
        m_listResult.DeleteAllItems();
        m_ayRows.clear();
      } else {
        SetDlgItemText(IDC_FIND_STATUS, reinterpret_cast<const char*>(lParam));
      }
      return 1;
    case kMsgRow:
      AddRow(*reinterpret_cast<const Row*>(lParam));
      return 1;
    // Comes after a stop as well as after a complete search, since Run sends it in both cases. The
    // thread has yet to set its event and return, so the next Search or the closing joins it.
    case kMsgDone: {
      CString status;
      status.Format("找到 %d 个对象", m_listResult.GetItemCount());
      SetDlgItemText(IDC_FIND_STATUS, status);
      GetDlgItem(IDC_FIND_SEARCH)->EnableWindow(TRUE);
      GetDlgItem(IDC_FIND_STOP)->EnableWindow(FALSE);
      m_animate.Stop();
      m_bThreadRunning = false;
      return 1;
    }
    case WM_COMMAND:
      if (HIWORD(wParam) == BN_CLICKED && LOWORD(wParam) == IDC_FIND_SEARCH) {
        Search();
        return 0;
      }
      if (HIWORD(wParam) == BN_CLICKED && LOWORD(wParam) == IDC_FIND_STOP) {
        StopSearch();
        return 0;
      }
      break;
    case WM_NOTIFY: {
      auto* hdr = reinterpret_cast<NMHDR*>(lParam);
      if (hdr && hdr->idFrom == IDC_FIND_RESULT && hdr->code == LVN_ITEMACTIVATE) {
        ShowResult(reinterpret_cast<NMITEMACTIVATE*>(lParam)->iItem);
        return 0;
      }
      break;
    }
    case WM_CHAR:
      Search();
      return 0;
    default:
      break;
  }
  return CZetBaseDialog::WindowProc(msg, wParam, lParam);
}

// The manager's 查找: every category, results shown in the manager.
#include "manager/DlgFormulaMan.h"
// The mask has all four category bits set, and with this dialog as target an activated row arrives
// here as JW_USER_DRAGDATA.
void CDlgFormulaMan::OnFind() { NewFormulaFindDlg(0xFFFF, this); }
