// The phase sort settings: a ranking's dates, type and range handed to the page frame.
#include "dialogs/ranges/PhaseSortItem.h"

#include <BlockRecords.h>
#include <KqTools.h>
#include <KqView.h>
#include <MarketRecords.h>
#include <PublicData.h>
#include <SysbenchMessages.h>
#include <evalcore/expression.h>
#include <evalcore/records.h>

#include "app/bindings/ApiCompile.h"
#include "frame/KqChildFrame.h"
#include "frame/host/ShellWindowHooks.h"
#include "tables/analysis/GridPhaseReport.h"

namespace {

// Lets the user pick dates, a sort type and stock ranges, then sends them to the active child
// frame as one PhaseSettings message. The ranges live in one process-wide list, g_pRanges, which
// owns its StockArea items. RunPhaseSort may fill it before the dialog opens, OnInitDialog puts in
// a default when it is empty, and OnCompileData replaces its content when a new list arrives. OnOK
// sends a pointer to that list and empties it as soon as the message returns. The destructor frees
// the list, so no pointer got from Ranges() may be kept past the dialog.
constexpr int kUserDefined = 5;
constexpr int kChooseFormula = 0x801;
StockAreaList* g_pRanges = nullptr;

StockArea* CopyArea(const StockArea* a) {
  auto* c = new StockArea;
  c->m_strText = a->m_strText;
  c->m_lData = a->m_lData;
  return c;
}

// Packs the date into one number that sorts like the date: 5 March 2024 gives 20240305. A picker
// with no valid date gives 0, which is below any real date.
uint32_t PickerDate(CDateTimeCtrl& picker) {
  CTime t;
  if (picker.GetTime(t) != GDT_VALID) return 0;
  return (uint32_t)(t.GetYear() * 10000 + t.GetMonth() * 100 + t.GetDay());
}

bool IsMarketClass(long code) { return code != -1 && code != -2; }

// The interval report shown in the active page, if any.
CGridPhaseReport* ActivePhaseReport() {
  CKqChildFrame* frame = GetActiveChildFrame();
  CWnd* view = frame ? frame->GetActivePageView() : nullptr;
  if (!view || !view->GetSafeHwnd()) return nullptr;
  // Looks at the direct children of the page view. FromHandlePermanent gives null for a window
  // without a lasting MFC object, and dynamic_cast passes that null on, so foreign windows are
  // skipped.
  for (HWND h = ::GetWindow(view->GetSafeHwnd(), GW_CHILD); h; h = ::GetWindow(h, GW_HWNDNEXT))
    if (auto* report = dynamic_cast<CGridPhaseReport*>(CWnd::FromHandlePermanent(h))) return report;
  return nullptr;
}

}  // namespace

// Both tables are indexed by m_nType and must keep the same order; the last entry is kUserDefined.
// Types 0 and 4 share report code 29906.
const int CPhaseSortItem::kTypeIds[kTypes] = {1336, 1877, 1878, 1370, 1163, 1164};
const int CPhaseSortItem::kReportCodes[kTypes] = {29906, 29909, 29907, 29908, 29906, 29910};

// The ranges together cover the ids in kTypeIds. A new radio id needs an entry here too, or its
// click does not reach OnTypeClicked.
BEGIN_MESSAGE_MAP(CPhaseSortItem, CZetBaseDialog)
  ON_COMMAND_RANGE(1163, 1164, &CPhaseSortItem::OnTypeClicked)
  ON_COMMAND_RANGE(1336, 1336, &CPhaseSortItem::OnTypeClicked)
  ON_COMMAND_RANGE(1370, 1370, &CPhaseSortItem::OnTypeClicked)
  ON_COMMAND_RANGE(1877, 1878, &CPhaseSortItem::OnTypeClicked)
  ON_BN_CLICKED(CPhaseSortItem::kChooseRange, &CPhaseSortItem::OnChooseRange)
  ON_REGISTERED_MESSAGE(JW_USER_COMPILEDATA, &CPhaseSortItem::OnCompileData)
END_MESSAGE_MAP()

CPhaseSortItem::CPhaseSortItem(CWnd* parent) : CZetBaseDialog(kTemplate, parent), m_tmStart((time_t)0), m_tmEnd((time_t)0) {}

CPhaseSortItem::~CPhaseSortItem() { FreeRanges(); }

// With make left true the result is not null. With make false it is null until something has made
// the list.
StockAreaList* CPhaseSortItem::Ranges(bool make) {
  if (!g_pRanges && make) g_pRanges = new StockAreaList;
  return g_pRanges;
}

// Deletes the items but keeps the list object, so a pointer to the list still holds while pointers
// to its items do not.
void CPhaseSortItem::ClearRanges() {
  if (!g_pRanges) return;
  for (INT_PTR i = g_pRanges->GetSize() - 1; i >= 0; --i) delete g_pRanges->GetAt(i);
  g_pRanges->RemoveAll();
}

