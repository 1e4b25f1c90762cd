// The row writer of the finance-data dialog's ex-rights list (除权日, 送股, 配股, 配股价, 红利):
// the date as yyyy/mm/dd and the four values through the formula engine's zero trimming.
#pragma once

#include <afxwin.h>
#include <afxcmn.h>

struct ChuQuanData;

// Sets the five texts of an existing row, in column order; nothing else changes.
void FormatDailyBarRow(CListCtrl* pList, const ChuQuanData* pRecord, int nRow);
