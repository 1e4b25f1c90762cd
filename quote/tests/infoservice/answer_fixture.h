// Information-service answers as the server frames them, for the checks' tests.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>

#include "infoservice/protocol/InfoCheckWord.h"

namespace infotest {

inline void Put32(std::string& s, size_t at, uint32_t v) { std::memcpy(&s[at], &v, 4); }
inline void Put16(std::string& s, size_t at, uint16_t v) { std::memcpy(&s[at], &v, 2); }

struct AnswerShape {
  uint16_t function = 20056;
  int32_t status = 0;
  std::string text;
  bool prefix = false;     // "2003" and a length in front
  int prefixSkew = 0;      // added to the prefix's length word
  bool badCheck = false;
  uint8_t direction = 1;
  long declaredSkew = 0;   // added to the head's text length
  size_t record = 0;       // bytes between the heads and the text (35536's record)
  uint32_t frameLength = 0;  // 0: the real one
};

// Frame head, stored-procedure head, optional record, text.
inline std::string Answer(const AnswerShape& a) {
  std::string s(35 + a.record, '\0');
  const uint32_t total = a.frameLength ? a.frameLength : (uint32_t)(s.size() + a.text.size());
  const uint32_t lengthWord = kr::info::ToNetworkOrder(total), serialWord = kr::info::ToNetworkOrder(7);
  Put32(s, 0, kr::info::ToNetworkOrder(0x7E7E7E7Eu));
  Put32(s, 4, lengthWord);
  Put32(s, 8, serialWord);
  Put32(s, 12, kr::info::CheckWord(lengthWord, serialWord) ^ (a.badCheck ? 1u : 0u));
  s[16] = 1;
  s[17] = (char)a.direction;
  s[18] = 1;
  Put16(s, 20, a.function);
  Put32(s, 27, (uint32_t)((long)a.text.size() + a.declaredSkew));
  Put32(s, 31, (uint32_t)a.status);
  s += a.text;
  if (!a.prefix) return s;
  std::string framed = "2003" + std::string(4, '\0') + s;
  Put32(framed, 4, (uint32_t)((long)s.size() + a.prefixSkew));
  return framed;
}

// Fields each followed by 0x01.
inline std::string Table(std::initializer_list<const char*> fields) {
  std::string s;
  for (const char* f : fields) s += std::string(f) + '\x01';
  return s;
}

}  // namespace infotest
