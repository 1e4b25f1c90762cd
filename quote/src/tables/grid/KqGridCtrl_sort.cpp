// Sorting the grid's rows by the texts of one column, and the quote table's client-side
// sort of its whole stock list by name, code or a finance figure. Row indices are 32-bit
// throughout, so lists of any length sort.
#include <cstdlib>
#include <cstring>
#include <vector>

#include "FinanceData.h"
#include "KQuickSort.h"
#include "MarketRecords.h"
#include "datavault/KqDisk.h"
#include "tables/columns/jwTableColume.h"
#include "tables/grid/GridPaintParts.h"
#include "tables/grid/KqGridCtrl.h"
#include "tables/grid/LocalSortRecord.h"

namespace {
// Orders the grid in two ways. SortTextItems partitions rows in place by the texts of one column,
// with CompareText as the judge, and moves cells and row heights. LocalSortState reorders the
// stock list itself: LocalSort builds one record per stock when the column, list or size has
// changed, sorts the records and refills the list from them. The heading rows' entries leave the
// front of the list before that and come back as nulls. Value records outlive the sort, so that
// GetLocalSortValue can serve their figures until Free drops them.
constexpr double kMissingStockValue = -2147483648.0;
// Two bits: either one alone switches CompareText to numbers.
constexpr DWORD kSortNumeric = 0x60000;
constexpr DWORD kSortAbsolute = 0x800000;
}  // namespace

BOOL CKqGridCtrl::SortColumn(WORD nColumnID, BOOL bAscending) {
  const int nCol = GetColumnIndexByID(nColumnID);
  if (nCol < 0) return FALSE;
  // Column and direction are stored before the heading click is raised, so its handler already
  // finds the new sort state.
  m_nSortColumn = nCol;
  m_bSortAscending = bAscending ? 1 : 0;
  OnHeadingClick(CCellID(0, 0), bAscending ? 1 : 0);
  return TRUE;
}

int CKqGridCtrl::CompareText(const CString& str1, const CString& str2) {
  if (m_dwSortFlags & kSortNumeric) {
    // The numbers the cells show: a colour marker is no sign where the painter strips it,
    // and a marker before the number's own minus would make the text read as 0.
    double a = kq::grid::ShownNumber(str1, m_dwSortFlags), b = kq::grid::ShownNumber(str2, m_dwSortFlags);
    if (m_dwSortFlags & kSortAbsolute) {
      a = a < 0 ? -a : a;
      b = b < 0 ? -b : b;
    }
    const double d = a - b;
    // Numbers order the other way round from texts: the smaller compares as the greater.
    return d == 0 ? 0 : d < 0 ? 1 : -1;
  }
  // Bytes are compared unsigned, so the lead bytes of Chinese characters (0x80 and up) order after
  // ASCII; as signed chars they would come before it.
  const unsigned char* a = reinterpret_cast<const unsigned char*>((LPCTSTR)str1);
  const unsigned char* b = reinterpret_cast<const unsigned char*>((LPCTSTR)str2);
  for (;; ++a, ++b) {
    if (*a != *b) return *a < *b ? -1 : 1;
    if (*a == 0) return 0;
  }
}

