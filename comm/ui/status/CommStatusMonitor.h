// What the status monitor makes of the event records, apart from its window: the log
// lines with their colours, the counters per direction, the progress text, the label of
// the monitored server and the ages of the five push streams. The window shows this
// state; tests feed records to it directly.
#pragma once

#include <afx.h>

#include <functional>

#include "CommNotify.h"

// A connection as the monitor names it.
struct CommStatusSession {
  CString strKind;  // display name of the server type
  CString strHost;
  int nPort = 0;
};

// Where the lines go: the window's log, or a test's list.
class CommStatusLog {
 public:
  virtual ~CommStatusLog() = default;
  virtual void Append(const CString& strLine, COLORREF colour) = 0;
  virtual void Clear() = 0;
};

// Colours of the lines.
constexpr COLORREF kCommSendStartColour = RGB(240, 80, 80);
constexpr COLORREF kCommSendEndColour = RGB(240, 0, 0);
constexpr COLORREF kCommRecvStartColour = RGB(83, 83, 255);
constexpr COLORREF kCommRecvEndColour = RGB(0, 0, 213);
constexpr COLORREF kCommLinkColour = RGB(0, 0, 0);

// The five push streams, in the order of their statics.
enum CommPushStream { kPushIndexBar, kPushRealTime, kPushAlert, kPushBroker, kPushTick, kPushStreams };

class CCommStatusMonitor {
 public:
  // The session of a connection handle; false when the handle has none.
  using SessionLookup = std::function<bool(DWORD hConnect, CommStatusSession* pOut)>;

  explicit CCommStatusMonitor(SessionLookup lookup);
  void SetLookup(SessionLookup lookup) { m_lookup = std::move(lookup); }

  // One record as the sessions deliver it; hClient is the client window the record is
  // meant for. Reads only the fields the record's size says it has, and only the
  // packet bytes its lengths cover.
  void OnRecord(const CommNotifyRecord* pRecord, HWND hClient, CommStatusLog& log);

  // The timer's step: the ages as they are to be shown now; each then grows by one.
  void TickAges(int out[kPushStreams]);

  // The label for a monitored connection ("所有服务器" for 0).
  CString LabelFor(DWORD hConnect) const;
  void Monitor(DWORD hConnect);

  struct Options {
    bool bClearOnSend = false;  // clear the log at each send start
    bool bTickPrefix = false;   // lines begin with the tick count
    bool bStopLogging = false;  // records are ignored
    bool bKindPrefix = false;   // lines begin with the server kind
  } options;

  DWORD MonitoredConnection() const { return m_hMonitored; }
  const CString& Label() const { return m_strLabel; }
  const CString& Progress() const { return m_strProgress; }
  DWORD PacketsSent() const { return m_nPacketsSent; }
  DWORD PacketsReceived() const { return m_nPacketsReceived; }
  DWORD BytesSent() const { return m_nBytesSent; }
  DWORD BytesReceived() const { return m_nBytesReceived; }
  int Age(CommPushStream stream) const { return m_nAges[stream]; }

 private:
  void OnSend(const CommNotifyData& rec, HWND hClient, CommStatusLog& log);
  void OnReceive(const CommNotifyData& rec, HWND hClient, CommStatusLog& log);
  // "(kind) line" under the server-kind option, when the connection has a session.
  CString WithKind(DWORD hConnect, const CString& strLine) const;
  // The line with the tick count before it under the tick option.
  CString Ticked(const char* pszPlain, const char* pszTicked, int a, int b) const;
  CString TickedText(const char* pszPlain, const char* pszTicked, const CString& strText) const;

  SessionLookup m_lookup;
  DWORD m_hMonitored = 0;
  CString m_strLabel;
  CString m_strProgress;
  DWORD m_nPacketsSent = 0;
  DWORD m_nPacketsReceived = 0;
  DWORD m_nBytesSent = 0;
  DWORD m_nBytesReceived = 0;
  DWORD m_nSentBase = 0;
  DWORD m_nReceivedBase = 0;
  bool m_bSendIdle = true;
  bool m_bRecvIdle = true;
  int m_nAges[kPushStreams] = {};
};
