/*
 * Builds the information service's requests, paces them out and checks what comes back. A request
 * is packed behind a 24-byte head and queued; the first on an idle queue leaves at once, the rest
 * on a thread timer, through a replaceable sink. An answer first passes InfoAnswerPayload, which
 * matches type and window key, and its payload then suits either CheckSpAnswer or ParseTextAnswer.
 * Queue, timer and sink are shared by all windows, while the key tells their answers apart.
 */
#include "infoservice/protocol/InfoServicePacket.h"

#include <afxwin.h>

#include <CommunicationDllConnect.h>

#include <cstring>
#include <deque>
#include <vector>

#include "frame/KqChildFrame.h"
#include "infoservice/protocol/InfoCheckWord.h"
#include "net/CommDispatch.h"

namespace {

// Copies the bytes because the offsets need not be aligned for T; the caller checks the range
// first.
template <class T>
T ReadAt(const char* p, long at) {
  T v;
  std::memcpy(&v, p + at, sizeof v);
  return v;
}

// The head's size field keeps only the low 16 bits, the length field the full payload length:
// 70000 bytes give a size of 70024, stored as 4488. A failed allocation returns 0, which Enqueue
// ignores.
int PackPayload(uint32_t key, const char* payload, long payloadLength, long headExtra, CHqDataBuffer& buffer) {
  const long size = 24 + payloadLength;
  if (!buffer.Alloc(size)) return 0;
  InfoServicePacket head{};
  head.m_nType = kInfoServicePacket;
  head.m_lKey = key;
  head.m_nSize = (uint16_t)(size & 0xFFFF);
  head.m_nLength = (uint32_t)payloadLength;
  std::memcpy(buffer.m_lpszBuffer, &head, sizeof head);
  (void)headExtra;
  if (payloadLength > 0 && payload != nullptr) std::memcpy(buffer.m_lpszBuffer + 24, payload, (size_t)payloadLength);
  return (int)size;
}

// ---- the paced queue -----------------------------------------------------------------------
void SendToActiveFrame(const char* packet, int length) {
  if (CKqChildFrame* frame = GetActiveChildFrame()) frame->SendUnit(const_cast<char*>(packet), length, 1, 1);
}

InfoRequestSink g_sink = &SendToActiveFrame;
std::deque<std::vector<char>>& Queue() {
  static std::deque<std::vector<char>> q;
  return q;
}
// Nonzero while the pacing timer runs; Enqueue then only appends.
UINT_PTR g_timer = 0;
constexpr UINT kPaceMs = 40;

void CALLBACK PaceTimer(HWND, UINT, UINT_PTR, DWORD) {
  // The timer ends on the tick that finds nothing to send, not with the last packet, so a request
  // queued just after that packet still waits its turn.
  if (!SendNextInfoRequest() && g_timer != 0) {
    ::KillTimer(nullptr, g_timer);
    g_timer = 0;
  }
}

void Enqueue(const CHqDataBuffer& packet, int size) {
  if (size <= 0 || !packet.IsValid()) return;
  Queue().emplace_back(packet.m_lpszBuffer, packet.m_lpszBuffer + size);
  if (g_timer != 0) return;
  // An idle queue sends at once; the timer spaces out whatever follows.
  SendNextInfoRequest();
  g_timer = ::SetTimer(nullptr, 0, kPaceMs, &PaceTimer);
}

}  // namespace

// The payload is a 2-byte body type, a 4-byte text length and the text without terminator. For
// "a=1" that is 2 + 4 + 3 = 9 bytes, and 33 with the head.
int PackTextRequest(const CString& text, CHqDataBuffer& buffer, uint32_t key) {
  const long n = text.GetLength();
  std::vector<char> payload(6 + (size_t)n);
  const uint16_t body = kInfoTextBody;
  const uint32_t len = (uint32_t)n;
  std::memcpy(payload.data(), &body, 2);
  std::memcpy(payload.data() + 2, &len, 4);
  if (n > 0) std::memcpy(payload.data() + 6, (LPCSTR)text, (size_t)n);
  return PackPayload(key, payload.data(), (long)payload.size(), 0, buffer);
}

