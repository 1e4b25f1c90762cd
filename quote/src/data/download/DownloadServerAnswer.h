// What the download dialog exchanges with the quote server on its own connection: the
// request for the list of downloadable sets, and the answers it reads (server notices, the
// list, bar files sent whole or to merge, deletions, plain files, the end of a transfer).
// Every length is held to the bytes received.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "MarketRecords.h"

namespace kr::quote::download {

// The 62-byte 0x0403 request of the list (sub-kind 128) with the dialog's requester key.
std::vector<unsigned char> MakeDownloadListRequest(uint32_t requester);

struct DownloadSet {
  uint16_t id = 0;
  std::string name;
};

struct ServerAnswer {
  enum Kind { kNone, kNotice, kList, kBars, kMergeBars, kDelete, kFile, kEnd } kind = kNone;
  std::string text;                  // kNotice
  std::vector<DownloadSet> sets;     // kList
  CodeInfo code{};                   // kBars, kMergeBars, kDelete
  uint16_t period = 0;               // kBars, kMergeBars
  const unsigned char* data = nullptr;  // kBars, kMergeBars, kFile: inside the answer
  size_t length = 0;
  std::string fileName;              // kFile
};

// Reads one answer (its 16-byte head first). False, with a reason, for an answer of another
// type or sub-kind, one shorter than it claims, bars of a period the files do not keep (16,
// 48, 192; 772 only for whole files) or no whole number of bars, and a file whose name is no
// plain name (IsPlainFileName). A record cut short drops that answer only.
bool ReadServerAnswer(const unsigned char* data, size_t size, ServerAnswer& out, std::string* why = nullptr);

// One name for a file of a folder: no separator, drive, "..", control character; GBK
// pairs are read as pairs (a trail byte 0x5C is no separator).
bool IsPlainFileName(const std::string& name);

}  // namespace kr::quote::download
