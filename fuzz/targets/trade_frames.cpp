// The trading connection's incoming stream: frames of a 16-byte header and a payload,
// read in chunks the input sizes, with oversized frames thrown away as they arrive and a
// broken stream ending the connection. Every whole frame's payload is parsed as its type.
#include <dealboard/core/desk_host.h>
#include <dealboard/core/profile_db.h>
#include <dealboard/core/tcp_client.h>
#include <dealboard/core/trade_socket.h>
#include <dealboard/wire/replies.h>

#include <google/protobuf/message_lite.h>

#include <algorithm>
#include <cstring>

#include "fuzz_support.h"

namespace {

using namespace dealboard;

struct QuietHost : IDeskHost {
  void ShowStatusText(const std::string&) override {}
  void ShowTrayBalloonText(const std::string&) override {}
  void PostCommand(unsigned) override {}
  void SetTimer(unsigned, unsigned) override {}
  void KillTimer(unsigned) override {}
  void PostToUi(std::function<void()>) override {}
};

struct Input {
  const uint8_t* data = nullptr;
  size_t size = 0, pos = 0, step = 1;
};

// Hands out the input in chunks, then would block.
struct InputSocket : ITradeSocket {
  Input* in;
  int error = 0;
  void SetReceiveBuffer(int) override {}
  bool Connect(const std::string&, int) override { return true; }
  int Send(const void*, int length) override { return length; }
  int Receive(void* data, int length) override {
    size_t n = std::min({(size_t)length, in->size - in->pos, in->step});
    if (n == 0) {
      error = kWouldBlock;
      return -1;
    }
    std::memcpy(data, in->data + in->pos, n);
    in->pos += n;
    return (int)n;
  }
  int LastError() const override { return error; }
};

struct InputFactory : ISocketFactory {
  Input* in;
  std::unique_ptr<ITradeSocket> Create(ISocketEvents&, const ProxyRecord*) override {
    auto s = std::make_unique<InputSocket>();
    s->in = in;
    return s;
  }
};

struct ParsingHandler : INetworkHandler {
  bool OnMessage(const char* frame) override {
    uint32_t total = FrameLength(frame);
    wire::ParseFrame(FrameType(frame), frame + kFrameHeaderSize, total - kFrameHeaderSize);
    return true;
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  static QuietHost host;
  SetDeskHost(&host);
  Input in{data + 1, size - 1, 0, (size_t)1 + (size_t)data[0] * 41};
  InputFactory factory;
  factory.in = &in;
  CProfileDB closed;
  ParsingHandler handler;
  {
    TcpClient client(&factory, &closed, &closed);
    client.SetSenderThreadEnabled(false);
    client.SetHandler(&handler);
    if (client.Connect("127.0.0.1", 1, "fuzz", "0123456789abcdef0123456789abcdef", 1000)) {
      client.OnConnect(0);
      client.RunSenderPass();
      for (int i = 0; i < 64 && in.pos < in.size && client.Connected(); ++i) client.OnReceive(0);
      client.Close();
    }
  }
  SetLoginState(kLoggedOut);
  return 0;
}
