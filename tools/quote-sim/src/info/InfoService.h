// The information service on the quote connection: after a login the notice 0x0D04; then
// the service packets (0x0C0A) the client sends, text actions and stored procedures,
// answered from the settings' departments, operators, grades, services and accounts.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>

#include "info/InfoItems.h"
#include "info/InfoSettings.h"
#include "wire/Bytes.h"

namespace qsim {

// The check word's rotations, the same as the client's.
inline constexpr unsigned kInfoLengthRotation = 7;
inline constexpr unsigned kInfoSerialRotation = 19;
// Check word of a frame head from its length and serial words as they lie in the frame.
uint32_t InfoCheckWord(uint32_t lengthAsStored, uint32_t serialAsStored);

// What the service remembers across connections: the grades applied for.
struct InfoLedger {
  std::map<std::string, int> applied;  // user -> grade applied for
  uint32_t serial = 0;                 // frames sent
  InfoItemStore items;                 // the items staff published, by id
  std::map<std::string, std::string> passwords;  // user -> MD5 text of a changed password
};

// The notice after a login: the trading answer with no text.
Bytes InfoLoginNotice();

// The answer to one service packet of user; false when the packet is not one.
bool AnswerInfoRequest(const InfoServiceSettings& settings, const Reader& request, const std::string& user,
                       InfoLedger& ledger, Bytes& out, const std::function<void(const std::string&)>& log);

// A stored-procedure answer payload: every other one with the "2003" prefix, then the frame
// head, the stored-procedure head and the text.
Bytes SpAnswerPayload(uint16_t function, uint32_t requester, int32_t status, const std::string& text,
                      InfoLedger& ledger);

}  // namespace qsim
