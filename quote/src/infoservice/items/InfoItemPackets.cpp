/*
 * Builds and sends the information items' packets, and takes apart the index, content and
 * attachment answers that come back. Outgoing data runs from a payload builder through
 * BuildInfoPacket to the active page frame, while composite requests go through SendCommRequest
 * instead. Incoming data passes InfoItemAnswerData's key and length checks before its bytes go to
 * functions such as AppendOwnItems or ParseInfoContent. Fields are mostly copied with memcpy at
 * fixed byte offsets, so the offsets written in one function and read in another must change
 * together. Attachment blocks are byte arrays with a head in front, and FreeInfoAnnexes releases
 * those held in an array.
 */
#include "infoservice/items/InfoItemPackets.h"

#include <afxdlgs.h>
#include <afxwin.h>

#include <KqFilePath.h>
#include <WriteReadStandardConfig.h>
#include <ZetFileDialogBase.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "frame/KqChildFrame.h"
#include "net/CommDispatch.h"
#include "net/CommSend.h"

// The head stores the unpadded length, so a reader can tell payload from filler: 5 payload bytes
// are padded to 8 and give a 28-byte packet whose length field still says 5. An empty vector means
// there is nothing to send.
std::vector<uint8_t> BuildInfoPacket(uint16_t type, const void* payload, int32_t length) {
  if (payload == nullptr || length < 1) return {};
  const size_t padded = ((size_t)length + 7) / 8 * 8;
  std::vector<uint8_t> packet(kInfoItemHead + padded, 0);
  std::memcpy(packet.data(), &type, 2);
  std::memcpy(packet.data() + 4, &length, 4);
  packet[16] = packet[17] = 0xFF;
  std::memcpy(packet.data() + kInfoItemHead, payload, (size_t)length);
  return packet;
}

void SendInfoPacket(uint16_t type, const void* payload, int32_t length) {
  std::vector<uint8_t> packet = BuildInfoPacket(type, payload, length);
  if (packet.empty()) return;
  if (CKqChildFrame* frame = GetActiveChildFrame())
    frame->SendUnit(packet.data(), (int)packet.size(), 0, 1);
}

void SendInfoItemOperation(const InfoIndex* record, int32_t position, uint32_t operation) {
  if (record == nullptr || position < 0) return;
  // The body is copied on to the packet as raw bytes, so the order here is the wire layout:
  // operation at 0, position at 4, record from 8.
  uint8_t body[8 + sizeof(InfoIndex)];
  std::memcpy(body, &operation, 4);
  std::memcpy(body + 4, &position, 4);
  std::memcpy(body + 8, record, sizeof(InfoIndex));
  SendInfoPacket(kInfoItemUpdate, body, (int32_t)sizeof body);
}

void FreeInfoAnnexes(CInfoAnnexArray& annexes) {
  // Each block was allocated as a char array holding the head and its data, so it has to be
  // deleted as char and not through the head's type.
  for (INT_PTR i = 0; i < annexes.GetSize(); ++i) delete[] reinterpret_cast<char*>(annexes[i]);
  annexes.RemoveAll();
}

// Fixed offsets come first: four zero bytes, the record at 4, the text length at 260, five length
// slots at 264 and the text at 284. The ids in attachments are not read here; they reach the
// payload only through the record, which the caller must have filled in the same order.
std::vector<uint8_t> BuildPublishPayload(const InfoIndex& record, const CString& content,
                                         const InfoPublishAttachment* attachments, int count) {
  if (count < 0) count = 0;
  if (count > kPublishSlots) count = kPublishSlots;
  // The text length covers the content, its CR LF and the name entries, but not the attachment
  // bytes. Ten bytes of content with two attachments give 10 + 2 + 164 = 176.
  const size_t textLength = (size_t)content.GetLength() + 2 + (size_t)kAnnexNameBlock * (size_t)count;
  size_t dataLength = 0;
  for (int i = 0; i < count; ++i) dataLength += attachments[i].block->m_nLength;
  std::vector<uint8_t> out(284 + textLength + dataLength + 1, 0);
  std::memcpy(out.data() + 4, &record, sizeof record);
  const uint32_t t = (uint32_t)textLength;
  std::memcpy(out.data() + 260, &t, 4);
  // Slots past count keep the zeros the vector was created with.
  for (int i = 0; i < count; ++i) std::memcpy(out.data() + 264 + 4 * i, &attachments[i].block->m_nLength, 4);
  uint8_t* p = out.data() + 284;
  std::memcpy(p, (LPCSTR)content, (size_t)content.GetLength());
  p += content.GetLength();
  *p++ = '\r';
  *p++ = '\n';
  for (int i = 0; i < count; ++i) {
    const char* name = attachments[i].block->m_szFileName;
    // A name may fill all 80 bytes without a terminator, hence strnlen; a shorter one is followed
    // by the vector's zeros up to its CR LF.
    std::memcpy(p, name, strnlen(name, 80));
    p += 80;
    *p++ = '\r';
    *p++ = '\n';
  }
  // The bytes follow in the same order as the length slots, since those lengths are all that
  // separates one attachment from the next.
  for (int i = 0; i < count; ++i) {
    const tagZiXunNoticeAnnexInfo* a = attachments[i].block;
    std::memcpy(p, reinterpret_cast<const char*>(a) + sizeof *a, a->m_nLength);
    p += a->m_nLength;
  }
  return out;
}

