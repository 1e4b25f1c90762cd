// Rewriting the order of a profile's sections without ever leaving a half-written file:
// the new text goes to a temporary file beside the profile, further edits go there too,
// and one rename puts it in place. A rewrite that fails anywhere leaves the profile as
// it was.
#pragma once

#include <afx.h>

#include <functional>

// Moves the named sections to the end of the profile, in the given order (names compared
// without regard to case; a name not in the profile is skipped, a name given twice moves
// once). Every other line keeps its place and its bytes, so keys the mover does not know
// (sealed passwords beside a record) travel with their section. edit, when given, changes
// the temporary file (its path is the argument) before it replaces the profile; an edit
// that answers 0 abandons the rewrite. 1 when the profile was replaced, else 0.
int CommRewriteProfile(LPCSTR pszProfile, const CStringArray& moveToEnd,
                       const std::function<int(LPCSTR pszTempFile)>& edit = nullptr);
