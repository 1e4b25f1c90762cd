/*
 * Loads and saves lists of combined conditions and turns a condition into display text. File
 * access and format are kept apart: ReadUnionFile takes the file whole and lets ReadUnionBytes
 * parse it, while WriteUnionFile has UnionBytes build everything before the target is touched.
 * Both directions must serialize the same fields in the same order. The lists own their conditions
 * until FreeUnionList deletes them.
 */
#include "select/UnionFile.h"

#include <KqFilePath.h>
#include <evalcore/records.h>
#include <kr/paths.h>

#include <fstream>
#include <iterator>
#include <string>

#include "services/ConditionLists.h"

namespace formulary::select {

namespace {
constexpr int kSettingsFolder = 4;
constexpr int kFieldType = 18;
// 64 << 20 is 67108864 bytes. It bounds the buffer that ReadUnionFile allocates from the file's
// size.
constexpr std::streamoff kLargestFile = 64 << 20;
}  // namespace

CString UnionFilePath() { return CKqFilePath::GetPath(kSettingsFolder) + "Union.exp"; }

int ReadUnionBytes(const std::vector<unsigned char>& bytes, UnionList& list) {
  if (bytes.empty()) return 0;
  // CMemFile attaches to a writable buffer without copying it, so this copy is needed and must
  // outlive the file object.
  std::vector<unsigned char> copy(bytes);
  CMemFile file(copy.data(), static_cast<UINT>(copy.size()));
  int read = 0;
  // Holds the entry being read until the list owns it. If Serialize throws, the handler deletes
  // it; it is reset after Add so that a later exception cannot delete a listed entry.
  UnionSelCondition* pending = nullptr;
  try {
    CArchive ar(&file, CArchive::load);
    KqFormulaFileHead head;
    head.Serialize(ar);
    if (!head.IsValid()) return 0;
    // The count covers empty slots too: a count of 3 with flags 1, 0, 1 adds two entries and
    // returns 2.
    for (int i = 0; i < head.m_nCount; ++i) {
      BYTE present = 0;
      ar >> present;
      if (present != 1) continue;
      pending = new UnionSelCondition;
      pending->Serialize(ar);
      list.Add(pending);
      pending = nullptr;
      ++read;
    }
  } catch (CException* e) {
    e->Delete();
    delete pending;
  }
  return read;
}

int ReadUnionFile(const CString& path, UnionList& list) {
  std::string native;
  if (!kr::ResolvePath(path, &native)) return 0;
  std::ifstream in(native, std::ios::binary);
  if (!in) return 0;
  in.seekg(0, std::ios::end);
  const std::streamoff size = in.tellg();
  // Also catches the -1 that tellg gives on failure.
  if (size <= 0 || size > kLargestFile) return 0;
  in.seekg(0);
  std::vector<unsigned char> bytes(static_cast<size_t>(size));
  if (!in.read(reinterpret_cast<char*>(bytes.data()), size)) return 0;
  return ReadUnionBytes(bytes, list);
}

std::vector<unsigned char> UnionBytes(const UnionList& list) {
  CMemFile file;
  {
    CArchive ar(&file, CArchive::store);
    KqFormulaFileHead head("组合条件", static_cast<int>(list.GetSize()));
    head.Serialize(ar);
    for (INT_PTR i = 0; i < list.GetSize(); ++i) {
      const BYTE present = list[i] ? 1 : 0;
      ar << present;
      if (list[i]) list[i]->Serialize(ar);
    }
    // Flushes the archive's buffer into the memory file; the length taken below would otherwise
    // miss the buffered bytes.
    ar.Close();
  }
  const auto size = static_cast<size_t>(file.GetLength());
  std::vector<unsigned char> bytes(size);
  // Writing left the position at the end, where Read would return nothing.
  file.SeekToBegin();
  if (size) file.Read(bytes.data(), static_cast<UINT>(size));
  return bytes;
}

bool WriteUnionFile(const CString& path, const UnionList& list) {
  std::string native;
  if (!kr::ResolvePath(path, &native)) return false;
  const std::vector<unsigned char> bytes = UnionBytes(list);
  return kr::WriteFileAtomically(native, std::string(bytes.begin(), bytes.end()));
}

void FreeUnionList(UnionList& list) {
  for (INT_PTR i = 0; i < list.GetSize(); ++i) delete list[i];
  list.RemoveAll();
}

CString DescribeCondition(const SingleSelCondition& condition) {
  CString text;
  if (condition.m_nType == kFieldType) {
    // The field's name goes into a copy, so the stored condition keeps the id that
    // GetFinanceItemName looks up.
    SingleSelCondition named;
    named.Copy(condition);
    named.m_strLine = GetFinanceItemName(condition.m_strLine);
    named.GetDescribe(text);
    return text;
  }
  condition.GetDescribe(text, GetExpTypeName(condition.m_nType));
  return text;
}

CString DescribeUnion(const UnionSelCondition* condition) {
  CString text;
  if (!condition || !condition->m_pGroups) return text;
  for (INT_PTR g = 0; g < condition->m_pGroups->GetSize(); ++g) {
    const UnionSelConditionSub* group = (*condition->m_pGroups)[g];
    if (!group) continue;
    CString line;
    // Numbers follow the slot, not the groups shown: with a null group in slot 1, slot 2 still
    // reads "3." and its second condition "3.2".
    line.Format("%i.", static_cast<int>(g + 1));
    text += line + group->m_strLabel + "\r\n";
    if (!group->m_pConditions) continue;
    for (INT_PTR c = 0; c < group->m_pConditions->GetSize(); ++c) {
      line.Format("%i.%i", static_cast<int>(g + 1), static_cast<int>(c + 1));
      text += line + DescribeCondition(*(*group->m_pConditions)[c]) + "\r\n";
    }
  }
  return text;
}

}  // namespace formulary::select
