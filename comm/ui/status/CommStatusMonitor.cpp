/*
 * Takes connection records one at a time and makes log lines, counters and push ages of them.
 * OnRecord drops what the options, the record size or the monitored handle rule out, then writes
 * link events itself and hands data to OnSend or OnReceive. Those two keep an idle flag per
 * direction, which marks where a new packet starts, and a byte base that moves only when a packet
 * is done. The session lookup only supplies names. Nothing here locks, so calls must not overlap.
 */
#include "status/CommStatusMonitor.h"

#include <algorithm>

#include "status/PacketDescription.h"

namespace {

const char kAllServers[] = "所有服务器";

// The frame header in front of a sent packet: "2003" and the length.
constexpr DWORD kFrameHeader = 8;

// Proxy kinds of the HTTP tunnel, which reports its sends as a whole.
bool IsTunnel(DWORD dwExtra) { return dwExtra == 3 || dwExtra == 4; }

// A type with both bits set is pushed by the server unasked.
bool IsPush(WORD wType) { return (wType & 0x0800) && (wType & 0x0200); }

// The result indexes m_nAges, which follows the enum and not the type numbers: 0x0A01 gives slot 1
// and 0x0A02 slot 0. A push type without a case, such as 0x0A04, gives -1 and must not be used as
// an index.
int PushStreamOf(WORD wType) {
  switch (wType) {
    case 0x0A01: return kPushRealTime;
    case 0x0A02: return kPushIndexBar;
    case 0x0A03: return kPushAlert;
    case 0x0A05: return kPushBroker;
    case 0x0A06: return kPushTick;
    default: return -1;
  }
}

CString Where(const CommStatusSession& s) {
  CString t;
  t.Format("%s : %d", (LPCSTR)s.strHost, s.nPort);
  return t;
}

CString KindWhere(const CommStatusSession& s) {
  CString t;
  t.Format("%s %s : %d", (LPCSTR)s.strKind, (LPCSTR)s.strHost, s.nPort);
  return t;
}

}  // namespace

CCommStatusMonitor::CCommStatusMonitor(SessionLookup lookup) : m_lookup(std::move(lookup)), m_strLabel(kAllServers) {}

CString CCommStatusMonitor::LabelFor(DWORD hConnect) const {
  CommStatusSession s;
  // Calling an empty std::function throws, so the lookup is tested first. Handle 0 stands for all
  // connections and is not looked up.
  if (hConnect == 0 || !m_lookup || !m_lookup(hConnect, &s)) return kAllServers;
  CString t;
  t.Format("%s:%d", (LPCSTR)s.strHost, s.nPort);
  return t;
}

// The handle filters data records from the next one on; counters, progress text and idle flags
// carry over from what was monitored before.
void CCommStatusMonitor::Monitor(DWORD hConnect) {
  m_hMonitored = hConnect;
  m_strLabel = LabelFor(hConnect);
}

void CCommStatusMonitor::TickAges(int out[kPushStreams]) {
  // The age is handed out before it grows: a stream reset by a push shows 0 at the next step, then
  // 1, 2 and so on until its next push.
  for (int i = 0; i < kPushStreams; ++i) out[i] = m_nAges[i]++;
}

// The line goes in as a %s argument and not as the format, so percent signs within it stay plain
// text.
CString CCommStatusMonitor::WithKind(DWORD hConnect, const CString& strLine) const {
  CommStatusSession s;
  if (!options.bKindPrefix || !m_lookup || !m_lookup(hConnect, &s)) return strLine;
  CString t;
  t.Format("(%s) %s", (LPCSTR)s.strKind, (LPCSTR)strLine);
  return t;
}

// Both formats must take a and b in the same order, the ticked one after the tick count. Format
// cannot check this, and a mismatch would print wrong values.
CString CCommStatusMonitor::Ticked(const char* pszPlain, const char* pszTicked, int a, int b) const {
  CString t;
  if (options.bTickPrefix)
    t.Format(pszTicked, (int)GetTickCount(), a, b);
  else
    t.Format(pszPlain, a, b);
  return t;
}

CString CCommStatusMonitor::TickedText(const char* pszPlain, const char* pszTicked, const CString& strText) const {
  CString t;
  if (options.bTickPrefix)
    t.Format(pszTicked, (int)GetTickCount(), (LPCSTR)strText);
  else
    t.Format(pszPlain, (LPCSTR)strText);
  return t;
}

