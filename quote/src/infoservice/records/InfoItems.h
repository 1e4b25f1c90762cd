// The information service's view of an index record (fields by offset over InfoIndex),
// a dialog's list of record copies, the attachment block, the signature record appended to
// an item's content and the sort key of a list row.
#pragma once

#include <afx.h>
#include <afxtempl.h>

#include <InfoRequests.h>

#include <cstdint>

// Fields of an index record as the information service fills them.
namespace InfoIndexField {
constexpr uint8_t kServiceMarker = 127;
uint8_t Marker(const InfoIndex& r);
int32_t ItemId(const InfoIndex& r);
int32_t Status(const InfoIndex& r);       // 1 audited, 2 deleted, 4 voided, 8 returned
int32_t LevelGrades(const InfoIndex& r);  // level in bits 23-27, grades in the others
int32_t AnnexId(const InfoIndex& r, int slot);  // slot 0..4
int32_t Department(const InfoIndex& r);
int32_t Publisher(const InfoIndex& r);
int32_t Auditor(const InfoIndex& r);
uint8_t State(const InfoIndex& r);  // byte 255
void SetInt(InfoIndex& r, int offset, int32_t value);
}  // namespace InfoIndexField

bool InfoItemHasAnnex(const InfoIndex& r);
int InfoItemAnnexCount(const InfoIndex& r);

struct tagZiXunInfoIndexNode {
  int32_t id = -1;
  InfoIndex* record = nullptr;
  int32_t extra = -1;

  tagZiXunInfoIndexNode() = default;
  // Nothing is kept for an id of -1 or no record.
  tagZiXunInfoIndexNode(int32_t id, const InfoIndex* record, int32_t extra);
  ~tagZiXunInfoIndexNode() { Release(); }
  tagZiXunInfoIndexNode(const tagZiXunInfoIndexNode&) = delete;
  tagZiXunInfoIndexNode& operator=(const tagZiXunInfoIndexNode&) = delete;
  void Release();
};

class CZiXunInfoIndexArray : public CArray<tagZiXunInfoIndexNode*, tagZiXunInfoIndexNode*> {
 public:
  tagZiXunInfoIndexNode* FindNodeByRecord(const InfoIndex* record) const;
  void RemoveNodesById(int32_t id);
  void RemoveAllNodes();
};

#pragma pack(push, 1)
// The head of an attachment block; the data and one zero byte follow it.
struct tagZiXunNoticeAnnexInfo {
  uint32_t m_nLength;
  uint32_t m_nIdOrTimeLow;
  uint8_t m_cNumber;  // 1-based; 0x80 while the bytes are not fetched; 0 for a local file
  uint8_t m_cReserved[27];
  uint16_t m_nZero;
  char m_szFileName[80];
};
static_assert(sizeof(tagZiXunNoticeAnnexInfo) == 118);

struct InfoSignRecord {
  char m_cTag[9];
  uint8_t m_cType;
  char m_szRole[20];
  char m_szName[40];
};
static_assert(sizeof(InfoSignRecord) == 70);

struct InfoSortKey {
  int32_t m_nValue;
  char m_szText[64];
};
static_assert(sizeof(InfoSortKey) == 68);
#pragma pack(pop)

// A new attachment block of length data bytes (head zeroed, the data zero, one zero
// after); freed with delete[] of its bytes.
tagZiXunNoticeAnnexInfo* NewAnnexBlock(uint32_t length);

void EmptyInfoSignRecord(InfoSignRecord& r);
void BuildInfoSignRecord(InfoSignRecord& r, uint8_t type, const CString& role, const CString& name);
bool IsInfoSignRecord(const void* record);
CString InfoSignRecordText(const InfoSignRecord& r);

void BuildInfoSortKey(InfoSortKey& key, int32_t value, const CString& text);