void StampInfoRecord(InfoIndex& record, const CTime& when) {
  // Decimal packing: 5 March 2024 becomes 20240305, and 09:07:02 becomes 90702 with no leading
  // zero.
  record.m_lDate = when.GetYear() * 10000 + when.GetMonth() * 100 + when.GetDay();
  record.m_lTime = when.GetHour() * 10000 + when.GetMinute() * 100 + when.GetSecond();
}

int AppendOwnItems(const char* data, int32_t length, int32_t sender, int32_t department, CZiXunInfoIndexArray& nodes) {
  constexpr int32_t kIndexHead = 16;
  // The size is checked before anything is added, so a refused answer leaves nodes as it was. A
  // head without records passes and returns 0.
  if (data == nullptr || length < kIndexHead || (length - kIndexHead) % (int32_t)sizeof(InfoIndex) != 0) return -1;
  const int count = (length - kIndexHead) / (int)sizeof(InfoIndex);
  int added = 0;
  for (int i = 0; i < count; ++i) {
    InfoIndex r;
    std::memcpy(&r, data + kIndexHead + i * (int)sizeof r, sizeof r);
    if (!InfoItemHasAnnex(r) || InfoIndexField::ItemId(r) == -1) continue;
    const char* fromId = reinterpret_cast<const char*>(&r) + 199;
    if ((int32_t)GetInfoOperator(fromId, 0) != sender || InfoIndexField::Department(r) != department) continue;
    // The position is i, not the count of added records: if only the third record matches, its
    // node gets 2. SendInfoItemOperation needs the place in the answer, skipped records included.
    nodes.Add(new tagZiXunInfoIndexNode(InfoIndexField::ItemId(r), &r, i));
    ++added;
  }
  return added;
}

void InfoContentText::CopyTo(CString& out) const {
  // Two spare bytes leave room for the CR LF, which is written here and not read from the content.
  char* p = out.GetBuffer(length + 2);
  if (length > 0) std::memcpy(p, data, (size_t)length);
  if (lineEnd) {
    p[length] = '\r';
    p[length + 1] = '\n';
  }
  // Giving the length explicitly keeps a zero byte inside the text from cutting the string short.
  out.ReleaseBuffer(Length());
}

CString InfoContentText::ToString() const {
  CString out;
  CopyTo(out);
  return out;
}