// Quicksort on rows nLow to nHigh, where nHigh -1 stands for the last row. With bAscending the
// rows that compare greater go first; as CompareText turns numbers round, 3 then comes before 5.
// FALSE also covers a range of one row, which has nothing to sort.
BOOL CKqGridCtrl::SortTextItems(int nCol, BOOL bAscending, int nLow, int nHigh) {
  if (nCol >= m_nCols) return FALSE;
  if (nHigh == -1) nHigh = m_nRows - 1;
  if (nHigh <= nLow) return FALSE;

  // The pivot is held as a text, not as a row number, because its row may be swapped away during
  // the partition.
  const CString pivot = GetItemText((nLow + nHigh) / 2, nCol);
  int lo = nLow, hi = nHigh;
  while (lo <= hi) {
    if (bAscending) {
      while (lo < nHigh && CompareText(GetItemText(lo, nCol), pivot) > 0) ++lo;
      while (hi > nLow && CompareText(GetItemText(hi, nCol), pivot) < 0) --hi;
    } else {
      while (lo < nHigh && CompareText(GetItemText(lo, nCol), pivot) < 0) ++lo;
      while (hi > nLow && CompareText(GetItemText(hi, nCol), pivot) > 0) --hi;
    }
    if (lo <= hi) {
      // Equal rows stay where they are, but lo and hi still step past them, so a run of equal
      // texts cannot stall the loop.
      if (CompareText(GetItemText(lo, nCol), GetItemText(hi, nCol)) != 0) {
        // Cells move, row objects stay: a table's pointers into a row keep their row.
        for (int c = 0; c < m_nCols; ++c) {
          // Both pointers are fetched before either is stored; otherwise the second store would
          // put a cell back on itself.
          CGridCell* pLo = GetCell(lo, c);
          CGridCell* pHi = GetCell(hi, c);
          SetCell(lo, c, pHi);
          SetCell(hi, c, pLo);
        }
        // The height array may be shorter than the row count, so heights travel only when both
        // rows have one.
        if (lo < m_arRowHeights.GetSize() && hi < m_arRowHeights.GetSize()) {
          UINT h = m_arRowHeights[lo];
          m_arRowHeights[lo] = m_arRowHeights[hi];
          m_arRowHeights[hi] = h;
        }
      }
      ++lo;
      --hi;
    }
  }
  // hi can end at -1, for instance when rows 0 and 1 split at row 0. The test keeps that from
  // being passed on, where it would mean the last row.
  if (nLow < hi) SortTextItems(nCol, bAscending, nLow, hi);
  if (lo < nHigh) SortTextItems(nCol, bAscending, lo, nHigh);
  return TRUE;
}

BOOL CKqGridCtrl::CancelSort() {
  if (m_nSortColumn == -1) return FALSE;
  m_nSortColumn = -1;
  m_LocalSort.Free();
  Refresh();
  return TRUE;
}

BOOL CKqGridCtrl::IsLocalSortStale() {
  if (m_nSortColumn == -1) return FALSE;
  jwTableColume* pColumn = GetColumnObject(m_nSortColumn);
  if (pColumn == nullptr) return FALSE;
  return m_LocalSort.nColumnID != (int)pColumn->GetColumnID();
}

double CKqGridCtrl::GetLocalSortValue(int nRecord, StockUserInfo* pStock) {
  if (nRecord < 0 || nRecord >= m_LocalSort.nCount || m_LocalSort.pRecords == nullptr) return 0.0;
  const LocalSortRecord& record = m_LocalSort.pRecords[nRecord];
  // After the list has changed, a row's index may point at another stock's record; a caller that
  // passes its stock then gets 0.0 instead of a foreign figure.
  if (pStock != nullptr && pStock != record.pStock) return 0.0;
  return record.dValue;
}

// ---- the stock list's own sort ----------------------------------------------------------

void LocalSortState::Free() {
  delete[] pRecords;
  pRecords = nullptr;
  nCount = 0;
  // -1 equals neither direction, so the next LocalSort counts as changed. The list and column ID
  // stay, as BuildFinanceRecords calls Free after they are set.
  nLastAscending = -1;
  nKept = 0;
}

namespace {
// Takes the heading rows' entries off the front of the list: they are put back unsorted.
int DropKeptEntries(LocalSortState& s) {
  // Free zeroes nKept, so it has to run before this. With 2 heading rows and 50 entries, 2 are
  // removed, nKept becomes 2 and 48 is returned.
  s.nKept = s.pGrid != nullptr ? s.pGrid->GetFixedRowCount() : 0;
  const int n = (int)s.pStocks->GetSize();
  const int kept = s.nKept < n ? s.nKept : n;
  if (kept > 0) s.pStocks->RemoveAt(0, kept);
  return (int)s.pStocks->GetSize();
}
}  // namespace

