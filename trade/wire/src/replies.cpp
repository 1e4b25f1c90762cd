/*
 * Turns a received frame's type number and payload bytes into a protobuf message or a reported
 * error. ParseFrame picks the message class by type and hands a fresh object to ParsePayload,
 * which replaces its target only once the bytes have parsed and the required fields are there.
 */
#include "dealboard/wire/replies.h"

#include <climits>

#include <google/protobuf/message_lite.h>

#include "dealboard/wire/message_types.h"

namespace dealboard::wire {

ParseStatus ParsePayload(google::protobuf::MessageLite& target, const void* data, size_t size) {
  ParseStatus st;
  // protobuf takes the length as an int, so a size above INT_MAX must not reach the cast below.
  // Null data passes only with size 0.
  if (size > static_cast<size_t>(INT_MAX) || (data == nullptr && size != 0)) {
    st.error = ParseError::Malformed;
    st.text = target.GetTypeName() + ": payload of " + std::to_string(size) + " bytes refused";
    return st;
  }
  // Parse beside the target so that a failed frame leaves the held message untouched.
  std::unique_ptr<google::protobuf::MessageLite> parsed(target.New());
  // The partial parse does not check required fields, which lets the check below report
  // MissingRequired apart from Malformed.
  if (!parsed->ParsePartialFromArray(data, static_cast<int>(size))) {
    st.error = ParseError::Malformed;
    st.text = target.GetTypeName() + ": malformed payload of " + std::to_string(size) + " bytes";
    return st;
  }
  if (!parsed->IsInitialized()) {
    st.error = ParseError::MissingRequired;
    st.text = target.GetTypeName() + ": required field missing";
    return st;
  }
  target.Clear();
  target.CheckTypeAndMergeFrom(*parsed);
  return st;
}

ParsedFrame ParseFrame(uint16_t type, const void* data, size_t size) {
  ParsedFrame out;
  auto message = NewReceivedMessage(type);
  if (!message) {
    out.status.error = ParseError::UnknownType;
    out.status.text = "frame type " + std::to_string(type) + " carries no message read by this client";
    return out;
  }
  out.status = ParsePayload(*message, data, size);
  if (out.status) out.message = std::move(message);
  return out;
}

}  // namespace dealboard::wire
