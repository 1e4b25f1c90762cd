// The user's information services: the service list query (20054) and the service check
// (20082) in service packets, and the check and table reading of their answers.
#pragma once

#include <afx.h>

#include <cstdint>

#include "infoservice/TextFile.h"
#include "infoservice/protocol/InfoServicePacket.h"

// The service packet's head has the stored-procedure head's layout; bytes 6 to 9 are 0x08.
using ServiceHead = SpHead;

constexpr int16_t kUserServiceQuery = 20054;
constexpr int16_t kServiceCheck = 20082;
constexpr int16_t kServiceVerify = -30000;

// One entry of the service-check map (the first string map of the rights record, whose
// records begin with an i32 and are freed as bytes): made by NewServiceCheckItem.
struct ServiceCheckItem {
  int32_t l_service_no;
  char vc_service_name[64];
  int32_t l_depart_no;
  char vc_user_no[64];
  int32_t l_action_in;
};
// A new item (0, empty, 0, empty, 1), freed with delete[] of its bytes.
ServiceCheckItem* NewServiceCheckItem();
// Puts item under key in the rights record's service-check map, replacing an older one.
void SetServiceCheckItem(const CString& key, ServiceCheckItem* item);
ServiceCheckItem* FindServiceCheckItem(const CString& key);

long PackServiceRequest(int16_t service, const CString& text, CHqDataBuffer& buffer);
long WrapServiceRequest(const CHqDataBuffer& packet, CHqDataBuffer& record, uint32_t key);
long MakeUserServiceQuery(const CString& user, const CString& unused, CHqDataBuffer& record, uint32_t key);
long MakeServiceCheckRequest(const CString& itemKey, CHqDataBuffer& record, uint32_t key);

// 0, a negative code for a malformed answer, or the server's return code; the table is
// filled whenever the text could be read.
int CheckServiceAnswer(AnswerFieldMap& table, const char* answer, long count, CString& error);
int ParseServiceTable(AnswerFieldMap& table, const ServiceHead& head, const char* text, long length, CString& error);
// The table text of a 0x0C0A answer (columns, rows, names, values, each ended by 0x01) into
// the map; 0, or a negative code with the reason.
int ParseUserServiceTable(const char* text, long length, AnswerFieldMap& table, CString& error);
uint32_t ServiceHeadCheckWord(uint32_t word4, uint32_t word8, bool raw);

// The table text of rows given as "a,b,\r\n" lines in its packed form: "\r\n" removed,
// commas turned into 0x01.
CString PackTableText(const CString& source);

// What the login's rights block tells of the information service: the user's name (the
// NUL-terminated text of its last 54 bytes) and the service flag (its first word).
CString InfoServiceUserName();
uint32_t InfoServiceFlag();
