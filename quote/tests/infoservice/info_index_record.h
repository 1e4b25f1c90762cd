// One index record of the information service as the server sends it: the publishing
// window's tests on both sides of the connection build their answers from it.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>

#include "infoservice/records/InfoItems.h"

namespace kr::test {

inline std::string InfoIndexRecord(int32_t id, int32_t status, int32_t publisher, int32_t department,
                                   const char* title, int32_t time) {
  InfoIndex r{};
  r.m_cReserved0[0] = 0x7F;
  r.m_lDate = 20240102;
  r.m_lTime = time;
  std::strcpy(r.m_szTitle, title);
  InfoIndexField::SetInt(r, 199, id);
  InfoIndexField::SetInt(r, 203, status);
  InfoIndexField::SetInt(r, 231, department);
  InfoIndexField::SetInt(r, 235, publisher);
  return std::string(reinterpret_cast<const char*>(&r), sizeof r);
}

}  // namespace kr::test
