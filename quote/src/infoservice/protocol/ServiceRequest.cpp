/*
 * Builds the requests for a user's information services and reads the answers to them. A request
 * starts as comma-separated lines, is packed into fields ended by 0x01, put behind a 19-byte head
 * and wrapped into a record with the caller's key. An answer goes the other way: frame and check
 * word, then the head, then the table, which lands in a map from column name to values. The
 * service check takes its values from the item map in CKqBaseMainFrame, so its item must be put
 * there first.
 */
#include "infoservice/protocol/ServiceRequest.h"

#include <KqBaseMainFrame.h>

#include <cstring>
#include <new>

#include "infoservice/protocol/InfoCheckWord.h"

namespace {

template <class T>
T ReadAt(const char* p, long at) {
  T v;
  std::memcpy(&v, p + at, sizeof v);
  return v;
}

void Fail(CString& error, const char* text) { error = text; }

}  // namespace

ServiceCheckItem* NewServiceCheckItem() {
  char* bytes = new char[sizeof(ServiceCheckItem)]();
  auto* item = new (bytes) ServiceCheckItem{};
  item->l_action_in = 1;
  return item;
}

void SetServiceCheckItem(const CString& key, ServiceCheckItem* item) {
  CMapStringToPtr& map = CKqBaseMainFrame::m_sSrvCheckInfo.m_mapClass;
  void* old = nullptr;
  // The map owns its items. Setting the same pointer again must not free it, hence the comparison;
  // a different older item is freed as the char array it was allocated as.
  if (map.Lookup(key, old) && old != item) delete[] static_cast<char*>(old);
  map.SetAt(key, item);
}

ServiceCheckItem* FindServiceCheckItem(const CString& key) {
  void* item = nullptr;
  if (!CKqBaseMainFrame::m_sSrvCheckInfo.m_mapClass.Lookup(key, item)) return nullptr;
  return static_cast<ServiceCheckItem*>(item);
}

CString PackTableText(const CString& source) {
  CString text = source;
  text.Replace("\r\n", "");
  text.Replace(',', '\x01');
  return text;
}

// Returns the packet's size, or 0 when the buffer can't be allocated. The text follows the head
// without a terminating zero, so the head's length is what delimits it.
long PackServiceRequest(int16_t service, const CString& text, CHqDataBuffer& buffer) {
  const long n = text.GetLength();
  if (!buffer.Alloc(19 + n)) return 0;
  ServiceHead head{};
  head.m_cOne = 1;
  head.m_cHasTable = 1;
  head.m_nFunction = (uint16_t)service;
  head.m_lRequester = 0x08080808u;
  head.m_nTextLength = (uint32_t)n;
  std::memcpy(buffer.m_lpszBuffer, &head, sizeof head);
  if (n > 0) std::memcpy(buffer.m_lpszBuffer + 19, (LPCSTR)text, (size_t)n);
  return buffer.m_cbBuffer;
}

long WrapServiceRequest(const CHqDataBuffer& packet, CHqDataBuffer& record, uint32_t key) {
  return PackRecordRequest(packet, record, key);
}

namespace {
long PackAndWrap(int16_t service, const CString& source, CHqDataBuffer& record, uint32_t key) {
  CHqDataBuffer packet;
  if (PackServiceRequest(service, PackTableText(source), packet) == 0) return 0;
  return WrapServiceRequest(packet, record, key);
}
}  // namespace

long MakeUserServiceQuery(const CString& user, const CString&, CHqDataBuffer& record, uint32_t key) {
  CString text;
  text.Format("1,1,\r\nvc_user_no,\r\n%s,\r\n", (LPCSTR)user);
  return PackAndWrap(kUserServiceQuery, text, record, key);
}

long MakeServiceCheckRequest(const CString& itemKey, CHqDataBuffer& record, uint32_t key) {
  const ServiceCheckItem* item = FindServiceCheckItem(itemKey);
  if (item == nullptr) return 0;
  CString text;
  // Four columns and one row: department 7, user u1, service 3 and action 1 end the text with
  // 7,u1,3,1. The user field may lack a terminating zero, so it is bounded before %s reads it.
  text.Format("4,1,l_depart_no,vc_user_no,l_service_no,l_action_in,%d,%s,%d,%d,\r\n", item->l_depart_no,
              CString(item->vc_user_no, (int)strnlen(item->vc_user_no, sizeof item->vc_user_no)).GetString(),
              item->l_service_no, item->l_action_in);
  return PackAndWrap(kServiceCheck, text, record, key);
}