// Resetting the pointer lets this run twice, as it does when OnCancel is followed by the
// destructor, and lets Ranges() make a new list for the next dialog.
void CPhaseSortItem::FreeRanges() {
  ClearRanges();
  delete g_pRanges;
  g_pRanges = nullptr;
}

void CPhaseSortItem::SetRanges(const StockAreaList* items, bool copy) {
  StockAreaList* list = Ranges();
  CString text;
  if (items) {
    // Adding the shared list to itself would make it grow as fast as the loop advances and never
    // end, hence the test against list.
    if (copy && items != list)
      for (INT_PTR i = 0; i < items->GetSize(); ++i)
        if (items->GetAt(i)) list->Add(CopyArea(items->GetAt(i)));
    for (INT_PTR i = 0; i < items->GetSize(); ++i) {
      if (!items->GetAt(i)) continue;
      if (!text.IsEmpty()) text += ",";
      text += items->GetAt(i)->m_strText;
    }
  }
  if (text.IsEmpty()) text = "目前空，请选择";
  // Callable before the window exists: the list is then changed and the text left alone.
  if (GetSafeHwnd() && GetDlgItem(kRangeText)) SetDlgItemText(kRangeText, text);
}

void CPhaseSortItem::DoDataExchange(CDataExchange* pDX) {
  CZetBaseDialog::DoDataExchange(pDX);
  DDX_Control(pDX, kStart, m_start);
  DDX_Control(pDX, kEnd, m_end);
}

BOOL CPhaseSortItem::OnInitDialog() {
  CZetBaseDialog::OnInitDialog();
  StockAreaList* list = Ranges();
  CheckType();
  if (CWnd* w = GetDlgItem(kFormulaText)) w->EnableWindow(m_nType == kUserDefined);
  const CTime first(1978, 1, 1, 0, 0, 0), last(2038, 1, 1, 0, 0, 0);
  for (CDateTimeCtrl* p : {&m_start, &m_end}) {
    p->SetRange(&first, &last);
    p->SetFormat("yyyy年MM月dd日");
  }
  // The constructor's time 0 means no date was given; the picker then keeps its own date.
  if (m_tmStart.GetTime() > 0) m_start.SetTime(&m_tmStart);
  if (m_tmEnd.GetTime() > 0) m_end.SetTime(&m_tmEnd);
  if (CKqChildFrame* frame = GetActiveChildFrame()) {
    // The default goes in only when the list is empty, so ranges that RunPhaseSort copied from a
    // report are kept.
    if (auto* view = dynamic_cast<CKqView*>(frame->GetActivePageView()); view && list->GetSize() == 0) {
      const StockUserInfo* stock = view->GetStock();
      auto add = [&](long code) {
        auto* a = new StockArea;
        a->m_lData = code;
        list->Add(a);
      };
      // Going through uint16_t keeps the code from 0 to 65535. A sign-extended value could equal
      // -1 or -2, which IsMarketClass sets apart.
      if (stock) add((long)(uint16_t)stock->m_stockCode.m_marketType);
      else add(0x1101), add(0x1201);
    }
    // Market classes get their class names; a block or a single stock keeps its own.
    for (INT_PTR i = 0; i < list->GetSize(); ++i) {
      StockArea* a = list->GetAt(i);
      // The low four bits are the sub-class and the rest the class: 0x1101 is looked up as 0x1100
      // and 1.
      if (a && IsMarketClass(a->m_lData))
        a->m_strText = CPublicData::GetStockTypeName((short)(a->m_lData & 0xFFF0), (short)(a->m_lData & 0xF), 0);
    }
    CheckDlgButton(kExRights, BST_CHECKED);
  }
  SetRanges(list, false);
  return TRUE;
}

// The radio ids are not in one run of numbers.
void CPhaseSortItem::CheckType() {
  for (int i = 0; i < kTypes; ++i) CheckDlgButton(kTypeIds[i], i == m_nType ? BST_CHECKED : BST_UNCHECKED);
}

void CPhaseSortItem::ApplyType() {
  if (CWnd* w = GetDlgItem(kFormulaText)) w->EnableWindow(m_nType == kUserDefined);
}