void CCommStatusMonitor::OnRecord(const CommNotifyRecord* pRecord, HWND hClient, CommStatusLog& log) {
  // Stopping affects more than the lines: counters, progress and age resets are skipped too, while
  // TickAges lets the ages grow on.
  if (!pRecord || options.bStopLogging) return;
  if (pRecord->m_dwSize < COMM_RECORD_BASIC) return;
  const DWORD hConnect = pRecord->m_hHandle;
  CommStatusSession s;
  const bool bSession = m_lookup && m_lookup(hConnect, &s);
  // Text records: the text only when the record is of the size that carries one.
  const char* pszText = nullptr;
  if (pRecord->m_dwSize == COMM_RECORD_TEXT) pszText = (const char*)((const CommNotifyText*)pRecord)->m_pData;
  CString line;
  switch (pRecord->m_dwEvent) {
    case COMM_EVENT_CONNECTING:
      if (!bSession) return;
      line.Format("开始连接(%s) %s : %d\r\n", (LPCSTR)s.strKind, (LPCSTR)s.strHost, s.nPort);
      m_strLabel = Where(s);
      log.Append(line, kCommLinkColour);
      return;
    case COMM_EVENT_FAILURE: {
      CString where = bSession ? Where(s) : CString();
      if (pszText)
        line.Format("连接失败(%s):%s\r\n", (LPCSTR)where, pszText);
      else
        line.Format("连接失败(%s)\r\n", (LPCSTR)where);
      log.Append(line, kCommLinkColour);
      return;
    }
    case COMM_EVENT_READY:
      // KindWhere returns a temporary that lives until the end of the full expression, so its
      // pointer is valid throughout Format but could not be kept for later.
      line.Format("连接成功(%s)\r\n", bSession ? (LPCSTR)KindWhere(s) : "");
      log.Append(line, kCommLinkColour);
      return;
    case COMM_EVENT_CLOSED: {
      // The flag is read only from a record of exactly this size; a record of another size counts
      // as closed by the client.
      const bool bByPeer =
          pRecord->m_dwSize == COMM_RECORD_CLOSED && ((const CommNotifyClosed*)pRecord)->m_bClosedByPeer != 0;
      line.Format("连接断开(%s):%s\r\n", bSession ? (LPCSTR)Where(s) : "", bByPeer ? "服务器端主动" : "客户端主动");
      log.Append(line, kCommLinkColour);
      return;
    }
    case COMM_EVENT_HINT:
      if (!pszText) return;
      if (bSession)
        line.Format("连接提示(%s %s : %d):%s \r\n", (LPCSTR)s.strKind, (LPCSTR)s.strHost, s.nPort, pszText);
      else
        line.Format("连接提示:%s\r\n", pszText);
      log.Append(line, kCommLinkColour);
      return;
    case COMM_EVENT_RECEIVE:
    case COMM_EVENT_SEND: {
      if (pRecord->m_dwSize != COMM_RECORD_DATA) return;
      // Only data is filtered by handle; the link lines above come through for all connections.
      // While one connection is monitored, pushes of the others do not reset the ages either.
      if (m_hMonitored != 0 && m_hMonitored != hConnect) return;
      const auto& rec = *(const CommNotifyData*)pRecord;
      if (pRecord->m_dwEvent == COMM_EVENT_SEND)
        OnSend(rec, hClient, log);
      else if (rec.m_dwDone >= 2 && rec.m_pData)
        OnReceive(rec, hClient, log);
      return;
    }
    default:
      return;
  }
}

