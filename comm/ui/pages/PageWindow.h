// What the settings sheet's pages share: how a page window is made, and the fields of the
// records they read by position.
#pragma once

#include <afxwin.h>
#include <afxdlgs.h>

#include <cstring>

#include "FixedField.h"
#include "KqConfigBase.h"

namespace commpages {

using commfield::FieldText;
using commfield::SetField;

// Offsets of fields the record headers keep unnamed.
constexpr size_t kLineTypeOffset = 350;         // DqtConnectParam: line type, 8-bit
constexpr size_t kUnifiedLoginOffset = 769;     // DqtCommonalityInfo flags, 8-bit each
constexpr size_t kLineKindOffset = 1199;
constexpr size_t kAskLineOffset = 1200;
constexpr size_t kDefaultRow7Offset = 1205;     // trading market: default row index
constexpr size_t kTradingLinkOffset = 1206;     // handle of the quote-trading link window

template <typename T>
inline BYTE& ByteAt(T& record, size_t offset) {
  return reinterpret_cast<BYTE*>(&record)[offset];
}


// The page window from its template, for the sheet to take in as its child.
BOOL CreatePageWindow(CPropertyPage& page, LPCTSTR lpszTemplateName, CWnd* pParentWnd);

}  // namespace commpages
