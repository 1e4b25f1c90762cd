// What the local store's connection and the disk object share inside the library.
#pragma once

#include <cstdint>

class CKqDisk;

namespace datavault {

// Sends one answer packet to the notify window of the disk's connection as a receive
// record of the store's session; 0 when the disk has no connection or window.
int SendDiskAnswer(const CKqDisk* disk, const void* packet, int length);

// Keeps a market-information answer (0x0101) for the next run's initial data; false
// when it could not be written (the kept one then stands).
bool KeepInitData(const unsigned char* packet, uint32_t length);

}  // namespace datavault