void CCommStatusMonitor::OnSend(const CommNotifyData& rec, HWND hClient, CommStatusLog& log) {
  CString line;
  if (IsTunnel(rec.m_dwExtra)) {
    line.Format("<HTTP<Get>>发送开始\t%i\r\n", (int)rec.m_dwTotal);
    log.Append(line, kCommSendStartColour);
  } else if (m_bSendIdle) {
    // Cleared at a packet's first record, so later parts add no second start line until DONE or
    // CANCEL sets it again.
    m_bSendIdle = false;
    // The packet behind the frame header; the record's total length bounds it.
    BYTE* pPacket = rec.m_pData && rec.m_dwTotal > kFrameHeader ? const_cast<BYTE*>(rec.m_pData) + kFrameHeader : nullptr;
    // With a total of 50 the description gets 42 bytes from offset 8; with 8 or less, or without
    // data, it gets null and 0.
    DWORD dwPacket = pPacket ? rec.m_dwTotal - kFrameHeader : 0;
    CString desc = DescribePacket(pPacket, dwPacket, hClient && IsWindow(hClient), true);
    line = WithKind(rec.m_hHandle, TickedText("发送开始\t%s\r\n", "(%d)发送开始\t%s\r\n", desc));
    // Clearing comes before the append, so the new start line survives it. Sends of 10 bytes or
    // fewer leave the log alone.
    if (rec.m_dwTotal > 10 && options.bClearOnSend) log.Clear();
    log.Append(line, kCommSendStartColour);
    m_strProgress.Format("发送:%d/%d", (int)rec.m_dwDone, (int)rec.m_dwTotal);
    ++m_nPacketsSent;
  }
  switch (rec.m_dwSubKind) {
    case COMM_PART_DONE:
      line = WithKind(rec.m_hHandle, Ticked("发送完成\t%i\t%i。\r\n", "(%d)发送完成\t%i\t%i。\r\n", (int)rec.m_dwTotal,
                                            (int)rec.m_dwDone));
      log.Append(line, kCommSendEndColour);
      m_strProgress.Format("发送:%d/%d", (int)rec.m_dwDone, (int)rec.m_dwTotal);
      m_bSendIdle = true;
      // The base carries the finished packets: after 100 and 50 bytes it is 150, and a third
      // packet with 20 bytes done shows 170. The return below keeps the last line of the method
      // from adding m_dwDone a second time.
      m_nBytesSent = m_nSentBase + rec.m_dwDone;
      m_nSentBase = m_nBytesSent;
      return;
    case COMM_PART_CANCEL:
      log.Append(Ticked("发送取消\t%i\t%i。\r\n", "(%d)发送取消\t%i\t%i。\r\n", (int)rec.m_dwTotal, (int)rec.m_dwDone),
                 kCommSendEndColour);
      // What follows a cancelled packet is a new one.
      m_bSendIdle = true;
      break;
    case COMM_PART_PROGRESS:
      m_strProgress.Format("发送:%d/%d", (int)rec.m_dwDone, (int)rec.m_dwTotal);
      break;
    default:
      break;
  }
  // An unfinished packet counts on top of the base without moving it, so successive progress
  // records replace one another instead of adding up.
  m_nBytesSent = m_nSentBase + rec.m_dwDone;
}

void CCommStatusMonitor::OnReceive(const CommNotifyData& rec, HWND hClient, CommStatusLog& log) {
  // OnRecord passes on only records with data and at least 2 bytes done, so both bytes are there.
  // The low byte comes first: 05 0A reads as 0x0A05, the broker stream.
  const WORD wType = (WORD)(rec.m_pData[0] | (rec.m_pData[1] << 8));
  if (IsPush(wType)) {
    int nStream = PushStreamOf(wType);
    // A push ends here without a log line or any counting. This precedes the handle test, so a
    // push with handle 0 can still reset an age.
    if (nStream >= 0) m_nAges[nStream] = 0;
    return;
  }
  if (rec.m_hHandle == 0) return;
  CString line;
  if (m_bRecvIdle) {
    m_bRecvIdle = false;
    line = WithKind(rec.m_hHandle, Ticked("接收开始\t%i\t%i\r\n", "(%d)接收开始\t%i\t%i\r\n", (int)rec.m_dwTotal,
                                          (int)rec.m_dwDone));
    log.Append(line, kCommRecvStartColour);
    m_strProgress.Format("接收:%d/%d", (int)rec.m_dwDone, (int)rec.m_dwTotal);
    ++m_nPacketsReceived;
  }
  switch (rec.m_dwSubKind) {
    case COMM_PART_DONE: {
      // Only the bytes that have arrived are there to read.
      DWORD dwLength = std::min(rec.m_dwTotal, rec.m_dwDone);
      CString desc = DescribePacket(const_cast<BYTE*>(rec.m_pData), dwLength, hClient && IsWindow(hClient), false);
      line = WithKind(rec.m_hHandle, TickedText("接收完成\t%s\r\n", "(%d)接收完成\t%s\r\n", desc));
      log.Append(line, kCommRecvEndColour);
      m_strProgress.Format("接收:%d/%d", (int)rec.m_dwDone, (int)rec.m_dwTotal);
      m_bRecvIdle = true;
      m_nBytesReceived = m_nReceivedBase + rec.m_dwDone;
      m_nReceivedBase = m_nBytesReceived;
      return;
    }
    case COMM_PART_CANCEL:
      log.Append(Ticked("接收取消\t%i\t%i。\r\n", "(%d)接收取消\t%i\t%i。\r\n", (int)rec.m_dwTotal, (int)rec.m_dwDone),
                 kCommRecvEndColour);
      m_bRecvIdle = true;
      break;
    case COMM_PART_PROGRESS:
      // This kind gets a log line per progress record and leaves the progress text alone; the
      // others, kind 4 included, do the reverse.
      if (rec.m_dwExtra == 3) {
        line.Format("HTTP<Get>接收:%d/%d\r\n", (int)rec.m_dwDone, (int)rec.m_dwTotal);
        log.Append(line, kCommRecvStartColour);
      } else {
        m_strProgress.Format("接收:%d/%d", (int)rec.m_dwDone, (int)rec.m_dwTotal);
      }
      break;
    default:
      break;
  }
  m_nBytesReceived = m_nReceivedBase + rec.m_dwDone;
}
