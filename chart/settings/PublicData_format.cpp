// Number and text formatting and the quote-table columns. Placeholders until the
// formatting layer is written: texts are empty, values 0.
#include "PublicData.h"

namespace {
int Empty(char* out) {
  if (out) *out = '\0';
  return 0;
}
}  // namespace

int LongToString(unsigned int, unsigned int, unsigned int, short, char* out, short) { return Empty(out); }
int LongToString(double, double, double, short, char* out, short) { return Empty(out); }
int LongToString(long double, long double, long double, short, char* out, short) { return Empty(out); }
int LongToString(int, int, int, short, char* out, short) { return Empty(out); }

int CPublicData::LongToString(unsigned int, unsigned int, unsigned int, short, char* out, short) { return Empty(out); }
int CPublicData::LongToString(double, double, double, short, char* out, short) { return Empty(out); }
int CPublicData::LongToString(long double, long double, long double, short, char* out, short) { return Empty(out); }
int CPublicData::LongToString(int, int, int, short, char* out, short) { return Empty(out); }
CString CPublicData::ConvertChinaOfWeek(int) { return CString(); }
CString CPublicData::GetDispCode(const CodeInfo*) { return CString(); }
int64_t CPublicData::LongToTime(long) { return -1; }
CString CPublicData::GetSpecialCharOfColor(int) { return CString(); }
int CPublicData::GetRequestMask(DWORD& first, DWORD& second, int, ...) {
  first = second = 0;
  return 0;
}
double CPublicData::GetDataByColID(const KqStockRealTime*, const StockOtherData*, const StockUserInfo*, long, int,
                                   int) {
  return 0;
}
CString CPublicData::GetStockTypeName(short, short, int) { return CString(); }
CString CPublicData::GetStockTypeName(const PageViewInfo*, int) { return CString(); }
int CPublicData::GetStockTypeByIndex(int, int) { return 0; }
int CPublicData::GetIdByStockType(short, short, int) { return 0; }
