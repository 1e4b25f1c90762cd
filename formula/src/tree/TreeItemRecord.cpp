// The archive form of a tree item record.
#include "tree/TreeItemRecord.h"

#include <evalcore/expression.h>

#include <memory>

#include "tree/TreeGroup.h"

CValue* CTreeGroup::GetValue() const {
  return (m_cType & kIdentifier) ? nullptr : reinterpret_cast<CValue*>(m_lPayload);
}

CExpression* CTreeGroup::GetExp() const {
  CValue* value = GetValue();
  return value ? value->GetExp() : nullptr;
}

void CTreeItemRecord::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    if (m_pValue) {
      ar << static_cast<BYTE>(m_pValue->IsStyle(kMarkedStyle) ? kMarkedValue : kValue);
      m_pValue->Serialize(ar);
    } else {
      ar << static_cast<BYTE>(kNoValue);
    }
    ar << m_cType << m_strName << m_cKind << static_cast<int32_t>(m_nImage) << static_cast<int32_t>(m_nSelectedImage);
    return;
  }
  BYTE marker = 0;
  ar >> marker;
  m_pValue = nullptr;
  if (marker == kValue || marker == kMarkedValue) {
    auto value = std::make_unique<CExpValue>();
    value->Serialize(ar);
    if (marker == kMarkedValue) value->AddStyle(kMarkedStyle);
    m_pValue = value.release();
  } else if (marker != kNoValue) {
    AfxThrowArchiveException(CArchiveException::badSchema);
  }
  int32_t image = 0, selected = 0;
  try {
    ar >> m_cType >> m_strName >> m_cKind >> image >> selected;
  } catch (...) {
    delete m_pValue;
    m_pValue = nullptr;
    throw;
  }
  m_nImage = image;
  m_nSelectedImage = selected;
}
