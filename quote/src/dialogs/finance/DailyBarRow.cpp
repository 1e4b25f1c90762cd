/*
 * Writes one ex-rights record into a list row, turning the per-share amounts into the per-ten
 * figures users read and trimming the zeros of the three decimals.
 */
#include "dialogs/finance/DailyBarRow.h"

#include <evalcore/expression.h>

#include "FinanceData.h"

void FormatDailyBarRow(CListCtrl* pList, const ChuQuanData* pRecord, int nRow) {
  if (!pList || !pRecord) return;
  const int d = pRecord->m_date;
  CString text;
  // The day is one decimal number: 20240607 splits into 2024, 607 / 100 = 6 and 7.
  text.Format("%04d/%02d/%02d", d / 10000, d % 10000 / 100, d % 100);
  pList->SetItemText(nRow, 0, text);
  // Shares are shown per ten held; the rights price as it is.
  const double values[4] = {(double)pRecord->m_bonus * 10.0, (double)pRecord->m_rights * 10.0,
                            (double)pRecord->m_rightsPrice, (double)pRecord->m_cash * 10.0};
  for (int column = 1; column <= 4; ++column) {
    text.Format("%.3f", values[column - 1]);
    pList->SetItemText(nRow, column, jwSubZero(text));
  }
}
