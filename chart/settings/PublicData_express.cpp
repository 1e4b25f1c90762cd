// Formula access: the maps, data source and icon lists every chart shares, the exchange
// array the formula plug-in reads them from, and the default indicators of new K-line
// pages.
#include <cstdarg>

#include <evalcore/records.h>

#include "FaceBmpMan.h"
#include "ImageListEx.h"
#include "KqFilePath.h"
#include "PublicData.h"

namespace {

// Sets up what formula charts share and hands it on through one exchange array. InitExpress
// creates the maps and icon lists on its first run and stores their addresses in a fixed order.
// From then on the formula library reports changes through the OpeDefTech callback, which edits
// the default-indicator map. GetDefTech and GetNextDefTech read that same map by position, so an
// add or remove there changes what they return.
constexpr UINT kIdbExpressIcons = 28601;
const char kExpressIconsFile[] = "icons_express.bmp";
constexpr char kImagesFolder = 24;
constexpr int kIconWidth = 16;
constexpr int kIconHeight = 17;
constexpr int kIconsReserved = 130;
constexpr int kIconsGrow = 10;
// Strip pixels of this colour become transparent when the strip is added. A COLORREF is
// 0x00bbggrr, so this is blue 0x80, green 0x80 and red 0.
constexpr COLORREF kIconMask = 0x808000;

// Style value 1 of an expression marks it a default indicator.
constexpr DWORD kDefTechStyle = 1;

// Gives back a list even when the strip is null or has no bitmap; that list is simply empty, so
// callers need no null check.
CImageListEx* NewIconList(CBitmap* strip) {
  auto* images = new CImageListEx;
  images->Create(kIconWidth, kIconHeight, ILC_COLOR24 | ILC_MASK, kIconsReserved, kIconsGrow);
  if (strip && strip->GetSafeHandle()) images->Add(strip, kIconMask);
  return images;
}

CExpression* DefTechExpress(CMapVariabile* map, INT_PTR index) {
  CValue* value = map ? map->GetValueAt(index) : nullptr;
  return value ? value->GetExp() : nullptr;
}

}  // namespace

void CPublicData::CreateExpressImages() {
  CBitmap resource;
  LPCSTR name = MAKEINTRESOURCE(kIdbExpressIcons);
  // A failed load leaves the bitmap without a handle, which NewIconList turns into an empty list.
  if (HINSTANCE module = ::AfxFindResourceHandle(name, RT_BITMAP)) resource.Attach(::LoadBitmap(module, name));
  m_pExpImages[0] = NewIconList(&resource);

  CBitmap file;
  const CString path = CKqFilePath::GetPath(kImagesFolder) + kExpressIconsFile;
  m_pExpImages[1] = NewIconList(CFaceBmpMan::LoadBMPImage(file, path, nullptr) ? &file : nullptr);
}

int CPublicData::InitExpress(void* extra, ...) {
  // A filled array means the setup has run: a later call returns the count and ignores its extra
  // pointers.
  if (m_ayExchange.GetSize() > 0) return static_cast<int>(m_ayExchange.GetSize());
  if (!m_pExpress) m_pExpress = new CMapVariabile;
  if (!m_pVariabile) m_pVariabile = new CMapVariabile;
  if (!m_pFunction) m_pFunction = new CMapVariabile;
  if (!m_pExpImages[0] && !m_pExpImages[1]) CreateExpressImages();
  // Entries are told apart by position alone: the three maps take 0 to 2, the callback 3, the data
  // source 4, the colours 5, the icons 6, and the caller's extras start at 7.
  m_ayExchange.Add(m_pExpress);
  m_ayExchange.Add(m_pVariabile);
  m_ayExchange.Add(m_pFunction);
  // The library calls it through this type: a change of either side fails to build.
  const KqFormulaEventFn onFormulaEvent = &CPublicData::OpeDefTech;
  m_ayExchange.Add(reinterpret_cast<void*>(onFormulaEvent));
  m_ayExchange.Add(&m_dataSource);
  m_ayExchange.Add(&m_ayDefTechColor);
  m_ayExchange.Add(m_pExpImages[0]);
  va_list args;
  va_start(args, extra);
  // The extras must end with a null pointer; a plain 0 is an int and may be narrower than the
  // pointer read here.
  for (void* p = extra; p != nullptr; p = va_arg(args, void*)) m_ayExchange.Add(p);
  va_end(args);
  return static_cast<int>(m_ayExchange.GetSize());
}

CExpression* CPublicData::GetExpress(CString name, int type) {
  // Upper-casing the by-value copy lets "ma" find the key "MA" and leaves the caller's string
  // alone.
  name.MakeUpper();
  CValue* value = nullptr;
  if (!m_pExpress || !m_pExpress->Lookup(name, type, value) || !value) return nullptr;
  return value->GetExpByCompile();
}

CMapVariabile* CPublicData::GetExpDraw(CString name, int type) {
  CExpression* express = GetExpress(name, type);
  return express ? express->GetExpDraw() : nullptr;
}

CMapVariabile* CPublicData::GetDefTechAnalysis() {
  if (!m_pDefTech) m_pDefTech = new CMapVariabile;
  return m_pDefTech;
}

int CPublicData::OpeDefTech(CValue* value, int, void*, const char* operation) {
  CMapVariabile* map = GetZetPublicData()->GetDefTechAnalysis();
  if (!operation) return 1;
  const CString op = operation;
  CExpression* express = value ? value->GetExp() : nullptr;
  if (op == "+") {
    if (!express || !express->IsExpressType(1)) return 1;
    express->AddStyle(kDefTechStyle);
    // Keyed by name and kind, the way "-" finds it again.
    CValue* known = nullptr;
    if (!map->Lookup(express->GetName(), express->GetExpressType(), known)) map->AddExpress(express->GetName(), value);
  } else if (op == "-") {
    CValue* known = nullptr;
    if (!express || !map->Lookup(express->GetName(), express->GetExpressType(), known)) return 1;
    express->RemoveStyle(kDefTechStyle);
    // The value was looked up before its key goes, because the lookup could not find it
    // afterwards.
    map->RemoveKey(express->GetName(), express->GetExpressType());
    map->DeleteAt(known);
  } else if (op == "d") {
    map->RemoveAll();
  }
  return 1;
}

CString CPublicData::GetDefTech(int index) {
  CExpression* express = index >= 0 ? DefTechExpress(m_pDefTech, index) : nullptr;
  CString name;
  if (express) name.Format("%s", static_cast<LPCTSTR>(express->GetName()));
  return name;
}

CString CPublicData::GetNextDefTech(CString name, int forward) {
  const int count = m_pDefTech ? static_cast<int>(m_pDefTech->GetValueCount()) : 0;
  if (count == 0) return CString();
  int found = -1;
  for (int i = 0; i < count && found < 0; ++i)
    if (GetDefTech(i).CompareNoCase(name) == 0) found = i;
  if (found < 0) return GetDefTech(forward ? count - 1 : 0);
  // Both directions wrap round: with 3 entries, forward from 2 gives 0, and back from 0 gives (0 +
  // 2) % 3 = 2.
  return GetDefTech(forward ? (found + 1) % count : (found + count - 1) % count);
}

int CPublicData::GetNextDefTechIndex(CString, int) { return -1; }

int CPublicData::AnalyzeStr(CString text, const char* separators, CStringArray& parts) {
  // Without the leading :: the member would call itself.
  return ::AnalyzeStr(text, separators, parts);
}

CString CPublicData::AdjustStr(CString text, int& length, CString* rest) { return ::AdjustStr(text, length, rest); }