// Works from the end of the content towards its front: the name table is cut off first, then the
// signature records before it. An exception yields an empty text but still TRUE, so FALSE means
// only that there was no data.
BOOL ParseInfoContent(const InfoIndex* record, const char* data, int32_t length, InfoContentText& text,
                      CInfoAnnexArray* annexes, InfoSignRecord* first, InfoSignRecord* second) {
  if (data == nullptr || length < 1) return FALSE;
  try {
    int32_t textPart = length;
    bool tableCut = false;
    if (record) {
      // Entries of an earlier content are freed even when this record has no attachments, so the
      // caller's pointers into the array end here.
      if (annexes) FreeInfoAnnexes(*annexes);
      const int n = InfoItemAnnexCount(*record);
      textPart = length - kAnnexNameBlock * n;
      // The table is cut only if at least one byte of text remains before it. With 300 bytes and
      // two attachments textPart is 136, and the names start at 136 and 218. The cut is made even
      // when annexes is null and no entries are wanted.
      if (n >= 1 && textPart >= 1) {
        tableCut = true;
        for (int i = 0; annexes && i < n; ++i) {
          tagZiXunNoticeAnnexInfo* a = NewAnnexBlock(0);
          std::memcpy(a->m_szFileName, data + textPart + kAnnexNameBlock * i, sizeof a->m_szFileName);
          a->m_szFileName[sizeof a->m_szFileName - 1] = 0;
          a->m_nIdOrTimeLow = (uint32_t)record->AnnexId(i);
          a->m_cNumber = (uint8_t)((i + 1) | 0x80);
          annexes->Add(a);
        }
      }
    }
    int32_t end = tableCut ? textPart : length;
    bool withLineEnd = tableCut;
    if (first && second) {
      // The two bytes stepped over are the CR LF that ends the text, after the last signature
      // record.
      int32_t p = record && textPart > 0 ? textPart - 2 : length - 2;
      const int32_t size = (int32_t)sizeof(InfoSignRecord);
      while (p >= size && p <= length && IsInfoSignRecord(data + p - size)) {
        const auto* sign = reinterpret_cast<const InfoSignRecord*>(data + p - size);
        // Walking backwards, a later copy overwrites an earlier one, so of two signatures of one
        // type the one nearer the front is kept. Records of other types are stripped without being
        // stored.
        if (sign->m_cType == 1) std::memcpy(first, sign, sizeof *first);
        if (sign->m_cType == 2) std::memcpy(second, sign, sizeof *second);
        p -= size;
      }
      if (p > 0 && p <= length) {
        // This also applies when no signature was found: the text then ends before its CR LF, and
        // none is added back.
        end = p;
        withLineEnd = false;
      }
    }
    text = InfoContentText{data, end, withLineEnd};
  } catch (...) {
    text = InfoContentText{};
  }
  return TRUE;
}

// The text is copied out before data can go away, so the string outlives the answer. On FALSE it
// keeps its old value.
BOOL ParseInfoContent(const InfoIndex* record, const char* data, int32_t length, CString& text,
                      CInfoAnnexArray* annexes, InfoSignRecord* first, InfoSignRecord* second) {
  InfoContentText part;
  if (!ParseInfoContent(record, data, length, part, annexes, first, second)) return FALSE;
  try {
    part.CopyTo(text);
  } catch (...) {
    text.Empty();
  }
  return TRUE;
}

namespace {
// Digits of v, at least width of them; false for a value the fast path does not take.
bool PutNumber(std::string& out, int32_t v, int width) {
  // Refused before anything is appended for this number, though earlier parts of the caption may
  // already be in out.
  if (v < 0) return false;
  char digits[12];
  int n = 0;
  do {
    digits[n++] = (char)('0' + v % 10);
    v /= 10;
  } while (v > 0);
  // The digits were collected lowest first, so padding goes out before they are written in
  // reverse: 5 with width 2 gives 05. Width is a minimum and never cuts a longer number.
  for (int i = n; i < width; ++i) out += '0';
  while (n > 0) out += digits[--n];
  return true;
}

// Splits the packed numbers again: 20240305 gives 2024, 03 and 05, and 90702 gives 09:07:02.
std::string CaptionOf(const InfoIndex& r) {
  const int32_t d = r.m_lDate, t = r.m_lTime;
  std::string caption;
  caption.reserve(96);
  bool plain = true;
  if (d != 0)
    plain = PutNumber(caption, d / 10000, 4) && (caption += "年", PutNumber(caption, d / 100 % 100, 2)) &&
            (caption += "月", PutNumber(caption, d % 100, 2)) && (caption += "日", true);
  if (plain && t != 0)
    plain = PutNumber(caption, t / 10000, 2) && (caption += ":", PutNumber(caption, t / 100 % 100, 2)) &&
            (caption += ":", PutNumber(caption, t % 100, 2));
  // A negative part ends the fast path midway, so both date and time are formatted afresh and
  // assign replaces whatever was already written.
  if (!plain) {
    CString slow;
    if (d != 0) slow.Format("%04d年%02d月%02d日", d / 10000, d / 100 % 100, d % 100);
    if (t != 0) slow.AppendFormat("%02d:%02d:%02d", t / 10000, t / 100 % 100, t % 100);
    caption.assign((LPCSTR)slow, (size_t)slow.GetLength());
  }
  const char* title = r.m_szTitle;
  // The title may fill its field without a terminator, so its length is bounded by the field.
  const size_t n = strnlen(title, sizeof r.m_szTitle);
  if (caption.empty()) return std::string(title, n);
  caption += "  ";
  caption.append(title, n);
  return caption;
}
}  // namespace

