#include "status/PacketDescription.h"

#include <basekit/compress.h>

#include <memory>
#include <new>

#include "Session.h"
#include "status/PacketNames.h"

namespace {

uint16_t U16(const BYTE* p) { return (uint16_t)(p[0] | (p[1] << 8)); }
int16_t S16(const BYTE* p) { return (int16_t)U16(p); }
uint32_t U32(const BYTE* p) {
  return (uint32_t)p[0] | ((uint32_t)p[1] << 8) | ((uint32_t)p[2] << 16) | ((uint32_t)p[3] << 24);
}
void PutU32(BYTE* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = (BYTE)(v >> (8 * i));
}

constexpr uint16_t kComposite = 0x8FFE;
constexpr uint16_t kConfigRequest = 0x0505;
constexpr uint16_t kLinkTest = 0x0905;
constexpr uint16_t kTestPacket = 0x0904;
constexpr DWORD kConfigTextAt = 228;
constexpr DWORD kTestSendHeader = 16;
constexpr DWORD kTestAnswerHeader = 28;
constexpr DWORD kTestAnswerInner = 32;

// Packets inside packets (compressed, composite, test) are described inside their
// container; a peer could nest them thousands deep, so past this depth a packet gets its
// name only.
constexpr int kMaxDepth = 8;
// A composite packet gets a line per sub-request. Real ones have a few dozen; one from a
// peer could have hundreds of thousands, nested, so a description lists this many at most.
constexpr int kMaxSubRequests = 1000;

struct Walk {
  bool bAlive;
  bool bSending;
  int nSubRequests = 0;
};

const char* NameOf(WORD wType) {
  const char* pszName = CommPacketName(wType);
  return pszName ? pszName : "未知";
}

CString Named(const BYTE* p) {
  CString s;
  WORD wType = U16(p);
  s.Format("(%d)(0x%X) \"%s\"", (int)(signed char)p[2], (unsigned)wType, NameOf(wType));
  return s;
}

CString Cut(const BYTE* p, DWORD n) { return Named(p) + " " + DescribeShortPacket(n); }

CString Describe(BYTE* p, DWORD n, Walk& w, int nDepth);

CString DescribeCompressed(BYTE* p, DWORD n, Walk& w, int nDepth) {
  const int nIndex = (int)(signed char)p[2];
  CString heading;
  heading.Format("(%d)\"压缩数据包\"", nIndex);
  if (!w.bAlive || n < 12 || nDepth >= kMaxDepth) return heading;
  const DWORD dwPacked = U32(p + 4);
  const DWORD dwRaw = U32(p + 8);
  if (dwPacked == 0 || dwRaw == 0 || dwPacked > n - 12 || dwRaw > CommGetLimits().dwMaxInflate) return heading;
  std::unique_ptr<BYTE[]> raw(new (std::nothrow) BYTE[dwRaw]);
  if (!raw) return heading;
  unsigned long ulRaw = dwRaw;
  if (basekit::uncompress(raw.get(), &ulRaw, p + 12, dwPacked) != basekit::kOk || ulRaw != dwRaw) return heading;
  return heading + "\r\n\t\t\t" + Describe(raw.get(), dwRaw, w, nDepth + 1);
}

CString DescribeComposite(BYTE* p, DWORD n, Walk& w, int nDepth) {
  if (n < 18) return Cut(p, n);
  const int nCount = S16(p + 16);
  CString s;
  s.Format("(%d)\"组合请求包\" -- 子请求个数:%d\r\n", (int)(signed char)p[2], nCount);
  DWORD dwAt = 18 + 2 * (DWORD)(nCount > 0 ? nCount : 0);
  for (int i = 1; i <= nCount; ++i) {
    if (++w.nSubRequests > kMaxSubRequests) {
      s += "\t\t\t......\r\n";
      break;
    }
    const DWORD dwLengthAt = 18 + 2 * (DWORD)(i - 1);
    const int nLength = dwLengthAt + 2 <= n ? S16(p + dwLengthAt) : -1;
    CString line;
    if (nLength < 0 || dwAt > n || (DWORD)nLength > n - dwAt) {
      // The rest of the composite is not there: say what is left and stop.
      line.Format("\t\t\t%02d.%s\r\n", i, (LPCSTR)DescribeShortPacket(dwAt < n ? n - dwAt : 0));
      s += line;
      break;
    }
    CString sub = nDepth + 1 >= kMaxDepth && nLength >= 3 ? Named(p + dwAt)
                                                         : Describe(p + dwAt, (DWORD)nLength, w, nDepth + 1);
    line.Format("\t\t\t%02d.%s\t长度 %d\r\n", i, (LPCSTR)sub, nLength);
    s += line;
    dwAt += (DWORD)nLength;
  }
  return s;
}

CString DescribeConfigRequest(BYTE* p, DWORD n) {
  if (n <= kConfigTextAt) return Cut(p, n);
  // The text ends at its zero or at the end of the packet, whichever comes first.
  DWORD dwEnd = kConfigTextAt;
  while (dwEnd < n && p[dwEnd]) ++dwEnd;
  CString text((LPCSTR)(p + kConfigTextAt), (int)(dwEnd - kConfigTextAt));
  CString s;
  s.Format("(%d)\"配置文件请求包:%s\"", (int)(signed char)p[2], (LPCSTR)text);
  return s;
}

// Tick counts wrap, and the times in a packet are the peer's: differences are taken modulo
// 2^32, as the counts themselves run, never as signed sums that can overflow.
int TickSpan(uint32_t from, uint32_t to) { return (int)(to - from); }

CString DescribeTestPacket(BYTE* p, DWORD n, Walk& w, int nDepth) {
  const int nNow = (int)GetTickCount();
  CString s;
  if (w.bSending) {
    if (n < kTestSendHeader) return Cut(p, n);
    const int nSent = (int)U32(p + 8);
    s.Format("测试包 发送时间:%d(%d) 大小:%d\r\n\t\t\t\t", nSent, TickSpan((uint32_t)nSent, (uint32_t)nNow), (int)U32(p + 4));
    if (nDepth + 1 < kMaxDepth)
      s += Describe(p + kTestSendHeader, n - kTestSendHeader, w, nDepth + 1);
    return s;
  }
  if (n < kTestAnswerHeader) return Cut(p, n);
  PutU32(p + 12, (uint32_t)nNow);
  const int nSent = (int)U32(p + 8);
  const int nStart = (int)U32(p + 20);
  const int nDone = (int)U32(p + 24);
  const int nServer = TickSpan((uint32_t)nStart, (uint32_t)nDone);
  s.Format(
      "测试包 S处理时间(%d) N传输延时(%d) C发送时间(%d) C接收时间(%d) S开始处理(%d) S处理完成(%d)\r\n\t\t\t\t", nServer,
      TickSpan((uint32_t)nServer, (uint32_t)TickSpan((uint32_t)nSent, (uint32_t)nNow)), nSent, nNow, nStart, nDone);
  if ((int)U32(p + 4) > 0 && nDepth + 1 < kMaxDepth)
    s += Describe(p + kTestAnswerInner, n > kTestAnswerInner ? n - kTestAnswerInner : 0, w, nDepth + 1);
  return s;
}

CString Describe(BYTE* p, DWORD n, Walk& w, int nDepth) {
  if (n < 2) return DescribeShortPacket(n);
  const WORD wType = U16(p);
  if (wType == kLinkTest) return "通讯测试数据包";
  if (n < 3) return DescribeShortPacket(n);
  switch (wType) {
    case COMM_COMPRESSED_TYPE: return DescribeCompressed(p, n, w, nDepth);
    case kComposite: return DescribeComposite(p, n, w, nDepth);
    case kConfigRequest: return DescribeConfigRequest(p, n);
    case kTestPacket: return DescribeTestPacket(p, n, w, nDepth);
    default: return Named(p);
  }
}

}  // namespace

CString DescribeShortPacket(DWORD dwLength) {
  CString s;
  s.Format("(数据不完整:%u字节)", (unsigned)dwLength);
  return s;
}

CString DescribePacket(BYTE* pPacket, DWORD dwLength, bool bClientAlive, bool bSending) {
  if (!pPacket) return DescribeShortPacket(0);
  Walk w{bClientAlive, bSending};
  return Describe(pPacket, dwLength, w, 0);
}