// Turns the radio id into an index and, for the formula type, asks for a formula at once. Clicking
// that type again makes it its own previous type, so a null answer then leaves it and the earlier
// formula in force.
void CPhaseSortItem::OnTypeClicked(UINT id) {
  m_nPrevType = m_nType;
  for (int i = 0; i < kTypes; ++i)
    if (kTypeIds[i] == (int)id) m_nType = i;
  ApplyType();
  if (m_nType == kUserDefined) {
    KqOpenExpressUseData request(kChooseFormula);
    if (g_pApiCompile) g_pApiCompile->OpenExpress(0, &request);
    if (auto* chosen = static_cast<CExpression*>(request.m_pData)) {
      // Kept as a plain pointer that this dialog does not delete.
      m_pExpression = chosen;
      SetDlgItemText(kFormulaText, chosen->GetName() + "-" + chosen->GetDescribe());
    } else {
      // No formula came back, so the earlier type returns; CheckType moves the radio mark back
      // with it.
      m_nType = m_nPrevType;
      CheckType();
      ApplyType();
    }
  }
  SetFocus();
}

void CPhaseSortItem::OnChooseRange() {
  if (CKqChildFrame* frame = GetActiveChildFrame()) frame->SendMessage(JW_USER_COMPILEDATA, 2, (LPARAM)this);
}

LRESULT CPhaseSortItem::OnCompileData(WPARAM wParam, LPARAM lParam) {
  if (wParam == 1) {
    const auto* items = reinterpret_cast<const StockAreaList*>(lParam);
    // Copies are made before ClearRanges because the sender may pass the very list that code 3
    // handed out; clearing first would delete the items being read.
    StockAreaList copy;
    if (items)
      for (INT_PTR i = 0; i < items->GetSize(); ++i)
        if (items->GetAt(i)) copy.Add(CopyArea(items->GetAt(i)));
    ClearRanges();
    // Append copies the pointers alone. The shared list now owns the items, and the local array
    // goes away without deleting them.
    Ranges()->Append(copy);
    SetRanges(Ranges(), false);
    return 0;
  }
  if (wParam == 3) return (LRESULT)Ranges();
  return 0;
}

void CPhaseSortItem::OnOK() {
  CKqChildFrame* frame = GetActiveChildFrame();
  if (!frame) return;
  const uint32_t from = PickerDate(m_start), to = PickerDate(m_end);
  if (from > to) {
    MessageBox("起始时间设置错误", "提示", MB_ICONEXCLAMATION);
    return;
  }
  // Lives on the stack, which is enough because SendMessage returns after the receiver is done.
  // The receiver must copy any ranges it keeps, as ClearRanges deletes them next.
  PhaseSettings settings;
  settings.nEndDate = (int32_t)to;
  settings.nBeginDate = (int32_t)from;
  settings.nPageCode = kReportCodes[m_nType];
  settings.bExRights = IsDlgButtonChecked(kExRights) == BST_CHECKED ? 1 : 0;
  settings.pAreas = Ranges();
  // A formula chosen earlier stays in m_pExpression after a switch to another type, so it is
  // passed for the formula type alone.
  settings.pIndicator = m_nType == kUserDefined ? m_pExpression : nullptr;
  frame->SendMessage(JW_USER_COMPILEDATA, 70, (LPARAM)&settings);
  ClearRanges();
  CZetBaseDialog::OnOK();
}

void CPhaseSortItem::OnCancel() {
  FreeRanges();
  CZetBaseDialog::OnCancel();
}

namespace {

// Fills the dates and the shared list before DoModal, since OnInitDialog reads both. Mode 1 ends
// at the working day before today and starts 30 days earlier, so an end of 31 March gives 1 March.
// Mode 2 expects data to point at two CTime values, start then end.
int RunPhaseSort(const kr::quote::ShellDialogArgs& args) {
  CPhaseSortItem dlg(args.owner);
  if (args.mode == 1) {
    const CTime end = CKqTools::LongToDate(CKqTools::GetPreWorkDay(CKqTools::GetCurDateToLong()), 0L);
    dlg.m_tmEnd = end;
    dlg.m_tmStart = end - CTimeSpan(30, 0, 0, 0);
    // The shared list deletes its items, so it gets copies and not the report's own pointers.
    if (CGridPhaseReport* report = ActivePhaseReport())
      if (auto* ranges = reinterpret_cast<StockAreaList*>(report->SendMessage(JW_USER_COMPILEDATA, 3, 0)))
        for (INT_PTR i = 0; i < ranges->GetSize(); ++i)
          if (ranges->GetAt(i)) CPhaseSortItem::Ranges()->Add(CopyArea(ranges->GetAt(i)));
  } else if (args.mode == 2 && args.data) {
    const auto* range = static_cast<const CTime*>(args.data);
    dlg.m_tmStart = range[0];
    dlg.m_tmEnd = range[1];
  }
  return (int)dlg.DoModal();
}

// The initializer runs at program start and enters RunPhaseSort in the hook table; the bool just
// gives it something to initialize.
const bool g_filled = [] {
  kr::quote::GetShellWindowHooks().runDialog[(int)kr::quote::ShellDialog::PhaseSort] = &RunPhaseSort;
  return true;
}();

}  // namespace