uint32_t ServiceHeadCheckWord(uint32_t word4, uint32_t word8, bool raw) {
  return SpFrameCheckWord(word4, word8, raw);
}

int CheckServiceAnswer(AnswerFieldMap& table, const char* p, long n, CString& error) {
  if (p == nullptr || n < 0) n = 0;
  // The outer frame is optional: 8 bytes, the second four giving the exact length of what follows.
  // Without it, p already stands at the 16-byte head.
  if (n >= 4 && std::memcmp(p, "2003", 4) == 0) {
    if (n < 8) return -1;
    const uint32_t framed = ReadAt<uint32_t>(p, 4);
    p += 8;
    n -= 8;
    if (framed != (uint32_t)n) {
      Fail(error, "Worning!!!!");
      return -2;
    }
  }
  if (n < 16) {
    Fail(error, "数据Tcp头长度错误");
    return -3;
  }
  const uint32_t w4 = ReadAt<uint32_t>(p, 4), w8 = ReadAt<uint32_t>(p, 8);
  if (ReadAt<uint32_t>(p, 12) != kr::info::CheckWord(w4, w8)) {
    Fail(error, "数据头校验错误");
    return -4;
  }
  if (kr::info::ToNetworkOrder(w4) < 19) {
    Fail(error, "数据包Packet数据长度错误");
    return -5;
  }
  if (n < 35) {
    Fail(error, "数据长度错误");
    return -6;
  }
  ServiceHead head;
  std::memcpy(&head, p + 16, sizeof head);
  if ((int16_t)head.m_nFunction == kServiceVerify) {
    if (n <= 563) {
      Fail(error, "验证(-30000)长度错误");
      return -10;
    }
    return ParseServiceTable(table, head, p + 563, n - 563, error);
  }
  // 35 is the 16-byte head plus the 19-byte service head. The stated text length is compared
  // unsigned and in 64 bits, so a huge value can't pass as negative.
  if ((uint64_t)head.m_nTextLength > (uint64_t)(n - 35)) {
    Fail(error, "数据长度错误");
    return -6;
  }
  return ParseServiceTable(table, head, p + 35, (long)head.m_nTextLength, error);
}

int ParseServiceTable(AnswerFieldMap& table, const ServiceHead& head, const char* text, long length, CString& error) {
  CStringArray fields;
  if (text != nullptr && length > 0) SplitStringToArray(CString(text, (int)length), fields, "\x01");
  const int64_t count = fields.GetSize();
  if (count < 2) {
    if (count == 1) error = fields[0];
    return -99;
  }
  const int64_t columns = atoi(fields[0]), rows = atoi(fields[1]);
  if (columns <= 0) {
    Fail(error, "行列返回错误！");
    return -1;
  }
  // Fields are the two counts, the names, then the rows. With 2 columns and 1 row, 6 fields give
  // (6 - 2) / 2 = 2 = rows + 1; the division tolerates a few trailing fields.
  if (rows < 0 || (count - 2) / columns != rows + 1) {
    Fail(error, "行列返回错误！");
    return -99;
  }
  for (int64_t c = 0; c < columns; ++c) {
    const CString& name = fields[(INT_PTR)(2 + c)];
    CStringArray* values = nullptr;
    // The map owns its arrays, so an older one of that name is deleted; a repeated column name
    // keeps its last values.
    if (table.Lookup(name, values)) delete values;
    values = new CStringArray;
    for (int64_t r = 1; r <= rows; ++r) values->Add(fields[(INT_PTR)(r * columns + c + 2)]);
    table.SetAt(name, values);
  }
  if (head.m_nStatus == 0) return 0;
  CStringArray* info = nullptr;
  if (table.Lookup("error_info", info) && info != nullptr && info->GetSize() > 0) error = (*info)[0];
  return head.m_nStatus;
}

int ParseUserServiceTable(const char* text, long length, AnswerFieldMap& table, CString& error) {
  // The count fields come first: anything else is no table text.
  if (text == nullptr || length <= 0 || text[0] < '0' || text[0] > '9') {
    Fail(error, "行列返回错误！");
    return -1;
  }
  ServiceHead ok{};
  return ParseServiceTable(table, ok, text, length, error);
}

CString InfoServiceUserName() {
  const char* name = CKqBaseMainFrame::m_sSrvCheckInfo.m_cReserved;
  return CString(name, (int)strnlen(name, sizeof CKqBaseMainFrame::m_sSrvCheckInfo.m_cReserved));
}

uint32_t InfoServiceFlag() { return CKqBaseMainFrame::m_sSrvCheckInfo.m_dwReserved; }
