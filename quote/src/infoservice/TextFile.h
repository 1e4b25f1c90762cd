// The generated pages' file writer and the release of an answer's field map.
#pragma once

#include <afx.h>
#include <afxtempl.h>

// Field name -> that field's values, one per row; the map owns its arrays.
using AnswerFieldMap = CTypedPtrMap<CMapStringToPtr, CString, CStringArray*>;

// Replaces the file with exactly the text's bytes (an empty text leaves an empty file);
// FALSE, the old file untouched, when it cannot be written.
BOOL WriteTextFile(CString text, CString path);
// Deletes every array of the map and empties it.
void ReleaseAnswerMap(AnswerFieldMap& map);
