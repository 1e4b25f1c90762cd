#include "infoservice/items/InfoItemPackets.h"

#include <cstring>

#include "frame/KqChildFrame.h"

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
  uint8_t body[8 + sizeof(InfoIndex)];
  std::memcpy(body, &operation, 4);
  std::memcpy(body + 4, &position, 4);
  std::memcpy(body + 8, record, sizeof(InfoIndex));
  SendInfoPacket(kInfoItemUpdate, body, (int32_t)sizeof body);
}

void FreeInfoAnnexes(CInfoAnnexArray& annexes) {
  for (INT_PTR i = 0; i < annexes.GetSize(); ++i) delete[] reinterpret_cast<char*>(annexes[i]);
  annexes.RemoveAll();
}

BOOL ParseInfoContent(const InfoIndex* record, const char* data, int32_t length, CString& text,
                      CInfoAnnexArray* annexes, InfoSignRecord* first, InfoSignRecord* second) {
  if (data == nullptr || length < 1) return FALSE;
  text = CString(data, length);
  int32_t textPart = length;
  if (record) {
    if (annexes) FreeInfoAnnexes(*annexes);
    const int n = InfoItemAnnexCount(*record);
    textPart = length - kAnnexNameBlock * n;
    if (n >= 1 && textPart >= 1) {
      text = CString(data, textPart) + "\r\n";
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
  if (first && second) {
    int32_t p = record && textPart > 0 ? textPart - 2 : length - 2;
    const int32_t size = (int32_t)sizeof(InfoSignRecord);
    bool found = false;
    while (p >= size && IsInfoSignRecord(data + p - size)) {
      const auto* sign = reinterpret_cast<const InfoSignRecord*>(data + p - size);
      if (sign->m_cType == 1) std::memcpy(first, sign, sizeof *first);
      if (sign->m_cType == 2) std::memcpy(second, sign, sizeof *second);
      p -= size;
      found = true;
    }
    // An item's content always ends its text with CR LF before the names; a bare text
    // is cut only where signatures were found.
    if ((found || (record && textPart > 0)) && p > 0) text = CString(data, p);
  }
  return TRUE;
}

namespace {
// Writes v as exactly `width` digits (v fits them).
char* PutDigits(char* out, int32_t v, int width) {
  for (int i = width - 1; i >= 0; --i, v /= 10) out[i] = (char)('0' + v % 10);
  return out + width;
}
char* PutText(char* out, const char* text, size_t n) {
  std::memcpy(out, text, n);
  return out + n;
}
}  // namespace

CString FormatInfoDateTime(const InfoIndex* record) {
  if (record == nullptr) return CString();
  const int32_t d = record->m_lDate, t = record->m_lTime;
  const char* title = record->m_szTitle;
  const size_t titleLength = strnlen(title, sizeof record->m_szTitle);
  // A list of thousands of items makes a caption an item: the digits of a date and time
  // that fit their fields go in by hand, into one string.
  if (d >= 0 && d <= 99999999 && t >= 0 && t <= 999999) {
    static const char kYear[] = "年", kMonth[] = "月", kDay[] = "日";
    char buf[64];
    char* p = buf;
    if (d != 0) {
      p = PutText(PutDigits(p, d / 10000, 4), kYear, sizeof kYear - 1);
      p = PutText(PutDigits(p, d / 100 % 100, 2), kMonth, sizeof kMonth - 1);
      p = PutText(PutDigits(p, d % 100, 2), kDay, sizeof kDay - 1);
    }
    if (t != 0) {
      p = PutDigits(p, t / 10000, 2);
      *p++ = ':';
      p = PutDigits(p, t / 100 % 100, 2);
      *p++ = ':';
      p = PutDigits(p, t % 100, 2);
    }
    if (p == buf) return CString(title, (int)titleLength);
    p = PutText(p, "  ", 2);
    CString caption;
    char* out = caption.GetBufferSetLength((int)(p - buf) + (int)titleLength);
    std::memcpy(out, buf, (size_t)(p - buf));
    std::memcpy(out + (p - buf), title, titleLength);
    caption.ReleaseBuffer((int)(p - buf) + (int)titleLength);
    return caption;
  }
  CString caption;
  if (d != 0) caption.Format("%04d年%02d月%02d日", d / 10000, d / 100 % 100, d % 100);
  if (t != 0) caption.AppendFormat("%02d:%02d:%02d", t / 10000, t / 100 % 100, t % 100);
  const CString text(title, (int)titleLength);
  return caption.IsEmpty() ? text : caption + "  " + text;
}

CZXSrvInfoMap& InfoStarTable() {
  static CZXSrvInfoMap table;
  return table;
}

CString FindNameById(uint32_t word, const CZXSrvInfoMap& map) {
  const long key = (long)GetTopGradeBit(word);
  const CZXSrvInfoMap::CPair* pair = map.PLookup(key);
  return pair ? pair->value.strName : CString();
}
