// The families of host request codes a page frame answers, one file each. Every function
// answers true (with the result in out) when the code is its own.
#pragma once

#include <afxwin.h>

class CKqChildFrame;
class StockUserInfo;

namespace kr::quote::host {

bool AnswerDataService(CKqChildFrame* frame, int code, LPARAM lParam, LRESULT& out);
bool AnswerBlockQuery(CKqChildFrame* frame, int code, LPARAM lParam, LRESULT& out);
bool AnswerSelection(CKqChildFrame* frame, int code, LPARAM lParam, LRESULT& out);
bool AnswerBlockStatistics(CKqChildFrame* frame, int code, LPARAM lParam, LRESULT& out);
bool AnswerAlert(CKqChildFrame* frame, int code, LPARAM lParam, LRESULT& out);
bool AnswerQuoteRequest(CKqChildFrame* frame, int code, LPARAM lParam, LRESULT& out);

// The engine's formula tables from the chart settings' formula store, and the field
// values its field conditions test (StockFieldValue).
void SetUpEngineTables();
// What the quote table shows of a stock under a field id, as the selection runs read it on
// their workers: a finance figure of the stock's record, or the previous close the stock
// table keeps; NaN for none.
double StockFieldValue(const StockUserInfo* stock, int id);

// Codes whose lParam is an address (a record, a text or a window) rather than a value.
bool IsPointerCode(int code, LPARAM lParam);
// True (and logged) for an address another process sent: it means nothing here.
bool RefusesForeignAddress(int code, LPARAM lParam);

// A host request sent to a window: the window's answer.
LRESULT SendRequest(HWND wnd, int code, LPARAM lParam);

// Value records of codes 6 and 7: 1-byte packing.
#pragma pack(push, 1)
struct ValueRecord {
  int32_t tag;
  double value;
  char* text;
};
#pragma pack(pop)

}  // namespace kr::quote::host
