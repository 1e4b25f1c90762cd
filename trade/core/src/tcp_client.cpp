#include "dealboard/core/tcp_client.h"

#include <google/protobuf/message_lite.h>

#include <chrono>
#include <cstring>

#include "dealboard/core/desk_host.h"
#include "dealboard/core/profile_db.h"
#include "dealboard/wire/requests.h"
#include "exchgproto.pb.h"
#include "kr/clock.h"

namespace dealboard {

void BuildFrame(std::string& out, uint16_t type, std::string_view payload) {
  uint32_t total = static_cast<uint32_t>(payload.size() + kFrameHeaderSize);
  char head[kFrameHeaderSize] = {};
  head[0] = head[1] = static_cast<char>(0xFF);
  head[2] = static_cast<char>(type & 0xFF);
  head[3] = static_cast<char>(type >> 8);
  for (int i = 0; i < 4; ++i) head[4 + i] = static_cast<char>((total >> (8 * i)) & 0xFF);
  out.assign(head, kFrameHeaderSize);
  out.append(payload);
}

bool IsAppendingType(uint16_t type) { return type == 11 || type == 29 || type == 68 || type == 70; }

const char* ProxyTypeName(int type) {
  switch (type) {
    case 1: return "Socks4";
    case 2: return "Socks4A";
    case 3: return "Socks5";
    case 4: return "Http1.1";
    default: return "";
  }
}

int ProxyTypeFromName(const std::string& name) {
  for (int t = 1; t <= 4; ++t)
    if (name == ProxyTypeName(t)) return t;
  return 0;
}

int64_t CurrentTimeMillis() { return kr::ProcessClock().UnixMicros() / 1000; }

TcpClient::TcpClient(ISocketFactory* factory, CProfileDB* config, CProfileDB* custom)
    : m_factory(factory ? factory : &DefaultSocketFactory()),
      m_config(config ? config : &ConfigStore()),
      m_custom(custom ? custom : &CustomStore()) {}

TcpClient::~TcpClient() {
  StopSender();
  std::lock_guard<std::mutex> guard(m_queueLock);
  m_socket.reset();
}

TcpClient& TcpClient::Instance() {
  static TcpClient client;
  return client;
}

void TcpClient::DeleteSocket() {
  std::lock_guard<std::mutex> guard(m_queueLock);
  m_socket.reset();
  ++m_generation;
}

bool TcpClient::Connect(const std::string& host, int port, const std::string& userName, const std::string& password,
                        int sendIntervalMs) {
  m_userName = userName;
  m_password = password;
  m_sendInterval = sendIntervalMs;
  LogInfo("开始连接服务器 %s:%d……", host.c_str(), port);
  if (m_socket) Close();

  // The proxy settings are read again for every connection.
  ProxyRecord proxy{};
  bool useProxy = false;
  std::string proxyName = m_custom->GetValue(PROFILE_PROXY, "Config", "Default");
  if (!proxyName.empty()) useProxy = ReadProxyRecord(*m_config, proxyName, proxy);

  std::unique_ptr<ITradeSocket> socket = m_factory->Create(*this, useProxy ? &proxy : nullptr);
  if (!socket) {
    LogError("无法创建到 %s:%d 的连接", host.c_str(), port);
    return false;
  }
  socket->SetReceiveBuffer(kSocketReceiveBuffer);
  m_autoReconnect = true;
  // A new stream starts with an empty receive buffer.
  m_recvBuffer.clear();
  m_skip = 0;
  bool started = socket->Connect(host, port);
  int error = socket->LastError();
  {
    std::lock_guard<std::mutex> guard(m_queueLock);
    m_socket = std::move(socket);
    ++m_generation;
  }
  if (!started) {
    // Reported like any failed attempt: the next server is tried after the pause.
    OnConnect(error ? error : kConnRefused);
  }
  return true;
}

void TcpClient::OnConnect(int error) {
  if (error != 0) {
    SetLoginState(kLoggedOut);
    LogError("连接服务器失败(%d)", error);
    if (m_handler) m_handler->OnError(error);
    DeskHost().SetTimer(kReconnectTimer, kReconnectMs);
    return;
  }
  DeskHost().KillTimer(kReconnectTimer);
  LogInfo("网络连接成功，正在提交验证信息...");
  SetLoginState(kLoggingIn);
  exchg::ReqUserLogin login;
  login.set_user_name(m_userName);
  login.set_password(m_password);
  login.set_client_type("PC");
  login.set_client_key(DeskHost().BuildClientKey());
  Send(login, 1);
}

bool TcpClient::RefuseWhileLoggedOut() {
  if (LoginState() != kLoggedOut && !m_userName.empty()) return false;
  DeskHost().ShowTrayBalloonText("您还没有登录，请先登录……");
  DeskHost().PostCommand(kLoginCommand);
  return true;
}

bool TcpClient::Send(const google::protobuf::MessageLite& message, uint16_t type) {
  if (RefuseWhileLoggedOut()) return false;
  std::string frame;
  BuildFrame(frame, type, wire::SerializePayload(message));
  return QueueSend(type, std::move(frame));
}

bool TcpClient::SendEmpty(uint16_t type) {
  if (RefuseWhileLoggedOut()) return false;
  std::string frame;
  BuildFrame(frame, type, {});
  return QueueSend(type, std::move(frame));
}

bool TcpClient::QueueSend(uint16_t type, std::string frame) {
  {
    std::lock_guard<std::mutex> guard(m_queueLock);
    std::shared_ptr<_SendTask>& task = m_queue[type];
    if (!task) task = std::make_shared<_SendTask>();
    if (IsAppendingType(type))
      task->pending.append(frame);
    else
      task->pending = std::move(frame);
  }
  if (m_senderThreadEnabled && !m_sender.joinable()) m_sender = std::thread(&TcpClient::SenderThread, this);
  return true;
}

void TcpClient::SenderThread() {
  while (!m_stop) {
    RunSenderPass();
    // The pause is real time: the process clock may be a test's manual clock.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
}

bool TcpClient::RunSenderPass() {
  std::lock_guard<std::mutex> guard(m_queueLock);
  int64_t now = CurrentTimeMillis();
  bool wrote = false;
  // The rest of an earlier write goes first: nothing may overtake it in the stream.
  if (!m_unsent.empty()) {
    std::string rest = std::move(m_unsent);
    m_unsent.clear();
    wrote = SendNow(rest);
    if (!m_unsent.empty()) return wrote;
  }
  for (auto& [type, task] : m_queue) {
    int64_t since = now - task->lastSend;
    if (since >= 0 && since < m_sendInterval) continue;
    if (task->pending.empty()) continue;
    std::string bytes = std::move(task->pending);
    task->pending.clear();
    task->lastSend = now;
    wrote |= SendNow(bytes);
    if (!m_unsent.empty()) break;
  }
  return wrote;
}

bool TcpClient::SendNow(const std::string& bytes) {
  if (LoginState() == kLoggedOut || m_userName.empty()) {
    DeskHost().ShowTrayBalloonText("您还没有登录，请先登录……");
    DeskHost().PostCommand(kLoginCommand);
    return false;
  }
  if (!m_socket) return false;
  int n = m_socket->Send(bytes.data(), static_cast<int>(bytes.size()));
  if (n > 0) {
    if (static_cast<size_t>(n) < bytes.size()) m_unsent = bytes.substr(static_cast<size_t>(n));
    return true;
  }
  int error = m_socket->LastError();
  if (n < 0 && error == kWouldBlock) {
    m_unsent = bytes;
    return false;
  }
  LogError("请求发送失败，网络出现错误(%d)，开始尝试连接其他服务器...", error);
  uint64_t generation = m_generation;
  DeskHost().PostToUi([this, generation] { HandleSendFailure(generation); });
  return false;
}

void TcpClient::HandleSendFailure(uint64_t generation) {
  // Only the connection that failed is closed, not one made since.
  if (generation == m_generation && m_socket) OnClose(0);
}

void TcpClient::OnSend(int) {}

void TcpClient::OnProxyError(int proxyError, int detail) {
  LogError("代理服务器连接失败(%d，%d)", proxyError, detail);
  if (m_handler) m_handler->OnProxyError(proxyError, detail);
}

void TcpClient::OnReceive(int) {
  char chunk[kReadChunk];
  while (m_socket) {
    int n = m_socket->Receive(chunk, sizeof chunk);
    if (n > 0) {
      std::string_view data(chunk, static_cast<size_t>(n));
      if (m_skip) {
        size_t drop = static_cast<size_t>(std::min<uint64_t>(m_skip, data.size()));
        m_skip -= drop;
        data.remove_prefix(drop);
      }
      m_recvBuffer.append(data);
      const uint64_t generation = m_generation;
      // Parsing after every read keeps the buffer bounded by one frame and one read.
      ParseFrames();
      // A handler that closed or reconnected ended this socket's reading; a new socket
      // reports its own data.
      if (m_resync || m_generation != generation) break;
      continue;
    }
    if (n == 0 || m_socket->LastError() == kWouldBlock) ParseFrames();
    break;
  }
  if (m_resync) {
    m_resync = false;
    OnClose(0);
  }
}

void TcpClient::ParseFrames() {
  const uint64_t generation = m_generation;
  size_t pos = 0;
  while (!m_resync && m_recvBuffer.size() - pos > kFrameHeaderSize) {
    if (m_skip) break;
    const char* frame = m_recvBuffer.data() + pos;
    if (static_cast<unsigned char>(frame[0]) != 0xFF || static_cast<unsigned char>(frame[1]) != 0xFF) {
      DropAndResync("帧标记错误");
      return;
    }
    uint32_t total = FrameLength(frame);
    if (total < kFrameHeaderSize) {
      DropAndResync("帧长度错误");
      return;
    }
    if (total > kMaxFrameLength) {
      // Refused at the header: the frame is thrown away as it arrives, never buffered.
      LogError("收到超长数据帧(类型 %u，%u 字节)，已丢弃", FrameType(frame), total);
      size_t have = m_recvBuffer.size() - pos;
      if (have >= total) {
        pos += total;
      } else {
        m_skip = total - have;
        pos = m_recvBuffer.size();
      }
      continue;
    }
    if (total > m_recvBuffer.size() - pos) break;
    bool taken = !m_handler || m_handler->OnMessage(frame);
    // A handler that closed or connected again has emptied the buffer and begun another
    // stream: nothing of the old one is delivered or erased after that.
    if (m_generation != generation) return;
    if (!taken) break;
    pos += total;
  }
  m_recvBuffer.erase(0, pos);
}

void TcpClient::DropAndResync(const char* why) {
  // The stream has lost its frame boundaries; only a new connection finds them again.
  LogError("接收数据出错：%s，断开连接并重新连接", why);
  m_recvBuffer.clear();
  m_skip = 0;
  m_resync = true;
}

void TcpClient::OnClose(int error) {
  SetLoginState(kLoggedOut);
  LogError("与服务端的连接已断开(%d)...", error);
  DeskHost().ShowStatusText("未登录");
  {
    std::lock_guard<std::mutex> guard(m_queueLock);
    m_socket.reset();
    ++m_generation;
    DeskHost().KillTimer(kHeartbeatTimer);
    m_queue.clear();
    m_unsent.clear();
  }
  m_recvBuffer.clear();
  m_skip = 0;
  if (m_autoReconnect) {
    DeskHost().ShowTrayBalloonText("与服务端的连接已断开，开始自动重连");
    DeskHost().SetTimer(kReconnectTimer, kReconnectMs);
  } else {
    DeskHost().KillTimer(kReconnectTimer);
    DeskHost().KillTimer(kHeartbeatTimer);
  }
}

void TcpClient::Close() {
  m_autoReconnect = false;
  {
    std::lock_guard<std::mutex> guard(m_queueLock);
    m_socket.reset();
    ++m_generation;
    // Nothing queued in this session may go out in the next one.
    m_queue.clear();
    m_unsent.clear();
  }
  m_recvBuffer.clear();
  m_skip = 0;
  SetLoginState(kLoggedOut);
  DeskHost().KillTimer(kReconnectTimer);
  DeskHost().KillTimer(kHeartbeatTimer);
}

void TcpClient::LoadServerList() {
  std::vector<std::string> keys;
  if (m_config->ListServerKeys(PROFILE_HOST, keys) == 0) return;
  m_servers.clear();
  for (const std::string& key : keys) {
    ServerRecord rec;
    ReadServerRecord(*m_config, key, rec);
    m_servers.push_back({rec.name, rec.address, rec.port});
  }
}

bool TcpClient::NextServer(ServerEntry& out) {
  if (m_servers.empty()) {
    LogError("没有配置交易服务器，无法重新连接");
    return false;
  }
  std::string current = m_config->GetValue(PROFILE_HOST, "Config", "server");
  size_t next = 0;
  if (!current.empty()) {
    for (size_t i = 0; i < m_servers.size(); ++i)
      if (m_servers[i].name == current) {
        next = (i + 1) % m_servers.size();
        break;
      }
  }
  out = m_servers[next];
  return true;
}

void TcpClient::TcpTimerProc(unsigned timerId) {
  if (timerId == kHeartbeatTimer) {
    if (LoginState() == kLoggedIn) SendEmpty(80);
    return;
  }
  if (timerId != kReconnectTimer) return;
  DeskHost().KillTimer(kReconnectTimer);
  ServerEntry entry;
  if (!NextServer(entry)) {
    DeskHost().ShowStatusText("服务器配置不正确");
    DeskHost().ShowTrayBalloonText("没有可用的交易服务器，自动重连已停止");
    return;
  }
  if (!Connect(entry.address, entry.port, m_userName, m_password, 1000)) {
    DeskHost().ShowStatusText("连接服务器失败");
    DeskHost().ShowTrayBalloonText("无法连接交易服务器，自动重连已停止");
    return;
  }
  m_config->SetValue(PROFILE_HOST, "Config", "server", entry.name);
}

void TcpClient::StopSender() {
  m_stop = true;
  if (m_sender.joinable() && m_sender.get_id() != std::this_thread::get_id()) m_sender.join();
}

}  // namespace dealboard
