// The code-table packet (0x0101): the worker parses and checks it, the stores run on the
// UI thread through one synchronous hand-over per packet.
#pragma once

#include <afx.h>

#include <cstdint>
#include <functional>
#include <vector>

class CWnd;
class CKqBourseInfo;

namespace kr::quote::net {

// One checked market block of a packet: where it starts and what its counts say.
struct CodeTableBlock {
  const char* data;
  int size;
  int kinds;    // n: 80-byte kind records
  int records;  // k: 32-byte instrument records
};

struct CodeTablePlan {
  int marketCount = 0;  // as the packet says
  bool push = false;
  std::vector<CodeTableBlock> blocks;  // those that fit; a block past the end ends the list
};

// Parses the packet: -1 when it is too short to look at, 0 when it names no market,
// 1 otherwise (blocks that do not fit are left out of the plan and logged).
int PlanCodeTable(const char* packet, long length, CodeTablePlan& plan);

// What the UI side did with one packet.
struct CodeTableResult {
  int stored = 0;
  CString report;
};

// The stores of a planned packet, on the UI thread: market store, intraday and stock files,
// menu ids, the "other" class.
CodeTableResult StoreCodeTable(const CodeTablePlan& plan);

// Optional steps owned by other modules: the local store's intraday file of a stored
// market, and closing the connection progress dialog once everything is connected.
void SetCodeTableHooks(std::function<void(CKqBourseInfo*)> intradayFile, std::function<void()> allConnected);

// How the worker reaches the UI thread; the default sends to a window of the UI thread.
using UiHandOver = std::function<void(const std::function<void()>&)>;
void SetCodeTableHandOver(UiHandOver handOver);
// Creates the hand-over window; call on the UI thread before the first packet.
void InitCodeTableHandOver();

// The worker's routine for one queued answer: plan, hand over, report, notify window.
int ProcessCodeTablePacket(DWORD session, const char* packet, long length, HWND window);

}  // namespace kr::quote::net
