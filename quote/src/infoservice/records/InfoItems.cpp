/*
 * Gives meaning to the raw bytes of an index record: the accessors copy fields out by offset, and
 * the attachment tests build on them. List nodes hold their own heap copy of a record, and the
 * array deletes its nodes only through its two remove methods. The remaining functions fill
 * fixed-size blocks for attachments, signatures and sort keys.
 */
#include "infoservice/records/InfoItems.h"

#include <algorithm>
#include <cstring>

namespace {
const char kSignTag[9] = {'T', 'R', 'O', 'L', 'D', 0x01, 0x02, 'K', 'Q'};

// Copied bytewise because offsets such as 199 are not multiples of four.
int32_t IntAt(const InfoIndex& r, int offset) {
  int32_t v = 0;
  std::memcpy(&v, reinterpret_cast<const char*>(&r) + offset, 4);
  return v;
}
}  // namespace

namespace InfoIndexField {
uint8_t Marker(const InfoIndex& r) { return (uint8_t)reinterpret_cast<const char*>(&r)[0]; }
int32_t ItemId(const InfoIndex& r) { return IntAt(r, 199); }
int32_t Status(const InfoIndex& r) { return IntAt(r, 203); }
int32_t LevelGrades(const InfoIndex& r) { return IntAt(r, 207); }
int32_t AnnexId(const InfoIndex& r, int slot) { return slot >= 0 && slot < 5 ? IntAt(r, 211 + 4 * slot) : 0; }
int32_t Department(const InfoIndex& r) { return IntAt(r, 231); }
int32_t Publisher(const InfoIndex& r) { return IntAt(r, 235); }
int32_t Auditor(const InfoIndex& r) { return IntAt(r, 243); }
// The landed record keeps a server type at 254-255 for other items; this service reads
// the byte at 255 as its state.
uint8_t State(const InfoIndex& r) { return (uint8_t)reinterpret_cast<const char*>(&r)[255]; }
void SetInt(InfoIndex& r, int offset, int32_t value) {
  // An offset whose four bytes would not fit inside the record is ignored.
  if (offset >= 0 && offset <= (int)sizeof r - 4) std::memcpy(reinterpret_cast<char*>(&r) + offset, &value, 4);
}
}  // namespace InfoIndexField

bool InfoItemHasAnnex(const InfoIndex& r) {
  const uint8_t state = InfoIndexField::State(r);
  return InfoIndexField::Marker(r) == InfoIndexField::kServiceMarker && (state == 0 || state == 2);
}

int InfoItemAnnexCount(const InfoIndex& r) {
  // Slots are counted only after the marker and state test, so nonzero ids in another kind of
  // record give 0.
  if (!InfoItemHasAnnex(r)) return 0;
  int n = 0;
  for (int i = 0; i < 5; ++i) n += InfoIndexField::AnnexId(r, i) != 0 ? 1 : 0;
  return n;
}

tagZiXunInfoIndexNode::tagZiXunInfoIndexNode(int32_t nodeId, const InfoIndex* source, int32_t nodeExtra) {
  // The early return leaves the member defaults: id and extra -1, record null.
  if (nodeId == -1 || source == nullptr) return;
  id = nodeId;
  extra = nodeExtra;
  record = new InfoIndex;
  std::memcpy(record, source, sizeof *record);
}

// May run again on a released node, since deleting null does nothing.
void tagZiXunInfoIndexNode::Release() {
  delete record;
  record = nullptr;
  id = extra = -1;
}

tagZiXunInfoIndexNode* CZiXunInfoIndexArray::FindNodeByRecord(const InfoIndex* record) const {
  if (record == nullptr) return nullptr;
  // Compares addresses, not contents: only the node's own copy is found, never the source it was
  // copied from.
  for (INT_PTR i = 0; i < GetSize(); ++i)
    if (GetAt(i) && GetAt(i)->record == record) return GetAt(i);
  return nullptr;
}

void CZiXunInfoIndexArray::RemoveNodesById(int32_t id) {
  // Runs backwards so that RemoveAt does not shift an unvisited node past the index; several nodes
  // may share the id.
  for (INT_PTR i = GetSize() - 1; i >= 0; --i) {
    if (GetAt(i) == nullptr || GetAt(i)->id != id) continue;
    delete GetAt(i);
    RemoveAt(i);
  }
}

void CZiXunInfoIndexArray::RemoveAllNodes() {
  for (INT_PTR i = 0; i < GetSize(); ++i) delete GetAt(i);
  RemoveAll();
}

tagZiXunNoticeAnnexInfo* NewAnnexBlock(uint32_t length) {
  // The trailing () zeroes the whole block. For 10 data bytes it is 118 + 10 + 1 = 129 bytes.
  char* bytes = new char[sizeof(tagZiXunNoticeAnnexInfo) + (size_t)length + 1]();
  auto* head = reinterpret_cast<tagZiXunNoticeAnnexInfo*>(bytes);
  head->m_nLength = length;
  return head;
}

void EmptyInfoSignRecord(InfoSignRecord& r) {
  // The tag is kept, so IsInfoSignRecord accepts an empty record too; type 0xFF and blank texts
  // set it apart.
  std::memcpy(r.m_cTag, kSignTag, sizeof kSignTag);
  r.m_cType = 0xFF;
  std::memset(r.m_szRole, ' ', sizeof r.m_szRole);
  std::memset(r.m_szName, ' ', sizeof r.m_szName);
}

void BuildInfoSignRecord(InfoSignRecord& r, uint8_t type, const CString& role, const CString& name) {
  // Role and name are padded with spaces and cut at 20 and 40 bytes, with no terminating zero.
  std::memset(&r, ' ', sizeof r);
  std::memcpy(r.m_cTag, kSignTag, sizeof kSignTag);
  r.m_cType = type;
  std::memcpy(r.m_szRole, (LPCSTR)role, std::min<size_t>((size_t)role.GetLength(), sizeof r.m_szRole));
  std::memcpy(r.m_szName, (LPCSTR)name, std::min<size_t>((size_t)name.GetLength(), sizeof r.m_szName));
}

bool IsInfoSignRecord(const void* record) {
  return record != nullptr && std::memcmp(record, kSignTag, sizeof kSignTag) == 0;
}

CString InfoSignRecordText(const InfoSignRecord& r) {
  // The explicit length is needed because the record has no terminator.
  return CString(reinterpret_cast<const char*>(&r), (int)sizeof r);
}

void BuildInfoSortKey(InfoSortKey& key, int32_t value, const CString& text) {
  key.m_nValue = value;
  if (text.IsEmpty()) return;
  std::memset(key.m_szText, 0, sizeof key.m_szText);
  // Copies at most 63 bytes, so the last one stays zero.
  std::memcpy(key.m_szText, (LPCSTR)text, std::min<size_t>((size_t)text.GetLength(), sizeof key.m_szText - 1));
}
