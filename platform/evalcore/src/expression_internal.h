// The text helpers the formula objects share across their source files.
#pragma once

#include <evalcore/expression.h>

#include <string>

namespace kr::eval::objects {

CString Upper(const CString& s);

CString FromStd(const std::string& s);
std::string ToStd(const CString& s);

// Keys of formulas in the store: the name, then a tab and the type (so that an indicator and
// a condition of one name can live side by side).
CString TypedKey(const CString& name, int type);
// The same key (the plain upper-cased name for type 0) written into key, for a look-up
// that should not make a string each time: key.c_str() is the answer.
const char* TypedKeyInto(std::string& key, const CString& name, int type);

BOOL ContainsNoCase(const CString& text, const CString& keyword);

}  // namespace kr::eval::objects
