// The information items' own packets and content: the update of an item (0x0C08) with its
// 20-byte item head, and the content answer split into its text, its attachment names
// and its signature records.
#pragma once

#include <afx.h>
#include <afxtempl.h>

#include <cstdint>
#include <vector>

#include "infoservice/records/InfoItems.h"
#include "infoservice/records/InfoRecords.h"

constexpr uint16_t kInfoPublish = 0x0C06;
constexpr uint16_t kInfoItemUpdate = 0x0C08;
// The head before an item packet's payload.
constexpr int kInfoItemHead = 20;
// One attachment name at the end of a content: 80 bytes of name, CR LF.
constexpr int kAnnexNameBlock = 82;

// The packet of a payload: its head, the payload, zeros to the next multiple of 8.
std::vector<uint8_t> BuildInfoPacket(uint16_t type, const void* payload, int32_t length);
// Sends the packet through the active page frame (nothing without one or for no payload).
void SendInfoPacket(uint16_t type, const void* payload, int32_t length);
// The update of an item: operation word, its position in the answer it came from, the
// record; nothing for no record or a negative position.
void SendInfoItemOperation(const InfoIndex* record, int32_t position, uint32_t operation);

// An attachment of a content answer: a block of NewAnnexBlock (owned, freed as bytes).
using CInfoAnnexArray = CArray<tagZiXunNoticeAnnexInfo*, tagZiXunNoticeAnnexInfo*>;
void FreeInfoAnnexes(CInfoAnnexArray& annexes);

// Splits a content: with a record of N attachments the last N name blocks become entries
// (id from the record's slot, number slot + 1 with 0x80, data not fetched) and the text
// ends with CR LF before them; with both signature outputs the trailing signature records
// of types 1 and 2 are taken off the text too. FALSE for no data.
BOOL ParseInfoContent(const InfoIndex* record, const char* data, int32_t length, CString& text,
                      CInfoAnnexArray* annexes, InfoSignRecord* first, InfoSignRecord* second);

// The caption of an item in title lists: "yyyy年mm月dd日" and "hh:mm:ss" of the parts that
// are not 0, two blanks, the title; the title alone when both are 0.
CString FormatInfoDateTime(const InfoIndex* record);

// The program's star table (grade bit -> name), which the information windows share.
CZXSrvInfoMap& InfoStarTable();
// The name of the word's highest grade bit in the map (the user's own word for 0).
CString FindNameById(uint32_t word, const CZXSrvInfoMap& map);