BOOL LocalSortState::BuildFinanceRecords() {
  if (pStocks == nullptr || nColumnID == -1) return FALSE;
  Free();
  nCount = DropKeptEntries(*this);
  if (nCount < 1) {
    nCount = 0;
    return FALSE;
  }
  pRecords = new LocalSortRecord[nCount];
  for (int i = 0; i < nCount; ++i) {
    StockUserInfo* pStock = pStocks->GetAt(i);
    pRecords[i].pStock = pStock;
    if (pStock == nullptr) {
      // The record of a null entry only fills its place in the array; LocalSort leaves it out when
      // it refills the list.
      pRecords[i].dValue = kMissingStockValue;
      continue;
    }
    const HisFinanceData* pData = CKqDisk::GetFinaceData(&pStock->m_stockCode, -1);
    if (pData == nullptr) {
      pRecords[i].dValue = 0.0;
      continue;
    }
    CKqFinanceData finance;
    static_assert(sizeof(CKqFinanceData) == sizeof(HisFinanceData));
    std::memcpy(static_cast<void*>(&finance), pData, sizeof(HisFinanceData));
    const double v = finance.GetDataByID((unsigned)nColumnID).m_dData;
    // The finance data marks a figure it lacks with -2147483648; as 0.0 it does not sort below
    // every real loss.
    pRecords[i].dValue = (long long)v == -2147483648LL ? 0.0 : v;
  }
  return TRUE;
}

LocalSortRecord* LocalSortState::LocalSort(int, int, CArray<StockUserInfo*, StockUserInfo*>* pList, int nID,
                                           BOOL bAscending) {
  if (pList == nullptr) return nullptr;
  const int nAscending = bAscending ? 1 : 0;
  bool changed = nLastAscending != nAscending;
  std::vector<LocalSortTextRecord> texts;

  // The list's size should be heading entries plus records, such as 2 + 48 = 50. Any other size
  // means that stocks came or went, and the records are rebuilt; a mere change of direction sorts
  // the existing ones again.
  if (nID != nColumnID || pList != pStocks || (int)pList->GetSize() != nKept + nCount) {
    changed = true;
    pStocks = pList;
    nColumnID = nID;
    if (IsLocalSortFinanceColumn(nID)) {
      if (!BuildFinanceRecords()) return nullptr;
    } else if (nID == kLocalSortNameColumn || nID == kLocalSortCodeColumn) {
      Free();
      const int n = DropKeptEntries(*this);
      if (n < 1) return nullptr;
      texts.resize(n);
      for (int i = 0; i < n; ++i) {
        StockUserInfo* pStock = pStocks->GetAt(i);
        LocalSortTextRecord& r = texts[i];
        r.pStock = pStock;
        std::memset(r.szText, 0, sizeof r.szText);
        if (pStock == nullptr) continue;
        const CString s = nID == kLocalSortNameColumn ? pStock->GetName() : pStock->GetCode();
        std::strncpy(r.szText, s, sizeof r.szText);
      }
    }
  }
  // Set only after the build, because Free resets it to -1 on the way.
  nLastAscending = nAscending;

  if (changed && (!texts.empty() || pRecords != nullptr)) {
    KQuickSort sort;
    if (!texts.empty()) {
      sort.m_records = texts.data();
      sort.m_recordSize = (short)sizeof(LocalSortTextRecord);
      // The structs are packed, so the key follows the pointer directly: with 4-byte pointers it
      // lies at offset 4 and a value record takes 12 bytes.
      sort.m_keyOffset = (short)offsetof(LocalSortTextRecord, szText);
      sort.m_keyType = 64;
      sort.m_high = (int)texts.size() - 1;
    } else {
      sort.m_records = pRecords;
      sort.m_recordSize = (short)sizeof(LocalSortRecord);
      sort.m_keyOffset = (short)offsetof(LocalSortRecord, dValue);
      sort.m_keyType = -8;
      sort.m_high = nCount - 1;
    }
    sort.m_low = 0;
    if (bAscending)
      QuickSortAscend2(&sort);
    else
      QuickSortDescend2(&sort);

    // The stock pointers are all in the sorted records by now, so the list can be emptied and
    // refilled.
    pStocks->RemoveAll();
    if (pGrid != nullptr) pStocks->SetSize(nKept);  // null entries: the heading rows
    if (!texts.empty()) {
      for (const LocalSortTextRecord& r : texts) pStocks->Add(r.pStock);
      nCount = 0;  // the text records go now; the next call finds the size changed
    } else {
      for (int i = 0; i < nCount; ++i)
        if (pRecords[i].pStock != nullptr) pStocks->Add(pRecords[i].pStock);
    }
  }
  // Null after a name or code sort too, since no value records are kept for those; null alone does
  // not tell that nothing was sorted.
  return pRecords;
}
