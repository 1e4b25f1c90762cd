// The monitor's one-line (or, for composite packets, several-line) description of a
// packet. Every read stays inside the bytes given: a packet that is too short for the
// fields of its type is named with the bytes it has instead.
#pragma once

#include <afx.h>

// bClientAlive: the client window is a live window (compressed packets are opened only
// then). bSending picks the sending or receiving form of a test packet. The receiving
// form of a test packet stores the receive time (tick count) into the packet at offset
// 12: the one write the monitor makes into a packet, which the client then sees.
CString DescribePacket(BYTE* pPacket, DWORD dwLength, bool bClientAlive, bool bSending);

// The marker of a packet cut short, with the bytes it has.
CString DescribeShortPacket(DWORD dwLength);
