// Former names, help texts and the library's error log. Placeholders until they are
// written.
#include "PublicData.h"

int CPublicData::InitStockWhilomNameToBourseInfo(int) { return 0; }
CString CPublicData::GetContentsByHelpID(int) { return CString(); }
void CPublicData::ExceptionHandler(const char*, int) {}
