// The settings object itself: construction at load, Init, the style mask, the font zoom,
// the brush and the archive helper.
#include "PublicData.h"

#include "ImageListEx.h"

CPublicData::CPublicData() : m_dataSource(nullptr, 0x120000) {}
CPublicData::~CPublicData() {}
void CPublicData::Serialize(CArchive&) {}
int CPublicData::Init() { return 1; }
void CPublicData::SetStyle(const ZetStyleSettting& value) {
  m_lStyle = static_cast<int64_t>((static_cast<uint64_t>(value.m_dwHigh) << 32) | value.m_dwLow);
}
int CPublicData::SetFontZoom(int) { return 0; }
int CPublicData::IsMaxOrMin(int) const { return 0; }
CBrush* CPublicData::GetBrushByColor(COLORREF) { return nullptr; }
CString CPublicData::ZetGetszEmptyText() { return " －"; }
int CPublicData::ZetSetFont(int, int) { return 0; }
int CPublicData::SaveLoad(int, CObject*, CString) { return 0; }
CFont* CPublicData::GetDefaultFont() { return nullptr; }
ColorProperty* CPublicData::GetColorProperty(short) { return nullptr; }
FontProperty* CPublicData::GetFontProperty(short) { return nullptr; }
ZetSettingProperty* CPublicData::GetSettingProperty(short) { return nullptr; }
ZetSettingProperty* CPublicData::GetSettingProperty(int) { return nullptr; }
ColorProperty* CPublicData::GetDefTechColor(int) { return nullptr; }
int CPublicData::InitExpress(void*, ...) { return 0; }
CExpression* CPublicData::GetExpress(CString, int) { return nullptr; }
CMapVariabile* CPublicData::GetExpDraw(CString, int) { return nullptr; }
CMapVariabile* CPublicData::GetDefTechAnalysis() { return nullptr; }
int CPublicData::OpeDefTech(CValue*, int, void*, const char*) { return 1; }
CString CPublicData::GetDefTech(int) { return CString(); }
CString CPublicData::GetNextDefTech(CString, int) { return CString(); }
int CPublicData::GetNextDefTechIndex(CString, int) { return -1; }
int CPublicData::AnalyzeStr(CString text, const char* separators, CStringArray& parts) {
  return ::AnalyzeStr(text, separators, parts);
}
CString CPublicData::AdjustStr(CString text, int& length, CString* rest) { return ::AdjustStr(text, length, rest); }
