/*
 * Turns a formula's outputs into lines and computes them for one stock, a stock list or a name
 * list. SetFormula comes first: it stores the formula's name and type and matches lines to outputs
 * by index. Calculate then fills those lines and passes the shown ones to OnLineCalculated. The
 * list runs call Calculate per subject and report progress to the owner window. One set of lines
 * serves all subjects, so an override must take a line's values before the next subject replaces
 * them.
 */
#include "tables/quote/FinancialCalc.h"

#include <cstring>

#include "IndicatorColours.h"
#include "PublicData.h"
#include "SysbenchMessages.h"

namespace {
constexpr DWORD kDataSourceStyle = 0x120000;
// The text attribute's number when the output carries no text; SetFormula compares it as a double.
constexpr double kNoText = 2147483647.0;
constexpr DWORD kOutputHidesName = 0x400000;
// A one-item list is first and last at once, so its table gets its end notice too.
DWORD ListFlags(int i, int n) {
  // With three items the flags are 0x12, 0x10 and 0x14; a single item gets 0x16.
  DWORD flags = CALC_LIST;
  if (i == 0) flags |= CALC_FIRST;
  if (i == n - 1) flags |= CALC_LAST;
  return flags;
}

}  // namespace

void CalcItem::SetName(const char* pszName) {
  // Clearing first zeroes the bytes behind a shorter name. A name of 32 bytes or more fills the
  // array without a terminator, so readers must bound the length as GetName does.
  ClearName();
  if (pszName && *pszName) std::memcpy(m_szName, pszName, strnlen(pszName, sizeof m_szName));
}

CFinancialCalc::CFinancialCalc(CWnd* pOwner) : m_pOwner(pOwner), m_mapColumnWidth(10) {
  m_pDataSource = new CKqDataSource(nullptr, kDataSourceStyle);
  m_mapColumnWidth.InitHashTable(17);
}

CFinancialCalc::~CFinancialCalc() {
  // ZetStop precedes the deletes because a calculation reads both the data source and the lines.
  ZetStop();
  delete m_pDataSource;
  m_pDataSource = nullptr;
  RemoveLines();
}

void CFinancialCalc::SetLines(CArray<CLineProperty*, CLineProperty*>*) {}
void CFinancialCalc::OnLineCalculated(int, CLineProperty*, CalcItem*, int*, DWORD) {}

void CFinancialCalc::RemoveLinesFrom(int nFirst) {
  // Runs backwards so that RemoveAt does not shift entries still to be visited: with five lines
  // and nFirst 3, index 4 goes, then 3.
  for (INT_PTR i = m_ayLines.GetSize() - 1; i >= nFirst && i >= 0; --i) {
    delete m_ayLines[i];
    m_ayLines.RemoveAt(i);
  }
}

CMapVariabile* CFinancialCalc::Outputs() {
  CPublicData* pSettings = GetZetPublicData();
  // The low byte of the style is the formula type SetFormula stored; the higher bits are flags and
  // must be masked off.
  return pSettings ? pSettings->GetExpDraw(m_name.m_strName, m_name.m_wStyle & 0xFF) : nullptr;
}

CString CFinancialCalc::GetParamText(CExpression* pFormula) {
  CString text;
  if (pFormula == nullptr) return text;
  CMapVariabile* pParams = pFormula->GetParamVar();
  const int n = (int)pParams->GetValueCount();
  for (int i = 0; i < n; ++i) {
    CValue* pValue = pParams->GetValueAt(i);
    if (pValue == nullptr) continue;
    CString number;
    // Three decimals at most: 12.500 becomes 12.5, and 10.000 becomes 10, as stripping ends with
    // the point.
    number.Format("%.3f", pValue->GetValue(nullptr));
    // Trailing zeros and a bare point go.
    while (number.Find('.') >= 0 && (number.Right(1) == "0" || number.Right(1) == ".")) {
      const bool point = number.Right(1) == ".";
      number = number.Left(number.GetLength() - 1);
      if (point) break;
    }
    text += number;
    if (i != n - 1) text += ",";
  }
  return text;
}

