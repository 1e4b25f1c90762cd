// The information answers that come back on the http channel, read the same way by every
// page that shows information marks.
#pragma once

class InfoDataRet;

namespace kqinfo {

// The items of an information answer of kind (the low nibble of its 0x01n0-group type)
// under the http packet index, read by the information plug-in; the caller owns them.
// Null for no answer, another's answer, or an answer the plug-in cannot read.
InfoDataRet* ReadHttpInfo(void* record, int kind);

}  // namespace kqinfo
