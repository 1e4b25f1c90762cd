// The index bar settings over the status window's index table.
#include "dialogs/indexbar/DlgIndexUserDef.h"

#include <KqBaseMainFrame.h>
#include <MarketRecords.h>
#include <SysbenchMessages.h>
#include <evalcore/records.h>

#include <cstring>

#include "dialogs/blocks/DlgSelStock.h"
#include "frame/KqChildFrame.h"
#include "frame/host/ShellWindowHooks.h"
#include "frame/status/StatusModel.h"

namespace {

// The name is a fixed array that may fill its whole size with no terminator, so strnlen bounds the
// read. Trailing blanks are cut, and a name that is blank after that gives way to the code.
CString ListText(const StockUserInfo& s) {
  CString name(s.m_stockName, (int)strnlen(s.m_stockName, sizeof s.m_stockName));
  name.TrimRight();
  return name.IsEmpty() ? s.GetCode() : name;
}

// The client's instrument of a key, null for a code it does not know (the look-up itself
// answers its placeholder then).
const StockUserInfo* FindStock(const CodeInfo* code) {
  const StockUserInfo* stock = CKqBaseMainFrame::GetStockUserInfo(code, 1);
  // The placeholder is told apart by its code, which differs from the one asked for; letter case
  // does not matter and the market is not compared.
  if (!stock || stock->m_stockCode.GetCode().CompareNoCase(code->GetCode()) != 0) return nullptr;
  return stock;
}

// Blocks, class 0x1800 and the 0xF000 group are no instruments of the bar.
bool Refused(short type) {
  // The masks drop the low digits: 0x1405 & 0xFFF0 is 0x1400 and is refused, 0x1410 passes, and
  // 0xF123 & 0xF000 is 0xF000 and is refused.
  const unsigned t = (unsigned short)type;
  return (t & 0xFFF0) == 0x1400 || (t & 0xFFF0) == 0x1800 || (t & 0xF000) == 0xF000;
}

}  // namespace

// Ranges of a single id are used because a range handler receives the control id, which lets one
// OnListFocus serve the three lists.
BEGIN_MESSAGE_MAP(CDlgIndexUserDef, CZetBaseDialog)
  ON_CONTROL_RANGE(LBN_SETFOCUS, CDlgIndexUserDef::kGroup1, CDlgIndexUserDef::kGroup1, &CDlgIndexUserDef::OnListFocus)
  ON_CONTROL_RANGE(LBN_SETFOCUS, CDlgIndexUserDef::kGroup2, CDlgIndexUserDef::kGroup2, &CDlgIndexUserDef::OnListFocus)
  ON_CONTROL_RANGE(LBN_SETFOCUS, CDlgIndexUserDef::kGroup3, CDlgIndexUserDef::kGroup3, &CDlgIndexUserDef::OnListFocus)
  ON_CONTROL_RANGE(LBN_SELCHANGE, CDlgIndexUserDef::kGroup1, CDlgIndexUserDef::kGroup1, &CDlgIndexUserDef::OnIgnored)
  ON_CONTROL_RANGE(LBN_SELCHANGE, CDlgIndexUserDef::kGroup2, CDlgIndexUserDef::kGroup2, &CDlgIndexUserDef::OnIgnored)
  ON_CONTROL_RANGE(LBN_SELCHANGE, CDlgIndexUserDef::kGroup3, CDlgIndexUserDef::kGroup3, &CDlgIndexUserDef::OnIgnored)
  ON_EN_SETFOCUS(CDlgIndexUserDef::kSeconds, &CDlgIndexUserDef::OnSecondsFocus)
  ON_EN_CHANGE(CDlgIndexUserDef::kSeconds, &CDlgIndexUserDef::OnIgnoredEdit)
  ON_EN_UPDATE(CDlgIndexUserDef::kSeconds, &CDlgIndexUserDef::OnIgnoredEdit)
  ON_WM_SETFOCUS()
  ON_BN_CLICKED(CDlgIndexUserDef::kAdd, &CDlgIndexUserDef::OnAddButton)
  ON_BN_CLICKED(CDlgIndexUserDef::kDelete, &CDlgIndexUserDef::OnDeleteButton)
  ON_REGISTERED_MESSAGE(JW_USER_DRAGDATA, &CDlgIndexUserDef::OnDragData)