int CFinancialCalc::SetFormula(CExpression* pFormula) {
  if (pFormula == nullptr) return 0;
  return SetFormula(pFormula->GetName(), pFormula->GetExpressType());
}

int CFinancialCalc::SetFormula(CString strName, int nType) {
  // Announces that the lines are about to change, before any is deleted. The array is announced
  // again on the paths that return 1.
  SetLines(nullptr);
  CString name;
  name.Format("%s", (LPCTSTR)strName);
  if (name.IsEmpty() || (nType != 1 && nType != 8 && nType != 4 && nType != 2)) return 0;
  m_name.RemoveStyle(kStyleRebuild);
  CPublicData* pSettings = GetZetPublicData();
  CExpression* pFormula = pSettings ? pSettings->GetExpress(name, nType) : nullptr;
  if (pFormula == nullptr) return 0;
  // Replaces the type byte and keeps the flags: 0x0801 with type 2 becomes 0x0802.
  m_name.m_wStyle = (WORD)((m_name.m_wStyle & ~0xFF) | nType);
  if (pFormula->IsExpressType(1)) {
    m_name.m_strTitle.Format("%s", (LPCTSTR)pFormula->GetName());
    m_name.AddStyle(kStyleTitled);
  }
  CMapVariabile* pOutputs = pSettings->GetExpDraw(name, nType);
  // Without outputs there is nothing to build lines from yet. The rebuild mark makes the next
  // single or first-of-list Calculate call SetFormula again.
  if (pOutputs == nullptr || pOutputs->GetValueCount() == 0) {
    m_name.AddStyle(kStyleRebuild);
    m_name.m_strName = name;
    SetLines(&m_ayLines);
    return 1;
  }
  if (pOutputs->GetDrawCount() == 0) {
    RemoveLines();
    m_name.m_strName = name;
    return 0;
  }
  const int n = (int)pOutputs->GetValueCount();
  // Surplus lines go and the others are reused: five lines for three outputs leave indexes 0 to 2.
  RemoveLinesFrom(n);
  // Advances only when a line takes a default, so if outputs 0 and 2 lack a colour they get
  // defaults 0 and 1.
  int nextColour = 0;
  auto defaultColour = [&](CLineProperty* pLine) {
    if (ColorProperty* pColour = pSettings->GetDefTechColor(nextColour++)) {
      pLine->m_lColor = *pColour;
    } else {
      pLine->m_lColor.m_nPenStyle = 0;
      pLine->m_lColor.m_lColor = techobj::RandomColour();
    }
  };
  for (int i = 0; i < n; ++i) {
    CValue* pValue = pOutputs->GetValueAt(i);
    if (pValue == nullptr) continue;
    if (i == 0) {
      const CString params = GetParamText(pFormula);
      if (params.IsEmpty())
        m_name.m_strParam.Empty();
      else
        m_name.m_strParam.Format("(%s)", (LPCTSTR)params);
    }
    CLineProperty* pLine = GetLine(i);
    if (pLine == nullptr) {
      pLine = new CLineProperty;
      m_ayLines.Add(pLine);
    }
    pLine->FreeStr();
    // A hidden output keeps its line, so the indexes of later outputs still match; Calculate gives
    // it no column.
    if (!pValue->IsStyle(kLineShown)) {
      pLine->RemoveStyle(kLineShown);
      continue;
    }
    pLine->SetStyle(kLineShown);
    if (pValue->IsStyle(kOutputHidesName))
      pLine->m_strName.Empty();
    else
      pLine->m_strName.Format("%s", (LPCTSTR)pOutputs->GetObjectName(pValue));
    auto* pOutput = dynamic_cast<CExpValue*>(pValue);
    CArray<CValue*, CValue*>* pAttrs = pOutput ? pOutput->GetParam() : nullptr;
    const int count = pAttrs ? (int)pAttrs->GetSize() : 0;
    // The test reads the name just set, so an output whose name is hidden does not match here.
    if (count > 0 && pLine->m_strName.CompareNoCase("REFLINE") == 0) {
      pLine->RemoveStyle(kLineShown);
    } else {
      // By position the attributes are style bits, colour, pen style, width and text, and -1
      // leaves a numeric one unset. The values -1, 255, 7, 2 add no style, set colour 255, turn
      // the out-of-range pen style 7 into 0 and set width 2.
      for (int j = 0; j < count && j < 5; ++j) {
        CValue* pAttr = pAttrs->GetAt(j);
        if (pAttr == nullptr) continue;
        KqCurDataInfoStatus status;
        const double v = pAttr->GetValue(&status);
        const int x = (int)v;
        switch (j) {
          case 0:
            if (x != -1) pLine->AddStyle((DWORD)x);
            break;
          case 1:
            if (x != -1)
              pLine->m_lColor.m_lColor = (COLORREF)x;
            else
              defaultColour(pLine);
            break;
          case 2:
            if (x != -1) pLine->m_lColor.m_nPenStyle = x > 5 ? 0 : x;
            break;
          case 3:
            if (x != -1) pLine->m_lColor.m_nWidth = x > 10 ? 0 : x;
            break;
          case 4:
            if (v != kNoText) {
              const CString& text = status.GetCatStr();
              if (char* p = pLine->AllocStr(text.GetLength() + 1)) std::memcpy(p, (LPCTSTR)text, text.GetLength() + 1);
            }
            break;
        }
      }
    }
    // With fewer than two attributes the colour case above was never reached.
    if (count < 2) defaultColour(pLine);
  }
  m_name.m_strName = name;
  SetLines(&m_ayLines);
  return 1;
}

