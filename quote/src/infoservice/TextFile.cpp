/*
 * Saves text to a file in one atomic write, and frees the string arrays held by an answer's field
 * map.
 */
#include "infoservice/TextFile.h"

#include <kr/paths.h>

#include <string>

BOOL WriteTextFile(CString text, CString path) {
  std::string native;
  if (path.IsEmpty() || !kr::ResolvePath(path, &native)) return FALSE;
  return kr::WriteFileAtomically(native, std::string((LPCSTR)text, (size_t)text.GetLength())) ? TRUE : FALSE;
}

void ReleaseAnswerMap(AnswerFieldMap& map) {
  POSITION pos = map.GetStartPosition();
  while (pos != nullptr) {
    CString key;
    CStringArray* values = nullptr;
    map.GetNextAssoc(pos, key, values);
    // The map stores bare pointers, so RemoveAll frees no array.
    delete values;
  }
  map.RemoveAll();
}
