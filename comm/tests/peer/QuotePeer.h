// A scripted quote server for tests: listens on 127.0.0.1, speaks the "2003" framing
// with and without compression, answers each request type from a script, and can split,
// coalesce, stall or drop on command. One connection at a time; a new one replaces the
// last. Everything it writes goes out from its own writer thread, so a test thread that
// pumps messages never blocks on it.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace kr::commtest {

// "2003", little-endian length, payload.
std::string Frame(const std::string& payload);
// The compressed payload form (u16 0x8001, u16 0, u32 c, u32 raw length, stream, 0).
std::string Compressed(const std::string& raw);
// The raw form of a compressed payload; the payload itself when it is not compressed,
// empty when it does not inflate.
std::string Inflated(const std::string& payload);
// A login answer the session accepts (25 bytes or more, result 0); keepAlive0905 sets
// flags bit 0x100.
std::string LoginAnswer(bool keepAlive0905);
// A refusal with its text at offset 24.
std::string LoginRefusal(const std::string& text);
// First u16 of a payload (0 when shorter).
uint16_t TypeOf(const std::string& payload);
// A payload of the given request type and total size, filled with a pattern.
std::string Payload(uint16_t type, size_t size, unsigned seed = 1);

class QuotePeer {
 public:
  QuotePeer();
  ~QuotePeer();
  QuotePeer(const QuotePeer&) = delete;
  QuotePeer& operator=(const QuotePeer&) = delete;

  uint16_t Port() const { return port_; }

  // Script. The greeting goes out framed as soon as a connection is accepted (the login
  // answer of a session that sends no login record). Answers to a request type are
  // replayed in order, one per request of that type; with compress they travel in the
  // compressed form.
  void SetGreeting(const std::string& payload);
  void AddAnswer(uint16_t requestType, const std::string& payload, bool compress = false);
  // Answer (framed) to the login record of a connection: the 48-byte, 148-byte, text
  // (1974) or cookie (0x1DBB) record. Login records never count as requests.
  void SetLoginAnswer(const std::string& payload, bool compress = false);
  // The login records received, as sent (the payload of a framed one, the whole record of
  // an unframed one).
  std::vector<std::string> Logins();

  // Answers made from the request itself (after inflating), for protocols whose answers
  // echo the request's head: each payload it returns goes out framed, in order; a request it
  // returns nothing for falls to the scripted answers. It runs on the peer's thread.
  void SetResponder(std::function<std::vector<std::string>(const std::string& request)> responder);

  // Commands on the current connection.
  void SendRaw(const std::string& bytes);
  // All frames in one write.
  void SendFrames(const std::vector<std::string>& payloads, bool compress = false);
  // Later writes go out in pieces of n bytes (0: whole), with a short pause between.
  void SetSplit(size_t n);
  // Stops (true) or resumes reading.
  void SetStall(bool stall);
  // Reads at most n bytes per read with a pause between reads (0: full speed).
  void SetSlowRead(size_t n, int pauseMs);
  // Closes the current connection.
  void Drop();

  // What arrived.
  int Accepted() const { return accepted_.load(); }
  size_t BytesReceived();
  std::string RawReceived();
  // Payloads of the complete frames received, inflated when compressed, and as sent.
  std::vector<std::string> Requests();
  std::vector<std::string> RequestsAsSent();
  bool PeerClosed() const { return peerClosed_.load(); }

  // Composite mode: every 0x8FFE packet is cut into its members (a member in a 0x0904
  // test wrapper is unwrapped) and each member is recorded; a member whose type has a
  // scripted member answer is answered with that body under the member's own 16-byte
  // head, so the answer carries the asker's key and packet index. A 0x0A01 member is the
  // push subscription: the last one received (an empty one ends it) names the stocks that
  // PushRealTime answers for.
  void SetCompositeMode(bool on);
  // body follows the 16-byte head; answers of one type are used in order.
  void AddMemberAnswer(uint16_t memberType, const std::string& body);
  std::vector<std::string> Members();
  // The 8-byte codes of the current push subscription.
  std::vector<std::string> PushCodes();
  // Sends one 0x0A01 answer: a 16-byte head, the i32 record count, then per subscribed
  // stock a 32-byte record head (its code first) and bodyBytes of body. Nothing when no
  // subscription is open. Returns the number of records sent.
  size_t PushRealTime(size_t bodyBytes);

 private:
  void AcceptLoop();
  void WriterLoop();
  void Enqueue(std::string bytes);
  void ParseIncoming();
  void OnLogin(std::string record);
  void OnComposite(const std::string& packet);

  int listenFd_ = -1;
  uint16_t port_ = 0;
  std::atomic<bool> stop_{false};
  std::atomic<int> accepted_{0};
  std::atomic<bool> peerClosed_{false};
  std::atomic<bool> stall_{false};
  std::atomic<size_t> slowChunk_{0};
  std::atomic<int> slowPauseMs_{0};
  std::atomic<size_t> split_{0};
  std::atomic<bool> writing_{false};

  std::mutex mu_;
  std::condition_variable cv_;
  int connFd_ = -1;
  std::string greeting_;
  bool hasGreeting_ = false;
  std::string loginAnswer_;
  bool hasLoginAnswer_ = false;
  bool loginSeen_ = false;
  std::vector<std::string> logins_;
  std::map<uint16_t, std::deque<std::string>> answers_;
  std::function<std::vector<std::string>(const std::string&)> responder_;
  std::deque<std::string> out_;
  std::string in_;
  size_t parsed_ = 0;
  std::vector<std::string> requests_;
  std::vector<std::string> requestsAsSent_;
  bool composite_ = false;
  std::map<uint16_t, std::deque<std::string>> memberAnswers_;
  std::vector<std::string> members_;
  std::vector<std::string> pushCodes_;

  std::thread acceptThread_;
  std::thread writerThread_;
};

}  // namespace kr::commtest
