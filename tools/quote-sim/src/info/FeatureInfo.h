// The feature information of the information tree's items ("%s特色资讯路径"): an index of
// the information service's extended items (marker 0x7F; two or three attachment ids,
// click counts and star levels), their texts with the attachment names after them, the
// attachments themselves (small GBK texts) and the read reports the client sends back.
#pragma once

#include <string>

#include "wire/Bytes.h"

namespace qsim {

// An index (0x0502) or text (0x0503) request of the special information.
bool IsFeatureInfoRequest(const Reader& request);
Bytes FeatureInfoIndex(const Reader& request);
Bytes FeatureInfoText(const Reader& request);
// 0x0507: the attachment whose id ends the request's path.
Bytes FeatureInfoAttachment(const Reader& request);
// 0x0C08: what the log says of a read report (position, title, clicks); empty for a
// packet too short to be one.
std::string ReadReportLine(const Reader& packet);

}  // namespace qsim
