// The information service's packets on the quote connection (type 3082): text requests
// (key=value lines) and stored-procedure calls, their answers and how a window knows its
// own; the text splitter the information windows share.
#pragma once

#include <afx.h>
#include <afxtempl.h>

#include <cstdint>

#include "datavault/HqDataBuffer.h"

class CWnd;
struct CNI_ReceiveData;

using CHqDataBuffer = CKqDisk::CHqDataBuffer;

constexpr uint16_t kInfoServicePacket = 3082;  // 0x0C0A
constexpr uint16_t kInfoTextBody = 1974;       // 0x07B6

#pragma pack(push, 1)
// The request as sent: the head of a request record, its count field the packet's size.
struct InfoServicePacket {
  uint16_t m_nType;
  uint8_t m_nIndex;
  uint8_t m_nOperator;
  uint32_t m_lKey;
  uint8_t m_cCode[8];
  uint16_t m_nSize;
  uint16_t m_nOption;
  uint32_t m_nLength;
};
static_assert(sizeof(InfoServicePacket) == 24);

// The head of a stored-procedure call and of its answer.
struct SpHead {
  uint8_t m_cOne;
  uint8_t m_cDirection;  // 0 request, 1 answer
  uint8_t m_cHasTable;
  uint8_t m_cZero;
  uint16_t m_nFunction;
  uint32_t m_lRequester;
  uint8_t m_cPad;
  uint32_t m_nTextLength;
  int32_t m_nStatus;  // answers: 0 table, > 0 error table, < 0 a plain message
};
static_assert(sizeof(SpHead) == 19);

// The frame head in front of a stored-procedure answer: four words in network order.
struct SpFrameHead {
  uint32_t m_nMarker;
  uint32_t m_nLength;
  uint32_t m_nSerial;
  uint32_t m_nCheck;
};
static_assert(sizeof(SpFrameHead) == 16);
#pragma pack(pop)

// Packs a text request for the window key; the packet's size (text length + 30).
int PackTextRequest(const CString& text, CHqDataBuffer& buffer, uint32_t key);
// Packs a stored-procedure block; the packet's size (block length + 24).
int PackRecordRequest(const CHqDataBuffer& block, CHqDataBuffer& buffer, uint32_t key);
// A stored-procedure call of the table text; 0 (buffer untouched) for an empty text.
int BuildSpHead(const CString& tableText, uint16_t function, uint32_t requester, CHqDataBuffer& buffer);

// Queue the packed request for the active workspace frame's quote connection. Requests
// leave one per 40 ms in the order they were given; the caller never waits.
void SendTextRequest(const CString& text, uint32_t key);
void SendRecordRequest(const CHqDataBuffer& block, uint32_t key);

// The check word of a frame head from its length and serial words. With inNetworkOrder
// false the words are host values and are put in network order first.
uint32_t SpFrameCheckWord(uint32_t lengthWord, uint32_t serialWord, bool inNetworkOrder);

bool SplitOnce(const CString& text, CString& left, CString& right, const CString& separator);
int SplitStringToArray(const CString& text, CStringArray& array, const CString& separator);

bool GetDlgItemTrimmedText(CWnd* parent, int id, CString& text);
bool GetWindowTrimmedText(CWnd* control, CString& text);

// The payload of an information-service answer addressed to key: the record must be a
// complete data record carrying a 3082 packet with that key whose payload fits the bytes
// received. Null otherwise.
const char* InfoAnswerPayload(const CNI_ReceiveData* record, uint32_t key, long& length);
// The same over the packet bytes themselves.
const char* InfoAnswerPayload(const void* packet, long received, uint32_t key, long& length);

// A checked stored-procedure answer.
struct SpAnswer {
  enum Kind { kDrop, kTable, kMessage } kind = kDrop;
  bool lengthWarning = false;  // a "2003" prefix whose length disagrees
  SpHead head{};
  const char* text = nullptr;  // the table text or the message, inside the payload
  long textLength = 0;
};
constexpr uint16_t kVerifyFunction = 35536;  // its answers carry a 528-byte record first
// Checks a stored-procedure answer payload. kTable: head and table text for the query
// table of the head's function; kMessage: the server's message; kDrop: not usable.
SpAnswer CheckSpAnswer(const char* payload, long length);

// The text lines of an answer as key -> value (keys upper-cased; the first '=' splits);
// the number of lines. The first line's value is the action the answer belongs to.
int ParseTextAnswer(const char* text, long length, CMapStringToString& values, CStringArray* lines = nullptr);

// A window's key: a 32-bit id for its address, held from construction to destruction.
class InfoWindowKey {
 public:
  explicit InfoWindowKey(void* owner);
  ~InfoWindowKey();
  InfoWindowKey(const InfoWindowKey&) = delete;
  InfoWindowKey& operator=(const InfoWindowKey&) = delete;
  uint32_t Get() const { return m_nId; }

 private:
  uint32_t m_nId = 0;
};

// The request queue's pacing: sends the next waiting request; false when none waits.
// The timer calls it; tests call it in its place.
bool SendNextInfoRequest();
int WaitingInfoRequests();
// Where queued requests go; the default hands them to the active workspace frame. Tests
// put a recorder here.
using InfoRequestSink = void (*)(const char* packet, int length);
void SetInfoRequestSink(InfoRequestSink sink);