CString FormatInfoDateTime(const InfoIndex* record) {
  if (record == nullptr) return CString();
  const std::string caption = CaptionOf(*record);
  return CString(caption.data(), (int)caption.size());
}

int FormatInfoCaption(const InfoIndex& record, char* out, int size) {
  if (out == nullptr || size < 1) return 0;
  const std::string caption = CaptionOf(record);
  // The returned length is what was written, not what the whole caption needed.
  const int n = std::min((int)caption.size(), size - 1);
  std::memcpy(out, caption.data(), (size_t)n);
  out[n] = 0;
  return n;
}

// The three state texts test separate bits, so they can apply together: status 9 reads as both
// audited and returned.
CString AuditStateText(int32_t status) { return (status & 0x1) ? "已审核" : "未审核"; }
CString VoidStateText(int32_t status) { return (status & 0x4) ? "已作废" : ""; }
CString ReturnStateText(int32_t status) { return (status & 0x8) ? "已退回" : ""; }

// The pointer must be that of the item id at 199, not of the record's start: the words then lie at
// 235 and 243 of the record. These are odd addresses, hence memcpy. A null pointer gives 0.
uint32_t GetInfoOperator(const void* fromItemId, int which) {
  uint32_t v = 0;
  if (fromItemId) std::memcpy(&v, static_cast<const char*>(fromItemId) + (which == 0 ? 36 : 44), 4);
  return v;
}

void SetInfoOperator(void* fromItemId, uint32_t value, int which) {
  if (fromItemId) std::memcpy(static_cast<char*>(fromItemId) + (which == 0 ? 36 : 44), &value, 4);
}

void ResetAnnexInfo(tagZiXunNoticeAnnexInfo* block) {
  if (block == nullptr) return;
  block->m_nLength = 0;
  block->m_nIdOrTimeLow = 0;
  block->m_cNumber = 0;
  std::memset(block->m_cReserved, 0, sizeof block->m_cReserved);
  block->m_nZero = 0;
  std::memset(block->m_szFileName, 0, sizeof block->m_szFileName);
  // This byte lies just past the head, so the block must have been allocated with at least one
  // data byte.
  reinterpret_cast<char*>(block)[sizeof *block] = 0;
}

// Created on the first call and handed out by reference, so a change by one caller is seen by all
// the others.
CZXSrvInfoMap& InfoStarTable() {
  static CZXSrvInfoMap table;
  return table;
}

CString FindNameById(uint32_t word, const CZXSrvInfoMap& map) {
  return FindNameByKey(GetTopGradeBit(word), map);
}

CString FindNameByKey(uint32_t key, const CZXSrvInfoMap& map) {
  // PLookup only searches, so an unknown key gives an empty name and adds no entry.
  const CZXSrvInfoMap::CPair* pair = map.PLookup((long)key);
  return pair ? pair->value.strName : CString();
}

void SaveCategoryList(const CZXSrvInfoMap& categories) {
  if (categories.IsEmpty()) return;
  const CString file = CKqFilePath::GetPath(4) + kCategoryFile;
  // This addresses the section as a whole and must come before the entries are written.
  CWriteReadStandardConfig::WriteConfigString(kCategorySection, nullptr, nullptr, file);
  POSITION pos = categories.GetStartPosition();
  while (pos) {
    long id = 0;
    tagZXSrvInfoValue value;
    categories.GetNextAssoc(pos, id, value);
    CString key, entry;
    key.Format("%d", (int)id);
    // The doubled percent sign leaves a literal %s in the file: id 7 is stored as 7\7;7\%s. Only
    // ids are written, not the category names.
    entry.Format("%d\\%d;%d\\%%s", (int)id, (int)id, (int)id);
    CWriteReadStandardConfig::WriteConfigString(kCategorySection, key, entry, file);
  }
}