END_MESSAGE_MAP()

CDlgIndexUserDef::CDlgIndexUserDef(CWnd* parent) : CZetBaseDialog(kTemplate, parent) {}

BOOL CDlgIndexUserDef::OnInitDialog() {
  CZetBaseDialog::OnInitDialog();
  const int ids[kGroups] = {kGroup1, kGroup2, kGroup3};
  // The lists must be attached to their controls before the loop below can add rows to them.
  for (int g = 0; g < kGroups; ++g) m_lists[g].SubclassDlgItem(ids[g], this);
  UserIndexSet* set = GetUserIndexSet();
  if (set && GetActiveChildFrame()) {
    for (int g = 0; g < kGroups; ++g) {
      for (int s = 0; s < kPerGroup; ++s) {
        UserIndexEntry& slot = set->Entry(g, s);
        if (slot.IsEmpty()) continue;
        const StockUserInfo* stock = FindStock(&slot.m_stock.m_stockCode);
        if (!stock) {
          // A code the client no longer knows leaves its slot.
          slot.m_stock.m_stockCode.m_marketType = 0;
          continue;
        }
        // A slot the line filled by code alone has no name of its own.
        const bool named = slot.m_stock.m_stockName[0] != '\0';
        // The text may be the slot's own name, but the item data is the client's record. AddStock
        // compares that pointer to find duplicates and OnOK copies from it, so a row added
        // anywhere must carry it too.
        const int row = m_lists[g].AddString(ListText(named ? slot.m_stock : *stock));
        m_lists[g].SetItemData(row, (DWORD_PTR)stock);
      }
    }
  }
  UpdateData(FALSE);
  CenterWindow();
  return TRUE;
}

void CDlgIndexUserDef::DoDataExchange(CDataExchange* pDX) {
  CZetBaseDialog::DoDataExchange(pDX);
  // The field is bound straight to the caller's integer, so UpdateData(TRUE) changes it without a
  // further step. With no pointer the field is not exchanged at all.
  if (m_pSeconds) DDX_Text(pDX, kSeconds, *m_pSeconds);
  DDX_Check(pDX, kShow, m_bShow);
}

// The group stays current when a button takes the focus, which is how Add and Delete know the list
// they work on.
void CDlgIndexUserDef::OnListFocus(UINT id) {
  for (CDragListBox& list : m_lists)
    if ((UINT)list.GetDlgCtrlID() == id) m_pCurList = &list;
}

// With no current group, Add, Delete and dropped instruments do nothing until a list gets the
// focus again.
void CDlgIndexUserDef::OnSecondsFocus() { m_pCurList = nullptr; }

void CDlgIndexUserDef::OnSetFocus(CWnd* pOldWnd) {
  CZetBaseDialog::OnSetFocus(pOldWnd);
  m_pCurList = nullptr;
}

// Buttons and drops both end here. Besides the cases named at the declaration, 0 also comes back
// for an unknown code, a refused type and an instrument already in the group.
LRESULT CDlgIndexUserDef::AddStock(const KqCurKeyInfo* key) {
  if (!m_pCurList || !key) return 0;
  CKqChildFrame* frame = GetActiveChildFrame();
  if (!frame) return 1;
  // The key is read as a CodeInfo from its market field on, so the two layouts must agree from
  // there.
  const auto* code = reinterpret_cast<const CodeInfo*>(&key->m_nMarket);
  const StockUserInfo* stock = FindStock(code);
  if (!stock) return 0;
  if (Refused(stock->m_stockCode.m_marketType)) {
    MessageBox("不是有效的代码，请重新选择！");
    return 0;
  }
  CDragListBox& list = *m_pCurList;
  // Equal pointers mean the same instrument. Only the current group is searched, so another group
  // may hold it as well; a duplicate just becomes the selected row.
  for (int i = 0; i < list.GetCount(); ++i) {
    if (reinterpret_cast<const StockUserInfo*>(list.GetItemData(i)) == stock) {
      list.SetCurSel(i);
      return 0;
    }
  }
  // A full group gives up its selected row, or its last one when GetCurSel returns -1. With six
  // rows and none selected, row 5 goes and the new instrument brings the count back to six.
  if (list.GetCount() >= kPerGroup) {
    const int selected = list.GetCurSel();
    list.DeleteString(selected >= 0 ? selected : list.GetCount() - 1);
  }
  const int row = list.AddString(ListText(*stock));
  list.SetItemData(row, (DWORD_PTR)stock);
  return (LRESULT)frame->GetSafeHwnd();
}