void CFinancialCalc::Calculate(StockUserInfo* pStock, CalcItem* pItem, DWORD dwFlags) {
  // List runs pass no stock; their subject reaches the engine through the line's context instead.
  if (pStock && (dwFlags & CALC_SINGLE)) {
    std::memset(static_cast<void*>(&m_ask), 0, sizeof m_ask);
    m_ask.m_codes[0] = pStock->m_stockCode;
    m_pDataSource->SetAsk(&m_ask, 0);
  }
  CMapVariabile* pOutputs = Outputs();
  if (dwFlags & (CALC_SINGLE | CALC_FIRST)) {
    // Column -1 with null pointers is the start notice, and the same call at the end closes the
    // run, so overrides must check for it before using the line.
    OnLineCalculated(-1, nullptr, nullptr, nullptr, dwFlags);
    if (m_name.IsStyle(kStyleRebuild)) {
      SetFormula(m_name.m_strName, m_name.m_wStyle & 0xFF);
      pOutputs = Outputs();
    }
  }
  if (pOutputs && pOutputs->GetValueCount() > 0) {
    if (pOutputs->GetDrawCount() == 0) {
      RemoveLines();
      return;
    }
    // Only shown lines advance the column: with output 1 of three hidden, outputs 0 and 2 become
    // columns 0 and 1. The row is passed by address, so what an override stores there reaches the
    // next line's call.
    int column = 0, row = 0;
    const int bars = (int)m_pDataSource->GetBars().Size();
    for (int i = 0; i < (int)pOutputs->GetValueCount(); ++i) {
      if (m_pRunFlag && *m_pRunFlag == 0) break;
      auto* pOutput = dynamic_cast<CExpValue*>(pOutputs->GetValueAt(i));
      CLineProperty* pLine = GetLine(i);
      if (pOutput == nullptr || pLine == nullptr) continue;
      pLine->Free();
      // The line only borrows the item. In a list run that is a local of the run, so the pointer
      // must not be used afterwards.
      pLine->m_pContext = pItem;
      pOutput->Calculate(&pLine, 0, bars, 0, m_pDataSource);
      if (pLine->IsStyle(kLineShown)) OnLineCalculated(column++, pLine, pItem, &row, dwFlags);
    }
  }
  if (dwFlags & (CALC_SINGLE | CALC_LAST)) OnLineCalculated(-1, nullptr, nullptr, nullptr, dwFlags);
}

void CFinancialCalc::Notify(const CalcProgress& progress) {
  // SendMessage returns after the window has handled the record, which is why a record on the
  // caller's stack will do; posting it would leave a dangling pointer.
  if (m_pOwner && ::IsWindow(m_pOwner->GetSafeHwnd()))
    m_pOwner->SendMessage(m_ZET_DOWNLOADDATA_MSG, 2, reinterpret_cast<LPARAM>(&progress));
}

