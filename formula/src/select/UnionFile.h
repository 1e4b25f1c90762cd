// "Union.exp": the saved combined conditions, and the text that describes one.
#pragma once

#include <afx.h>
#include <afxtempl.h>

#include <vector>

class SingleSelCondition;
class UnionSelCondition;

namespace formulary::select {

using UnionList = CArray<UnionSelCondition*, UnionSelCondition*>;

// The settings folder's "Union.exp".
CString UnionFilePath();
// Appends the present entries of the file's bytes to list (the caller's from then on).
// Reading stops at the bytes' end or the first entry that does not read: what was read so
// far stays. Returns the entries read.
int ReadUnionBytes(const std::vector<unsigned char>& bytes, UnionList& list);
int ReadUnionFile(const CString& path, UnionList& list);
// The file form: the header (its count including empty slots), then per slot a present
// flag and the condition (null slots are flag 0).
std::vector<unsigned char> UnionBytes(const UnionList& list);
// Written whole beside the target and renamed over it; false (the old file kept) when it
// cannot be.
bool WriteUnionFile(const CString& path, const UnionList& list);
void FreeUnionList(UnionList& list);

// "%i." label "\r\n" per group, then "%i.%i" and each condition's text "\r\n".
CString DescribeUnion(const UnionSelCondition* condition);
// One condition's text in a combined condition: type-name prefix, or for a field the
// field's name in place of its id and no prefix.
CString DescribeCondition(const SingleSelCondition& condition);

}  // namespace formulary::select
