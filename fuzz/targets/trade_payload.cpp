// Payloads of the trading frames, parsed as the message their type carries (the first
// two bytes of the input pick the type).
#include <dealboard/wire/replies.h>

#include <google/protobuf/message_lite.h>

#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  uint16_t type = (uint16_t)(data[0] | data[1] << 8);
  dealboard::wire::ParsedFrame f = dealboard::wire::ParseFrame(type, data + 2, size - 2);
  if (f.message) f.message->SerializeAsString();
  return 0;
}
