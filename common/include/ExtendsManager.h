// Locally configured display values: named attributes of products and exchange rates of
// foreign currencies, read from "alt.xml" of the setting folder.
#pragma once

#include <afx.h>

#include <map>

class CExtendsManager {
 public:
  CExtendsManager() {}
  CExtendsManager(const CExtendsManager& o) = default;
  CExtendsManager& operator=(const CExtendsManager& o) = default;
  ~CExtendsManager() {}

  // FALSE, with the values held so far kept, when the file cannot be read or parsed or
  // has no top-level "Extends".
  BOOL LoadExtendAttribute();
  // Empty when not configured; the look-up leaves an empty entry behind.
  CString GetExtendValue(const char* pszSymbol, const char* pszName);
  // The rate of the code in any case; 1.0 when not configured.
  double GetForex(const char* pszCurrency);

  std::map<CString, std::map<CString, CString>> m_mapProduct;
  std::map<CString, double> m_mapForex;
};

extern CExtendsManager g_extendManager;