// The sender passes the key's address in lParam and gets AddStock's result as the answer.
LRESULT CDlgIndexUserDef::OnDragData(WPARAM, LPARAM lParam) {
  return AddStock(reinterpret_cast<const KqCurKeyInfo*>(lParam));
}

void CDlgIndexUserDef::OnAddButton() {
  if (!m_pCurList) return;
  // The picker takes the focus; the group stays the one the user was in.
  CDragListBox* group = m_pCurList;
  PageViewInfo page;
  CDlgSelStock dlg(this);
  dlg.m_wSelectMode = CDlgSelStock::kPickOne;
  dlg.m_pPageInfo = &page;
  // A market of 0 after OK means that no instrument was picked.
  if (dlg.DoModal() != IDOK || page.m_nMarket == 0) return;
  KqCurKeyInfo key;
  key.Copy(reinterpret_cast<const CodeInfo*>(&page.m_nMarket));
  // Focus changes around the modal picker can clear the current group through OnSetFocus, so it is
  // put back before AddStock looks at it.
  m_pCurList = group;
  AddStock(&key);
}

void CDlgIndexUserDef::OnDeleteButton() {
  if (!m_pCurList) return;
  const int selected = m_pCurList->GetCurSel();
  if (selected >= 0) m_pCurList->DeleteString(selected);
}

void CDlgIndexUserDef::OnOK() {
  // The exchange comes first: if the interval does not read as a number, the dialog stays open and
  // the table is untouched.
  if (!UpdateData(TRUE)) return;
  if (UserIndexSet* set = GetUserIndexSet()) {
    set->m_bThree = m_bShow ? 1 : 0;
    for (int g = 0; g < kGroups; ++g) {
      // All slots of the group are emptied before the rows are written from slot 0 up. With two
      // rows left, slots 2 to 5 end up empty instead of keeping their former instruments.
      for (int s = 0; s < kPerGroup; ++s) set->Entry(g, s) = UserIndexEntry{};
      const int n = m_lists[g].GetCount() < kPerGroup ? m_lists[g].GetCount() : kPerGroup;
      for (int i = 0; i < n; ++i) {
        const auto* stock = reinterpret_cast<const StockUserInfo*>(m_lists[g].GetItemData(i));
        if (stock) set->Entry(g, i).m_stock.Copy(stock);
      }
    }
  }
  CZetBaseDialog::OnOK();
}

// The interval is bound by pointer, while the show flag goes through an int, as DDX_Check needs
// one, and is written back only on OK.
bool RunIndexBarSettings(CWnd* owner, int* seconds, unsigned char* show) {
  CDlgIndexUserDef dlg(owner);
  dlg.m_pSeconds = seconds;
  if (show) dlg.m_bShow = *show ? 1 : 0;
  if (dlg.DoModal() != IDOK) return false;
  if (show) *show = (unsigned char)(dlg.m_bShow ? 1 : 0);
  return true;
}

namespace {

using kr::quote::ShellDialog;
using kr::quote::ShellDialogArgs;

// The variable exists for its initialiser, which enters both openers in the shell's hooks during
// static initialisation.
const bool g_filled = [] {
  auto& hooks = kr::quote::GetShellWindowHooks();
  hooks.runDialog[(int)ShellDialog::IndexUserDef] = [](const ShellDialogArgs& args) {
    const auto* bound = static_cast<const kr::quote::IndexBarBinding*>(args.data);
    return RunIndexBarSettings(args.owner, bound ? bound->seconds : nullptr, bound ? bound->show : nullptr)
               ? (int)IDOK
               : (int)IDCANCEL;
  };
  hooks.runIndexDialog = [](CWnd* owner) { return RunIndexBarSettings(owner, nullptr, nullptr) ? (int)IDOK : 0; };
  return true;
}();

}  // namespace
