// CTreeItemRecord: one root, group or formula of a tree as a group file holds it and as
// items travel between trees. The value block starts with a marker byte (0 none, 1 a
// formula, 2 a formula with style 0x8000000) that the record writes itself.
#pragma once

#include <afxcmn.h>

class CExpValue;

class CTreeItemRecord {
 public:
  enum : BYTE { kNoValue = 0, kValue = 1, kMarkedValue = 2 };
  static constexpr DWORD kMarkedStyle = 0x8000000;

  CTreeItemRecord() = default;
  // Only the name goes with the record: the value belongs to the store (or its reader).
  ~CTreeItemRecord() = default;

  // Reading makes a new value (the caller's from then on); a marker other than 0, 1 and 2
  // throws CArchiveException.
  void Serialize(CArchive& ar);
  // Reading in steps, for a reader that reads the value block itself: the marker (a marker
  // other than 0, 1 and 2 throws), then, after the value block, the rest of the record.
  static BYTE ReadMarker(CArchive& ar);
  void ReadRest(CArchive& ar);

  CExpValue* m_pValue = nullptr;
  CString m_strName;
  BYTE m_cKind = 0;  // 1 root, 2 group, 4 formula
  int m_nImage = 0;
  int m_nSelectedImage = 0;
  BYTE m_cType = 0;  // the category code of the root it lies under
  UINT m_nStateMask = TVIS_BOLD;
  UINT m_nState = 0;
};
