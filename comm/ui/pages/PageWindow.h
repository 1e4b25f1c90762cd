// What the settings sheet's pages share: how a page window is made, and the fields of the
// records they read by position.
#pragma once

#include <afxwin.h>
#include <afxdlgs.h>

#include <cstring>

#include "KqConfigBase.h"

namespace commpages {

// Offsets of fields the record headers keep unnamed.
constexpr size_t kLineTypeOffset = 350;         // DqtConnectParam: line type, 8-bit
constexpr size_t kUserAddedOffset = 488;        // DqtConnectParam: 1 = added by the user, 16-bit
constexpr size_t kUnifiedLoginOffset = 769;     // DqtCommonalityInfo flags, 8-bit each
constexpr size_t kLineKindOffset = 1199;
constexpr size_t kAskLineOffset = 1200;
constexpr size_t kDefaultRow7Offset = 1205;     // trading market: default row index
constexpr size_t kTradingLinkOffset = 1206;     // handle of the quote-trading link window

template <typename T>
inline BYTE& ByteAt(T& record, size_t offset) {
  return reinterpret_cast<BYTE*>(&record)[offset];
}
template <typename T>
inline WORD WordAt(const T& record, size_t offset) {
  WORD v;
  std::memcpy(&v, reinterpret_cast<const BYTE*>(&record) + offset, sizeof v);
  return v;
}
template <typename T>
inline void SetWordAt(T& record, size_t offset, WORD v) {
  std::memcpy(reinterpret_cast<BYTE*>(&record) + offset, &v, sizeof v);
}

// A fixed text field's text: up to its size, a zero ends it earlier.
inline CString FieldText(const char* field, size_t size) { return CString(field, (int)strnlen(field, size)); }
// Copies the text into the field, zero-padded; a text that fills the field has no zero.
inline void SetField(char* field, size_t size, const CString& text) {
  std::memset(field, 0, size);
  std::memcpy(field, (LPCSTR)text, std::min<size_t>((size_t)text.GetLength(), size));
}

// The page window from its template, for the sheet to take in as its child.
BOOL CreatePageWindow(CPropertyPage& page, LPCTSTR lpszTemplateName, CWnd* pParentWnd);

}  // namespace commpages