int PackRecordRequest(const CHqDataBuffer& block, CHqDataBuffer& buffer, uint32_t key) {
  // An invalid block still yields a packet, the 24-byte head alone.
  return PackPayload(key, block.m_lpszBuffer, block.IsValid() ? block.m_cbBuffer : 0, 0, buffer);
}

int BuildSpHead(const CString& tableText, uint16_t function, uint32_t requester, CHqDataBuffer& buffer) {
  const long n = tableText.GetLength();
  if (n == 0) return 0;
  if (!buffer.Alloc(n + 19)) return 0;
  // Fields not set below stay zero, among them the direction, where 0 marks a request.
  SpHead head{};
  head.m_cOne = 1;
  head.m_cHasTable = 1;
  head.m_nFunction = function;
  head.m_lRequester = requester;
  head.m_nTextLength = (uint32_t)n;
  std::memcpy(buffer.m_lpszBuffer, &head, sizeof head);
  std::memcpy(buffer.m_lpszBuffer + 19, (LPCSTR)tableText, (size_t)n);
  return (int)buffer.m_cbBuffer;
}

void SendTextRequest(const CString& text, uint32_t key) {
  CHqDataBuffer packet;
  // Enqueue takes the packet by reference, so the packing call in its argument list has filled it
  // before the body reads it.
  Enqueue(packet, PackTextRequest(text, packet, key));
}

void SendRecordRequest(const CHqDataBuffer& block, uint32_t key) {
  CHqDataBuffer packet;
  Enqueue(packet, PackRecordRequest(block, packet, key));
}

bool SendNextInfoRequest() {
  if (Queue().empty()) return false;
  // Taken off the queue before the sink runs, so a sink that queues another request does not meet
  // this one again.
  std::vector<char> packet = std::move(Queue().front());
  Queue().pop_front();
  if (g_sink != nullptr) g_sink(packet.data(), (int)packet.size());
  return true;
}

int WaitingInfoRequests() { return (int)Queue().size(); }

// Null restores the default sink.
void SetInfoRequestSink(InfoRequestSink sink) { g_sink = sink ? sink : &SendToActiveFrame; }

uint32_t SpFrameCheckWord(uint32_t lengthWord, uint32_t serialWord, bool inNetworkOrder) {
  // The rotations work on the words as they lie in the frame, so host values are swapped first.
  if (!inNetworkOrder) {
    lengthWord = kr::info::ToNetworkOrder(lengthWord);
    serialWord = kr::info::ToNetworkOrder(serialWord);
  }
  return kr::info::CheckWord(lengthWord, serialWord);
}

// A text without the separator goes whole to left and still counts as success; false means an
// empty text or separator and leaves the outputs alone. "a=b=c" at "=" gives "a" and "b=c".
bool SplitOnce(const CString& text, CString& left, CString& right, const CString& separator) {
  if (text.IsEmpty() || separator.IsEmpty()) return false;
  const int at = text.Find(separator);
  if (at < 0) {
    left = text;
    right.Empty();
  } else {
    // Copies first: text may be one of the outputs.
    CString l = text.Left(at), r = text.Mid(at + separator.GetLength());
    left = l;
    right = r;
  }
  return true;
}

int SplitStringToArray(const CString& text, CStringArray& array, const CString& separator) {
  if (text.IsEmpty() || separator.IsEmpty()) return 0;
  array.RemoveAll();
  CString rest = text, left, right;
  // Inner empty parts are kept, but a trailing separator adds none: "a,,b," gives "a", "" and "b".
  while (!rest.IsEmpty() && SplitOnce(rest, left, right, separator)) {
    array.Add(left);
    rest = right;
  }
  return (int)array.GetSize();
}

bool GetWindowTrimmedText(CWnd* control, CString& text) {
  text.Empty();
  if (control == nullptr || !::IsWindow(control->GetSafeHwnd())) return false;
  control->GetWindowText(text);
  text.Trim();
  return !text.IsEmpty();
}

bool GetDlgItemTrimmedText(CWnd* parent, int id, CString& text) {
  text.Empty();
  if (parent == nullptr || !::IsWindow(parent->GetSafeHwnd())) return false;
  return GetWindowTrimmedText(parent->GetDlgItem(id), text);
}

