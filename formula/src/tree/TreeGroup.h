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

// Message 1129 to the formula editor's source view, before a node leaves a tree: wParam
// 0 before a move to the recycle bin (the formula's password is checked), 1 before removal
// for good (the view also takes the formula out of the store and frees its value); lParam
// points at this record. An answer of 2 keeps the node where it is.
constexpr UINT kMsgFormulaRemove = WM_USER + 105;
constexpr LRESULT kFormulaRemoveRefused = 2;
struct CTreeNodeMessage {
  CTreeGroup* m_pNode = nullptr;
  HTREEITEM m_hItem = nullptr;
};
