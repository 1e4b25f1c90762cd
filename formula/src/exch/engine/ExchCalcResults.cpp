// A run's results: found by id, compared by a statistic, their parameter texts and the
// list that shows them.
#include "exch/engine/ExchCalcMain.h"

#include <FinanceData.h>
#include <KqFilePath.h>
#include <KqTools.h>
#include <MarketRecords.h>
#include <SysbenchMessages.h>
#include <ZetFileDialogBase.h>
#include <afxcmn.h>
#include <evalcore/FormulaCalc.h>
#include <kr/paths.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "app/ModuleState.h"

// ---- results ------------------------------------------------------------------------------

TExchCaclResult* CExchCalcMain::FindResult(int id) const {
  const auto& all = m_setting.m_ayResults;
  if (all.GetSize() == 0) return nullptr;
  // An id of -1 asks for the newest result, which is the last slot of the array.
  if (id == -1) return all[all.GetSize() - 1];
  // The id is the one kept in each result's parameter set, not its place in the array. Null slots
  // are skipped and the first match wins.
  for (INT_PTR i = 0; i < all.GetSize(); ++i)
    if (all[i] && all[i]->m_param.m_nID == id) return all[i];
  return nullptr;
}

// The pointer leads into a result the engine owns, so it must not be kept across ClearData.
TCaclResult* CExchCalcMain::GetCaclResult(int id) const {
  TExchCaclResult* r = FindResult(id);
  return r ? &r->m_result : nullptr;
}

TDealFlow* CExchCalcMain::GetDealFlow(int id) const {
  TExchCaclResult* r = FindResult(id);
  return r ? &r->m_flow : nullptr;
}

TExchParam* CExchCalcMain::GetResultParam(int id) const {
  TExchCaclResult* r = FindResult(id);
  return r ? &r->m_param : nullptr;
}

// The test is strictly greater, so of equal results the earliest wins: values 3, 7, 7 give the
// second. A result at or below -1000000 is not chosen, and with none above it the answer is null.
TExchCaclResult* CExchCalcMain::GetBestResult(int statistic) const {
  TExchCaclResult* best = nullptr;
  double top = -1000000;
  for (INT_PTR i = 0; i < m_setting.m_ayResults.GetSize(); ++i) {
    TExchCaclResult* r = m_setting.m_ayResults[i];
    if (r && r->GetIDData(statistic) > top) {
      top = r->GetIDData(statistic);
      best = r;
    }
  }
  return best;
}

// A plain ascending comparison: 12 against 8 gives 1. CompareRows negates it to put the largest
// value first.
int CExchCalcMain::CompareResult(int idA, int idB, int statistic) const {
  TExchCaclResult* a = FindResult(idA);
  TExchCaclResult* b = FindResult(idB);
  if (!a) return 1;
  if (!b) return -1;
  const double x = a->GetIDData(statistic), y = b->GetIDData(statistic);
  return x > y ? 1 : x < y ? -1 : 0;
}

void CExchCalcMain::GetResultParamStr(CString& out, BOOL full, int id) const {
  const auto& items = m_setting.m_optimize.m_ayItems;
  if (!m_setting.m_optimize.IsValid()) {
    out = m_setting.GetParamStr();
    return;
  }
  if (!full) {
    TExchParam* p = GetResultParam(id);
    out = p ? "(" + p->ToStr() + ")" : CString();
    return;
  }
  // The formula's parameters with the optimised ones written as their ranges.
  CString text;
  // Item i stands for the formula's parameter i. With the first optimised from 5 to 20 and the
  // second fixed at 10, the text becomes "(5~20,10)".
  for (size_t i = 0; i < items.size(); ++i) {
    CString part;
    if (items[i].m_bValid) {
      CString lo, hi;
      lo.Format("%g", items[i].m_dMin);
      hi.Format("%g", items[i].m_dMax);
      part = lo + "~" + hi;
    } else if (m_setting.m_pExp && static_cast<INT_PTR>(i) < m_setting.m_pExp->GetParamVar()->GetValueCount()) {
      part.Format("%g", m_setting.m_pExp->GetParamVar()->GetValueAt(static_cast<INT_PTR>(i))->GetValue());
    }
    if (i) text += ",";
    text += part;
  }
  out = "(" + text + ")";
}

BOOL CExchCalcMain::InitResultList(CListCtrl* list, CImageList* images) {
  if (!list || !list->GetSafeHwnd()) return FALSE;
  list->DeleteAllItems();
  // The columns behind a deleted one move down, so deleting column 0 until that fails removes them
  // all.
  while (list->DeleteColumn(0)) {
  }
  if (CImageList* use = images ? images : m_pImages) list->SetImageList(use, LVSIL_SMALL);
  list->SetExtendedStyle(list->GetExtendedStyle() | LVS_EX_FULLROWSELECT | LVS_EX_FLATSB);
  const char* names[] = {"参数", "利润率", "年回报", "胜率", "交易数", "成功率"};
  // The column order has a second use: a click on a header passes the column's index to
  // CompareResult as the statistic.
  for (int i = 0; i < 6; ++i) list->InsertColumn(i, names[i], LVCFMT_CENTER, i == 0 ? 100 : 60);
  return TRUE;
}

// Rows are added only in the idle state, because a running worker may still be changing the
// results. They are appended, so callers empty the list first.
void CExchCalcMain::FillResultList(CListCtrl* list) {
  if (!list || !list->GetSafeHwnd() || !CExchRunState::IsState(CExchRunState::kIdle)) return;
  std::vector<CString> texts;
  for (INT_PTR i = 0; i < m_setting.m_ayResults.GetSize(); ++i) {
    TExchCaclResult* r = m_setting.m_ayResults[i];
    if (!r) continue;
    r->GetRowTexts(texts);
    const int row = list->InsertItem(list->GetItemCount(), texts.empty() ? "" : texts[0]);
    for (size_t c = 1; c < texts.size(); ++c) list->SetItemText(row, static_cast<int>(c), texts[c]);
    // The id travels with the row, so a row still leads to its result after sorting.
    list->SetItemData(row, static_cast<DWORD_PTR>(r->m_param.m_nID));
  }
}

// The index and the two remembered pointers refer to the results deleted here, so they must be
// reset in the same step. Success is 1, not 0.
int CExchCalcMain::ClearData() {
  try {
    for (INT_PTR i = 0; i < m_setting.m_ayResults.GetSize(); ++i) delete m_setting.m_ayResults[i];
    m_setting.m_ayResults.RemoveAll();
    m_mapHold.RemoveAll();
    m_flowIndex.clear();
    m_pIndexed = nullptr;
    m_pMemo = nullptr;
    return 1;
  } catch (...) {
    CString text;
    text.Format("CExchCalcMain::ClearData other Exception: %s", std::strerror(errno));
    ReportError(__LINE__, text);
    return 0;
  }
}