bool IsRefusedAttachmentName(const CString& name) {
  static const char* const kRefused[] = {"exe", "com", "bat", "cmd", "pif", "scr", "vbs", "js", "jar", "msi", "sh",
                                         "desktop"};
  // Only the part after the last dot counts, so notes.txt.EXE is refused, while a name without a
  // dot is not.
  const int dot = name.ReverseFind('.');
  if (dot < 0) return false;
  const CString ext = name.Mid(dot + 1);
  for (const char* r : kRefused)
    if (ext.CompareNoCase(r) == 0) return true;
  return false;
}

// On success the caller owns buffer and must release it with delete[] as char. The outputs are set
// only after a complete read, so a FALSE leaves all three unchanged.
BOOL PickAttachmentFile(void*& buffer, int32_t& length, CString& name, CWnd* owner) {
  if (buffer != nullptr) return FALSE;
  CZetFileDialogBase dialog(TRUE, nullptr, nullptr, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, "All files(*.*)|*.*|",
                            owner);
  if (dialog.DoModal() != IDOK) return FALSE;
  const CString path = dialog.GetPathName();
  if (IsRefusedAttachmentName(path)) return FALSE;
  CFile file;
  if (!file.Open(path, CFile::modeRead | CFile::shareDenyNone | CFile::typeBinary)) return FALSE;
  const ULONGLONG size = file.GetLength();
  // The upper limit keeps the size, and the extra byte allocated below, within int32_t.
  if (size == 0 || size > 0x7FFFFFF0ull) return FALSE;
  // The extra byte stays zero and is not counted in length.
  char* data = new char[(size_t)size + 1]();
  if (file.Read(data, (UINT)size) != (UINT)size) {
    delete[] data;
    return FALSE;
  }
  buffer = data;
  length = (int32_t)size;
  const int slash = std::max(path.ReverseFind('\\'), path.ReverseFind('/'));
  // Without a separator slash is -1, and Mid(0) takes the whole path.
  name = path.Mid(slash + 1);
  return TRUE;
}

// Two requests of 28 and 36 bytes put their lengths at 18 and 20 and their bytes at 22 and 50, 86
// in all. Lengths are 16-bit words, so a request may have at most 65,535 bytes.
std::vector<uint8_t> BuildCompositeInfoRequest(const std::vector<std::vector<uint8_t>>& requests) {
  if (requests.empty()) return {};
  size_t total = 18 + 2 * requests.size();
  for (const auto& r : requests) total += r.size();
  std::vector<uint8_t> composite(total, 0);
  const uint16_t type = 0x8FFE, count = (uint16_t)requests.size();
  std::memcpy(composite.data(), &type, 2);
  std::memcpy(composite.data() + 16, &count, 2);
  size_t at = 18 + 2 * requests.size();
  for (size_t i = 0; i < requests.size(); ++i) {
    const uint16_t n = (uint16_t)requests[i].size();
    std::memcpy(composite.data() + 18 + 2 * i, &n, 2);
    std::memcpy(composite.data() + at, requests[i].data(), n);
    at += n;
  }
  return composite;
}

void SendCompositeInfoRequest(const std::vector<std::vector<uint8_t>>& requests) {
  const std::vector<uint8_t> composite = BuildCompositeInfoRequest(requests);
  if (!composite.empty()) SendCommRequest(composite.data(), (int)composite.size(), 1, 1);
}

// The result points into the record's own buffer and is good only as long as that is. A length of
// 0 still gives a non-null pointer, so callers must check length as well. On null, index is
// untouched but length may already be overwritten.
const char* InfoItemAnswerData(const CNI_ReceiveData* record, uint32_t key, uint8_t& index, int32_t& length) {
  if (!record || !record->m_pData || record->m_nReceived < 420) return nullptr;
  const BYTE* p = record->m_pData;
  uint32_t owner = 0;
  std::memcpy(&owner, p + 4, 4);
  if (owner != key) return nullptr;
  std::memcpy(&length, p + 416, 4);
  // The comparison is made in 64 bits after negatives are excluded: of 500 bytes received, at most
  // 80 can be data.
  if (length < 0 || (uint64_t)length > (uint64_t)record->m_nReceived - 420) return nullptr;
  index = p[2];
  return reinterpret_cast<const char*>(p + 420);
}
