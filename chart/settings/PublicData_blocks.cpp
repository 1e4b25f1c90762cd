// Block files, the block catalogues and the block pseudo-market. Placeholders: each
// answers "nothing found" until the block layer is written.
#include "PublicData.h"

int CPublicData::ReadBlock(CStockInfoArray*, CString, int, const CodeInfo*, CListCtrl*, CStringArray*) { return 0; }
int CPublicData::AddDelToBlock(CString, int, void*, CString, int) { return 0; }
int CPublicData::OperatorBlock(CString, CStockInfoArray*, int) { return 0; }
int CPublicData::StockInBlockList(const StockUserInfo*, CStringArray& names, CString) {
  return static_cast<int>(names.GetSize());
}
int CPublicData::GetBlockNames(int, CStringArray*, CListCtrl*, const char*) { return 0; }
int CPublicData::IsUserDefBlock(CString) { return 0; }
int CPublicData::InitDefBlock() { return 0; }
CString CPublicData::GetDefBlock(int) { return CString(); }
int CPublicData::MyWriteToBlockManager(const char*, const char*, const char*, int, const char*, const char*) {
  return 1;
}
int CPublicData::ReplaceBlockName(CString, CString, CString, CString) { return 0; }
int CPublicData::InitBlockToBourseInfo(int) { return 0; }
int CPublicData::NormalizeBlockDef() { return 0; }