// An answer's head is 20 bytes, against 24 in a request, with the payload length at offset 16.
const char* InfoAnswerPayload(const void* packet, long received, uint32_t key, long& length) {
  length = 0;
  if (packet == nullptr || received < 20) return nullptr;
  const char* p = static_cast<const char*>(packet);
  if (ReadAt<uint16_t>(p, 0) != kInfoServicePacket || ReadAt<uint32_t>(p, 4) != key) return nullptr;
  const uint32_t n = ReadAt<uint32_t>(p, 16);
  // Compared in 64 bits before the cast to long, so a huge length cannot turn negative and pass.
  if ((uint64_t)n > (uint64_t)(received - 20)) return nullptr;
  length = (long)n;
  return p + 20;
}

const char* InfoAnswerPayload(const CNI_ReceiveData* record, uint32_t key, long& length) {
  length = 0;
  if (record == nullptr || record->m_lKind != kCommComplete || record->m_pData == nullptr) return nullptr;
  return InfoAnswerPayload(record->m_pData, (long)record->m_nReceived, key, length);
}

// The result starts as kDrop, so each early return rejects the answer. Past an optional 8-byte
// prefix come the 16-byte frame head and the 19-byte call head, which puts the text at 35.
SpAnswer CheckSpAnswer(const char* p, long n) {
  SpAnswer out;
  if (p == nullptr || n <= 0) return out;
  if (n >= 4 && std::memcmp(p, "2003", 4) == 0) {
    if (n < 8) return out;
    // A disagreeing prefix length is only noted; the checks below decide.
    out.lengthWarning = ReadAt<uint32_t>(p, 4) != (uint32_t)(n - 8);
    p += 8;
    n -= 8;
  }
  if (n < 16) return out;
  const uint32_t w1 = ReadAt<uint32_t>(p, 4), w2 = ReadAt<uint32_t>(p, 8);
  // The check word is taken over the words as stored; only the length comparison after it needs
  // host order.
  if (ReadAt<uint32_t>(p, 12) != kr::info::CheckWord(w1, w2)) return out;
  if (kr::info::ToNetworkOrder(w1) < 19 || n < 35) return out;
  std::memcpy(&out.head, p + 16, sizeof out.head);
  if (out.head.m_cDirection != 1 || out.head.m_nTextLength < 1) return out;
  long at = 35;
  if (out.head.m_nFunction == kVerifyFunction) {
    // Only its messages are used; they follow a 528-byte record and run to the end.
    if (out.head.m_nStatus >= 0 || n < 563) return out;
    // 35 bytes of heads plus the 528-byte record.
    at = 563;
  } else if ((uint64_t)out.head.m_nTextLength > (uint64_t)(n - at)) {
    // The text claims bytes that never came: reading on would leave the answer.
    return out;
  }
  out.text = p + at;
  if (out.head.m_nStatus < 0) {
    // A message runs to the end of the answer.
    out.textLength = n - at;
    out.kind = SpAnswer::kMessage;
  } else {
    // A positive status, an error table, comes this way too.
    out.textLength = (long)out.head.m_nTextLength;
    out.kind = SpAnswer::kTable;
  }
  return out;
}

int ParseTextAnswer(const char* text, long length, CMapStringToString& values, CStringArray* lines) {
  values.RemoveAll();
  if (text == nullptr || length <= 0) return 0;
  CStringArray parts;
  SplitStringToArray(CString(text, (int)length), parts, "\r\n");
  for (int i = 0; i < parts.GetSize(); ++i) {
    CString key, value;
    // Fails only for an empty line, which is skipped here but still counted and copied to lines. A
    // line without "=" becomes a key with an empty value, and a repeated key keeps its last value.
    if (!SplitOnce(parts[i], key, value, "=")) continue;
    key.Trim();
    key.MakeUpper();
    values.SetAt(key, value);
  }
  if (lines) lines->Copy(parts);
  return (int)parts.GetSize();
}

// A null owner gets key 0 and takes no id, so the destructor releases nothing for it.
InfoWindowKey::InfoWindowKey(void* owner) : m_nId(owner ? DqtAddressToId(owner) : 0) {}
InfoWindowKey::~InfoWindowKey() {
  if (m_nId != 0) DqtReleaseAddressId(m_nId);
}
