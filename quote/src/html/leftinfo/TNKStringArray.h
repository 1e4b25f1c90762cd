// A template file's lines: a string array with the loader of the information templates.
#pragma once

#include <afx.h>
#include <afxtempl.h>

class CTNKStringArray : public CStringArray {
 public:
  CTNKStringArray() = default;
  // Rows of a table are held by value.
  CTNKStringArray(const CTNKStringArray& other) : CStringArray() { Copy(other); }
  CTNKStringArray& operator=(const CTNKStringArray& other) {
    if (this != &other) Copy(other);
    return *this;
  }

  // Fills lines with the file's lines, comment lines (";" or the full-width "；" first)
  // dropped: 1 when a line is left, else 0. A missing or empty file is written from the
  // default text (when there is one) and gives 0 with lines empty.
  static int LoadTemplateFile(CStringArray& lines, const CString& path, const CString& defaultText);
};

// The first line from start on that equals text without regard to case; -1 for none,
// an empty text or a start outside 0 .. count.
int FindStringNoCase(const CStringArray& lines, const CString& text, int start);

// Rows of a grid in the archive form of a string array.
inline CArchive& operator<<(CArchive& ar, const CTNKStringArray& a) {
  const_cast<CTNKStringArray&>(a).Serialize(ar);
  return ar;
}
inline CArchive& operator>>(CArchive& ar, CTNKStringArray& a) {
  a.Serialize(ar);
  return ar;
}
