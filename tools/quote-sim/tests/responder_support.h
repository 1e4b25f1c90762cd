// The simulator's one answer to one request, asked of its responder without a connection.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "server/Responder.h"
#include "sim_client.h"

namespace qsim::testing {

inline Bytes AnswerOf(const Market& m, const Bytes& request) {
  Settings s = TestSettings();
  std::vector<Bytes> out;
  ClientState client;
  Responder(m, s, [](const std::string&) {}).Handle(request, client, out);
  EXPECT_EQ(out.size(), 1u);
  return out.empty() ? Bytes() : out[0];
}

}  // namespace qsim::testing
