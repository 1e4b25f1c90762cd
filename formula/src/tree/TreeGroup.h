// CTreeGroup: the record a formula tree item's data points at. The tree owns it; a formula
// node points at a value of the store, which it never frees.
#pragma once

#include <afxcmn.h>

class CExpression;
class CValue;

struct CTreeGroup {
  enum : BYTE {
    kRoot = 1,
    kGroup = 2,
    kFormula = 4,
    kIdentifier = 0x10,  // no value: the payload is an identifier (a category code)
  };
  BYTE m_cType = 0;
  HTREEITEM m_hItem = nullptr;  // kept equal to the item that shows the node
  INT_PTR m_lPayload = 0;       // kFormula: the store value (CValue*)

  CValue* GetValue() const;
  // Null for a node without value.
  CExpression* GetExp() const;
};