// A list run tells its owner it starts; the owner may hand out the run flag, without one
// the run keeps its own.
void CFinancialCalc::BeginListRun() {
  CalcProgress start;
  start.m_nKind = CalcProgress::kStart;
  start.m_nTotal = -1;
  start.m_nField = 2;
  LRESULT answer = 0;
  if (m_pOwner && ::IsWindow(m_pOwner->GetSafeHwnd()))
    answer = m_pOwner->SendMessage(m_ZET_DOWNLOADDATA_MSG, 2, reinterpret_cast<LPARAM>(&start));
  // A nonzero answer is the address of a long that the owner keeps alive; writing 0 there stops
  // the run.
  m_pRunFlag = answer ? reinterpret_cast<long*>(answer) : &m_nOwnRunFlag;
  *m_pRunFlag = 1;
}

void CFinancialCalc::CalcStockList(CArray<StockUserInfo*, StockUserInfo*>* pStocks, CalcItem* pTemplate) {
  m_mapColumnWidth.RemoveAll();
  if (pStocks == nullptr || pStocks->GetSize() == 0) return;
  CalcItem item = pTemplate ? *pTemplate : CalcItem();
  BeginListRun();
  const int n = (int)pStocks->GetSize();
  int i = 0;
  for (; i < n; ++i) {
    if (m_pRunFlag && *m_pRunFlag == 0) break;
    // An unset stop event costs up to 20 ms per stock, so 500 stocks spend about 10 seconds
    // waiting here.
    if (m_pStopEvent && ::WaitForSingleObject(m_pStopEvent->m_hObject, 20) == WAIT_OBJECT_0) break;
    StockUserInfo* pStock = pStocks->GetAt(i);
    if (pStock == nullptr) continue;
    item.m_code = pStock->m_stockCode;
    Calculate(nullptr, &item, ListFlags(i, n));
    CalcProgress done;
    done.m_nKind = CalcProgress::kItemDone;
    done.m_nTotal = n;
    done.m_nPosition = i;
    done.m_nField = 2;
    Notify(done);
  }
  CalcProgress finished;
  finished.m_nKind = CalcProgress::kFinished;
  // Equals the list size after a full run; a run stopped before its third stock reports 2.
  finished.m_nPosition = i;
  finished.m_nField = 2;
  Notify(finished);
  // Detaches the run's own flag so later Calculate calls do not test it. An owner's flag stays
  // attached.
  if (m_pRunFlag == &m_nOwnRunFlag) m_pRunFlag = nullptr;
  m_pDataSource->EmptyData();
}

void CFinancialCalc::CalcNameList(CStringArray* pNames, CalcItem* pTemplate) {
  m_mapColumnWidth.RemoveAll();
  if (pNames == nullptr || pNames->GetSize() == 0) return;
  CalcItem item = pTemplate ? *pTemplate : CalcItem();
  BeginListRun();
  CMapVariabile* pOutputs = Outputs();
  const int lines = pOutputs ? (int)pOutputs->GetValueCount() : 1;
  const int n = (int)pNames->GetSize();
  for (int i = 0; i < n; ++i) {
    if (m_pRunFlag && *m_pRunFlag == 0) break;
    if (m_pStopEvent && ::WaitForSingleObject(m_pStopEvent->m_hObject, 20) == WAIT_OBJECT_0) break;
    const CString& name = pNames->GetAt(i);
    if (name.IsEmpty()) continue;
    item.SetName(name);
    Calculate(nullptr, &item, ListFlags(i, n));
    CalcProgress done;
    done.m_nKind = CalcProgress::kItemDone;
    // Progress counts lines here, not names: four names with three outputs give a total of 12, and
    // the second name reports position 3.
    done.m_nTotal = lines * n;
    done.m_nPosition = i * lines;
    done.m_strText = name;
    done.m_nField = 2;
    Notify(done);
  }
  CalcProgress finished;
  finished.m_nKind = CalcProgress::kFinished;
  finished.m_nField = 2;
  Notify(finished);
  if (m_pRunFlag == &m_nOwnRunFlag) m_pRunFlag = nullptr;
  m_pDataSource->EmptyData();
}
