// The left information pane's page, assembled from six template files of the settings
// folder (each written from its built-in default on first use) and a list of link tables.
#pragma once

#include <afx.h>
#include <afxtempl.h>

#include "html/leftinfo/TNKStringArray.h"

// The built-in templates, line for line.
extern const char* const g_strLeftInfoBodyDefault;
extern const char* const g_strLeftInfoTableDefault;
extern const char* const g_strLeftInfoEntryDefault;
extern const char* const g_strLeftInfoItemLeftDefault;
extern const char* const g_strLeftInfoItemRightDefault;
extern const char* const g_strLeftInfoItemDefault;

struct DataItem {
  CString caption;
  CString key;
};

struct ZXHTMLDataTable {
  CString name;
  CArray<DataItem, const DataItem&> items;

  ZXHTMLDataTable() = default;
  ZXHTMLDataTable(const ZXHTMLDataTable& other) : name(other.name) { items.Copy(other.items); }
  ZXHTMLDataTable& operator=(const ZXHTMLDataTable& other) {
    if (this != &other) {
      name = other.name;
      items.Copy(other.items);
    }
    return *this;
  }
};

// The arrays' archive form (they are never stored; their serialisation has to exist).
inline CArchive& operator<<(CArchive& ar, const DataItem& d) { return ar << d.caption << d.key; }
inline CArchive& operator>>(CArchive& ar, DataItem& d) { return ar >> d.caption >> d.key; }
inline CArchive& operator<<(CArchive& ar, const ZXHTMLDataTable& t) {
  ar << t.name;
  const_cast<ZXHTMLDataTable&>(t).items.Serialize(ar);
  return ar;
}
inline CArchive& operator>>(CArchive& ar, ZXHTMLDataTable& t) {
  ar >> t.name;
  t.items.Serialize(ar);
  return ar;
}

class CZXHTMLTableArray : public CArray<ZXHTMLDataTable, const ZXHTMLDataTable&> {
 public:
  ~CZXHTMLTableArray() { RemoveAll(); }
  // Writes folder + file ("LeftInfo.htm" and the settings folder for empty texts); 1 when
  // written, 0 when the file cannot be written (the old one then stays).
  int WriteHtmlFile(CString file = CString(), CString folder = CString()) const;
  // The page text WriteHtmlFile writes, its templates read from folder.
  CString BuildPage(const CString& folder) const;
};
