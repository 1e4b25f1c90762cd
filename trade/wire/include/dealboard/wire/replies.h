// Parsing of received payloads.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace google::protobuf {
class MessageLite;
}

namespace dealboard::wire {

enum class ParseError {
  None,
  UnknownType,      // the frame type carries no message this client reads
  Malformed,        // not a valid encoding: truncated, bad tag, bad length, ...
  MissingRequired,  // well formed, but a required field (here or in a nested message) is unset
};

struct ParseStatus {
  ParseError error = ParseError::None;
  std::string text;  // what went wrong, naming the message type; empty on success
  explicit operator bool() const { return error == ParseError::None; }
};

// Parses a payload into target. On failure target keeps what it held before, so a long-lived
// message (the cached account, the position list) survives a bad frame.
ParseStatus ParsePayload(google::protobuf::MessageLite& target, const void* data, size_t size);

struct ParsedFrame {
  ParseStatus status;
  std::unique_ptr<google::protobuf::MessageLite> message;  // set only on success
};

// Parses the payload of a received frame into the class its type carries.
ParsedFrame ParseFrame(uint16_t type, const void* data, size_t size);

}  // namespace dealboard::wire
