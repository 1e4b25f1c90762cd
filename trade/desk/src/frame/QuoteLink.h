// The trading client's side of the link with the market-data client: the hello, the symbol
// link, the show state of a docked frame, and the records it accepts.
#pragma once

#include <windows.h>

#include "frame/LinkRecord.h"

// The market-data client's window from the command line (0: no link).
extern HWND g_hPeerWnd;
// The trading frame, set by the hello.
extern HWND g_hOwnWnd;
// Set while a symbol link is being sent: one coming back meanwhile is ignored.
extern BYTE g_bSendingLink;

LRESULT SendHello(HWND hOwnWnd);
LRESULT SendSymbolLink(const char* code);
LRESULT SendShowState(int show);
// Sends when the hello has been sent and the peer is a window; 1 otherwise.
LRESULT SendLinkRecord(DWORD code, const LinkRecord& record);

// Whether a record of that code from the process that sent it is taken: the quit and the
// symbol link only from the peer window's process, and never without a peer.
bool LinkSenderAccepted(DWORD code, DWORD senderProcess);
// 258 ends the message loop, 257 selects the contract (and asks for its quote) unless a
// symbol link is being sent; 256 and 259 change nothing.
void OnLinkRecord(DWORD code, const LinkRecord& record);
