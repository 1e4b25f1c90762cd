// Extended attributes of products and exchange rates.
#include "ExtendsManager.h"

#include <basekit/xml.h>

#include <cstdlib>
#include <string>

#include "KqFilePath.h"
#include "kr/paths.h"

// Reads product attributes and exchange rates from alt.xml into two maps and answers lookups from
// them. Until LoadExtendAttribute has succeeded, attributes come back empty and rates as 1.0.
CExtendsManager g_extendManager;

namespace {
// Used both when storing and when looking up a currency, so its case does not matter; product
// symbols are compared as written.
CString Upper(const char* s) {
  CString c = s ? s : "";
  c.MakeUpper();
  return c;
}
}  // namespace

BOOL CExtendsManager::LoadExtendAttribute() {
  CString path = CKqFilePath::GetPath(4) + "alt.xml";
  std::string native;
  if (!kr::ResolvePath(path, &native)) return FALSE;
  basekit::XmlDocument doc;
  if (!doc.LoadFile(native.c_str())) return FALSE;
  basekit::XmlNode root = doc.Root().Child("Extends");
  if (!root) return FALSE;

  // Filled locally and swapped in at the end, so a failed load keeps the earlier data.
  std::map<CString, std::map<CString, CString>> products;
  std::map<CString, double> forex;
  for (basekit::XmlNode p = root.Child("Product"); p; p = p.NextSibling("Product")) {
    basekit::XmlAttribute symbol = p.Attribute("symbol");
    // Products repeating a symbol share one entry, and a later attribute of the same name wins.
    std::map<CString, CString>& attrs = products[CString(symbol ? symbol.Value().c_str() : "")];
    for (basekit::XmlNode a = p.Child("Attr"); a; a = a.NextSibling("Attr")) {
      basekit::XmlAttribute name = a.Attribute("name");
      basekit::XmlNode text = a.FirstChild();
      attrs[CString(name ? name.Value().c_str() : "")] = text ? text.Value().c_str() : "";
    }
  }
  for (basekit::XmlNode f = root.Child("Forex"); f; f = f.NextSibling("Forex")) {
    // Only the first attribute counts: usd="7.5" is stored as 7.5 under "USD".
    basekit::XmlAttribute first = f.FirstAttribute();
    if (!first) continue;
    forex[Upper(first.Name().c_str())] = strtod(first.Value().c_str(), NULL);
  }
  m_mapProduct.swap(products);
  m_mapForex.swap(forex);
  return TRUE;
}

CString CExtendsManager::GetExtendValue(const char* pszSymbol, const char* pszName) {
  // Indexing adds an empty entry for an unknown symbol or name, so a lookup can change the map.
  return m_mapProduct[CString(pszSymbol ? pszSymbol : "")][CString(pszName ? pszName : "")];
}

double CExtendsManager::GetForex(const char* pszCurrency) {
  auto it = m_mapForex.find(Upper(pszCurrency));
  return it == m_mapForex.end() ? 1.0 : it->second;
}
