// The information items' own packets and content: publication (0x0C06) and update
// (0x0C08) behind their 20-byte item head, the publication's payload, the content split
// into its text, its attachment names and its signature records, the captions and state
// texts of the title lists, and the category list the index requests read.
#pragma once

#include <afx.h>
#include <afxtempl.h>

#include <cstdint>
#include <vector>

#include "infoservice/records/InfoItems.h"
#include "infoservice/records/InfoRecords.h"

class CWnd;

constexpr uint16_t kInfoPublish = 0x0C06;
constexpr uint16_t kInfoItemUpdate = 0x0C08;
constexpr uint16_t kInfoCategoryIndex = 0x0502;
constexpr uint16_t kInfoItemContent = 0x0503;
constexpr uint16_t kInfoItemAttachment = 0x0507;
// The head before an item packet's payload.
constexpr int kInfoItemHead = 20;
// One attachment name at the end of a content: 80 bytes of name, CR LF.
constexpr int kAnnexNameBlock = 82;
// What one publication carries at most: the index record's slots, and the bytes of all.
constexpr int kPublishSlots = 5;
constexpr uint32_t kAttachmentSpace = 0x400000;
constexpr char kCategorySection[] = "资讯类别";
constexpr char kCategoryFile[] = "ServiceTree.ini";

// The packet of a payload: its head, the payload, zeros to the next multiple of 8.
std::vector<uint8_t> BuildInfoPacket(uint16_t type, const void* payload, int32_t length);
// Sends the packet through the active page frame (nothing without one or for no payload).
void SendInfoPacket(uint16_t type, const void* payload, int32_t length);
// The update of an item: operation word, its position in the answer it came from, the
// record; nothing for no record or a negative position.
void SendInfoItemOperation(const InfoIndex* record, int32_t position, uint32_t operation);

// Joins the requests into one composite request (0x8FFE: the 16-byte head, the count at 16,
// each length from 18, the requests after the lengths); empty for none.
std::vector<uint8_t> BuildCompositeInfoRequest(const std::vector<std::vector<uint8_t>>& requests);
// Sends that composite through the quote connection; nothing for none.
void SendCompositeInfoRequest(const std::vector<std::vector<uint8_t>>& requests);
struct CNI_ReceiveData;
// The data (length at 416, bytes from 420) of an index, content or attachment answer
// addressed to key, with its packet-index byte; null for another key or a length that
// runs past the bytes received.
const char* InfoItemAnswerData(const CNI_ReceiveData* record, uint32_t key, uint8_t& index, int32_t& length);

// An attachment of a content answer: a block of NewAnnexBlock (owned, freed as bytes).
using CInfoAnnexArray = CArray<tagZiXunNoticeAnnexInfo*, tagZiXunNoticeAnnexInfo*>;
void FreeInfoAnnexes(CInfoAnnexArray& annexes);

// One attachment as a publication sends it.
struct InfoPublishAttachment {
  const tagZiXunNoticeAnnexInfo* block = nullptr;  // name and bytes
  int32_t id = 0;
};
// The payload of a publication: the record (whose attachment slots the caller filled),
// the content's text, CR LF, the attachments' name entries, their bytes, a zero.
std::vector<uint8_t> BuildPublishPayload(const InfoIndex& record, const CString& content,
                                         const InfoPublishAttachment* attachments, int count);

// An index answer (a 16-byte head, then whole 256-byte records) into nodes: the records of
// this service (marker 127, state 0 or 2) with an id, whose publisher and department are the
// given ones, each with its position among the answer's records. The records added, or -1
// for an answer of another size (nothing added then).
int AppendOwnItems(const char* data, int32_t length, int32_t sender, int32_t department, CZiXunInfoIndexArray& nodes);

// The date (yyyymmdd) and time (hhmmss) of a moment on the local clock into a record.
void StampInfoRecord(InfoIndex& record, const CTime& when);

// The text of a content where it lies: the first bytes of the content itself, good while
// the content is, and whether CR LF follows them. A 4 MB item's text is read in place by
// whoever shows it, never copied just to be split off its tail.
struct InfoContentText {
  const char* data = nullptr;
  int32_t length = 0;
  bool lineEnd = false;

  int32_t Length() const { return length + (lineEnd ? 2 : 0); }
  // The text as one string (reusing the string's buffer when it is large enough).
  void CopyTo(CString& out) const;
  CString ToString() const;
};

// Splits a content: with a record of N attachments the last N name blocks become entries
// (id from the record's slot, number slot + 1 with 0x80, data not fetched) and the text
// ends with CR LF before them; with both signature outputs the trailing signature records
// of types 1 and 2 are taken off the text with the CR LF after them. FALSE for no data
// (text untouched then).
BOOL ParseInfoContent(const InfoIndex* record, const char* data, int32_t length, InfoContentText& text,
                      CInfoAnnexArray* annexes, InfoSignRecord* first, InfoSignRecord* second);
// The same with the text copied into a string.
BOOL ParseInfoContent(const InfoIndex* record, const char* data, int32_t length, CString& text,
                      CInfoAnnexArray* annexes, InfoSignRecord* first, InfoSignRecord* second);

// The caption of an item in title lists: "yyyy年mm月dd日" and "hh:mm:ss" of the parts that
// are not 0, two blanks, the title; the title alone when both are 0.
CString FormatInfoDateTime(const InfoIndex* record);
// The same caption into a buffer of size bytes, cut to size - 1 and ended by a zero; its
// length.
int FormatInfoCaption(const InfoIndex& record, char* out, int size);

// The texts of an item's status word in the title lists.
CString AuditStateText(int32_t status);   // "已审核" / "未审核"
CString VoidStateText(int32_t status);    // "已作废" or empty
CString ReturnStateText(int32_t status);  // "已退回" or empty
// The publisher (which 0) or auditor word of a record, addressed from its item id (199).
uint32_t GetInfoOperator(const void* fromItemId, int which);
void SetInfoOperator(void* fromItemId, uint32_t value, int which);
// An attachment head back to nothing: no length, time, name, number; the data's first
// byte 0.
void ResetAnnexInfo(tagZiXunNoticeAnnexInfo* block);

// The program's star table (grade bit -> name), which the information windows share.
CZXSrvInfoMap& InfoStarTable();
// The name of the word's highest grade bit in the map (the user's own word for 0).
CString FindNameById(uint32_t word, const CZXSrvInfoMap& map);
CString FindNameByKey(uint32_t key, const CZXSrvInfoMap& map);

// The categories as the index requests name them: section "资讯类别" of ServiceTree.ini in
// the settings folder rewritten, one "id=id\id;id\%s" each. Nothing for an empty map.
void SaveCategoryList(const CZXSrvInfoMap& categories);

// Whether a file of this name is one that runs rather than shows (case ignored): never
// attached, never opened.
bool IsRefusedAttachmentName(const CString& name);
// Lets the user choose a file and reads it for attaching: FALSE when buffer already holds
// data, the dialog is cancelled, the kind is refused, the file cannot be read or is empty.
// The file is opened for reading only; name is its name without the folder.
BOOL PickAttachmentFile(void*& buffer, int32_t& length, CString& name, CWnd* owner = nullptr);
