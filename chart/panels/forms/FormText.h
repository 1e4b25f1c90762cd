// What the quote forms share: their cell texts, the table pen and fonts of the panel,
// and the bounded reading of the answers they take.
#pragma once

#include <afx.h>

#include <cstdint>

#include "DrawRTable.h"

class CommRealTimeData;

namespace rforms {

// A price against the reference, in the instrument's unit and decimals.
CString Price(double value, double reference, double unit, short decimals);
// A value signed against 0; flags of LongToString (4 appends "%").
CString Signed(double value, double divisor, short decimals, short flags = 0);
// A value without a colour character (shown whole, in the row's own colour).
CString Plain(double value, double divisor, short decimals);
// A count in 万 or 亿 with its leading blank.
CString Large(int64_t value);
// The empty-value marker.
CString Empty();

// The pen of every panel form: style 6, widths 1, the horizontal and vertical line colours.
JwLOGPEN FormPen();
FontProperty* Font(short id);

// A row record of the forms: share and coloured unless flags say otherwise, right-aligned,
// caption in the fixed-text colour; separator draws a line under it.
GridLine* Row(const char* caption, uint16_t flags = 0xA00, short valueColour = 0, bool separator = false,
              uint16_t format = DT_RIGHT, short captionColour = 5);

// The first entry of a 0x0201 answer (u16 count at 16, entries from 20) when it holds one
// and its 32-byte head and record of recordSize bytes lie inside length.
const char* FirstQuoteEntry(const DataHead* head, int length, int recordSize);
// The entry of that code, walking at most the entries that fit in length; entries are
// sized by their market.
const char* FindQuoteEntry(const DataHead* head, int length, const CodeInfo& code, int* recordSize);

// The answer of an event record and whether a table takes it at all: a completed receive
// with an answer under one of the table's indexes.
struct Answer {
  const DataHead* head = nullptr;
  int length = 0;
  bool push = false;
};
bool TakeAnswer(CDrawRTable* table, void* record, Answer& out);
// The record of the table's instrument in a real-time push; null when the push holds none.
CommRealTimeData* PushedRecord(CDrawRTable* table, const DataHead* head);

}  // namespace rforms
