// The archive form of a tree item record.
#include "tree/TreeItemRecord.h"

#include <evalcore/expression.h>

#include <memory>

#include "tree/TreeGroup.h"

CValue* CTreeGroup::GetValue() const {
  // One payload field serves two kinds of node, so the identifier bit is tested before the cast;
  // otherwise GetExp would follow a category code as if it were a pointer.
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
  const BYTE marker = ReadMarker(ar);
  m_pValue = nullptr;
  if (marker != kNoValue) {
    // The unique_ptr frees the half-read value if its own Serialize throws; it lets go only once
    // the value block has been read whole.
    auto value = std::make_unique<CExpValue>();
    value->Serialize(ar);
    if (marker == kMarkedValue) value->AddStyle(kMarkedStyle);
    m_pValue = value.release();
  }
  // From here m_pValue is a bare pointer that the destructor does not free, so a failure in the
  // rest of the record deletes it before passing the exception on.
  try {
    ReadRest(ar);
  } catch (...) {
    delete m_pValue;
    m_pValue = nullptr;
    throw;
  }
}

BYTE CTreeItemRecord::ReadMarker(CArchive& ar) {
  BYTE marker = 0;
  ar >> marker;
  if (marker != kNoValue && marker != kValue && marker != kMarkedValue)
    AfxThrowArchiveException(CArchiveException::badSchema);
  return marker;
}

void CTreeItemRecord::ReadRest(CArchive& ar) {
  int32_t image = 0, selected = 0;
  ar >> m_cType >> m_strName >> m_cKind >> image >> selected;
  m_nImage = image;
  m_nSelectedImage = selected;
}
