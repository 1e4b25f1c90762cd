// The day's news file "dynnews.ini" and the real-time bulletins the simulator pushes to
// every client: news as a 0x0505 file answer whenever the file changes ([Info]
// NewsSeconds of market time), bulletins as a 0x0502 intraday index keyed 0x502, the day's
// entries so far newest first ([Info] BulletinSeconds).
#pragma once

#include <cstdint>
#include <string>

#include "wire/Bytes.h"

namespace qsim {

// The generated news file of one version: sections "[n]" with title, content and url, in GBK.
std::string GeneratedDynNews(int version, const std::string& site);
// The 0x0505 push of a file: name at 224, length at 416, the bytes from 420.
Bytes FilePush(const std::string& name, const std::string& content);
// The 0x0502 push of the day's first count bulletins (newest first), dated day.
Bytes BulletinPush(int32_t day, int count);
// The title of bulletin k of the day.
std::string BulletinTitle(int k);

}  // namespace qsim
