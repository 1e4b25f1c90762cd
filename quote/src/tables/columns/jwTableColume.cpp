// A quote table's column object.
#include "tables/columns/jwTableColume.h"

#include "PublicData.h"

namespace {

// Builds a column's heading item from its id. The constructor looks up the catalogue record and
// points the flag and format words into it, or at words of its own when there is none, then fills
// words still unset with defaults. The accessors go through GetColProperty, which looks the record
// up again as long as it is null.
constexpr short kColorHeadingBack = 4;   // "背景"
constexpr short kColorDynamicText = 127; // "报表动态文本"
constexpr DWORD kUnset = 0xFFFFFFFFu;

UINT SignBits(WORD id) {
  switch (id) {
    case 10048: case 10049: case 10053: case 10054: case 10055: case 10056:
    case 11001: case 11003: case 11004: case 11042: case 11043: case 11061: case 11066:
      return 0x400;
    case 10050:
      return 0x600;
    case 10057: case 11002: case 11007:
      return 0xC00;
    default:
      return id >= 11021 && id <= 11028 ? 0x400 : 0x100;
  }
}

UINT SortBits(WORD id) {
  switch (id) {
    case 10047: case 11000: case 11020: case 11040: case 11060:
      return 0x10000;
    case 11068:
      return 0x2000000;
    default:
      return 0x20000;
  }
}

COLORREF* EntryColorPtr(short id) {
  CPublicData* pData = GetZetPublicData();
  ColorProperty* pEntry = pData ? pData->GetColorEntry(id) : nullptr;
  return pEntry ? &pEntry->m_lColor : nullptr;
}

}  // namespace

UINT jwTableColume::DefaultColFlags(WORD nColumnID) {
  // For id 10050 this is 0x75 | 0x600 | 0x20000 = 0x20675.
  return GVIF_DEFAULT_MASK | SignBits(nColumnID) | SortBits(nColumnID);
}

jwTableColume::jwTableColume(WORD nColumnID) : m_nColumnID(nColumnID) {
  m_pProperty = GetByKey(nColumnID);
  if (m_pProperty) {
    m_pMask = &m_pProperty->m_dwStyle;
  } else {
    m_pMask = new UINT(kUnset);
    m_cOwned |= kOwnMask;
  }
  // The default is written into the shared record, so later columns of this id find the word
  // already set.
  if (*m_pMask == kUnset) *m_pMask = DefaultColFlags(nColumnID);

  if (m_pProperty) {
    m_pFormat = &m_pProperty->m_dwDataStyle;
  } else {
    m_pFormat = new UINT(kUnset);
    m_cOwned |= kOwnFormat;
  }
  if (*m_pFormat == kUnset) *m_pFormat = DT_CENTER | DT_VCENTER | DT_WORDBREAK;

  m_strText = GetName(nColumnID);
  m_pBkColor = EntryColorPtr(kColorHeadingBack);
  m_pTextColor = nullptr;
  // The low 16 bits of m_dwColor are a colour entry id; an id without an entry falls through to
  // the dynamic-text colour.
  if (m_pProperty) m_pTextColor = EntryColorPtr((short)(m_pProperty->m_dwColor & 0xFFFF));
  if (m_pTextColor == nullptr) m_pTextColor = EntryColorPtr(kColorDynamicText);
  m_lParam = (LPARAM)this;
  m_nFitWidth = 0;
}

jwTableColume::~jwTableColume() {
  // Only words allocated by the constructor are freed; the others belong to the catalogue record.
  if (m_cOwned & kOwnMask) delete m_pMask;
  if (m_cOwned & kOwnFormat) delete m_pFormat;
}

CZetTableColProperty* jwTableColume::GetColProperty() {
  if (m_pProperty == nullptr) m_pProperty = GetByKey(m_nColumnID);
  return m_pProperty;
}

CString jwTableColume::GetTitleText() {
  CZetTableColProperty* p = GetColProperty();
  return p ? p->m_strName : GetName(m_nColumnID);
}

UINT& jwTableColume::GetCellMask() {
  static UINT s_nMask;
  if (CZetTableColProperty* p = GetColProperty()) return p->m_dwFormat;
  // Without a record all columns share this one word, reset on each call, so nothing written
  // through the reference lasts.
  s_nMask = GVIF_DEFAULT_MASK;
  return s_nMask;
}

UINT& jwTableColume::GetCellFormat() {
  static UINT s_nFormat;
  if (CZetTableColProperty* p = GetColProperty()) return p->m_dwDataFormat;
  s_nFormat = GVIF_DEFAULT_FORMAT;
  return s_nFormat;
}

void jwTableColume::SetColFormat(UINT nFormat, BOOL bDataCells) {
  if (bDataCells) {
    if (CZetTableColProperty* p = GetColProperty()) p->m_dwDataFormat = nFormat;
  } else if (m_pFormat) {
    *m_pFormat = nFormat;
  }
}

int jwTableColume::GetColWidth() {
  CZetTableColProperty* p = GetColProperty();
  return p ? (int)(signed char)p->m_cType : 7;
}

void jwTableColume::SetColWidth(char cWidth) {
  if (CZetTableColProperty* p = GetColProperty()) p->m_cType = cWidth;
}
