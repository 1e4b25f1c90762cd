// The data jobs the client hands to the disk, and the newest real-time record of each
// instrument the store was handed.
#include "datavault/KqDisk.h"
#include "datavault/KqDiskData.h"

#include <cstring>
#include <deque>
#include <mutex>
#include <unordered_map>

namespace {

// Jobs come from a worker thread each.
std::mutex& JobMutex() {
  static std::mutex m;
  return m;
}
std::deque<KqDiskOperation>& Taken() {
  static auto* taken = new std::deque<KqDiskOperation>;
  return *taken;
}
constexpr size_t kTakenKept = 256;

// The records, keyed by market word and code; the store runs on the user-interface thread.
// Hashed: a run reads every watched stock's record in one go, thousands of them.
std::unordered_map<uint64_t, std::vector<char>>& NowRecords() {
  static auto* records = new std::unordered_map<uint64_t, std::vector<char>>;
  return *records;
}
CKqDisk::RecordSizeRule g_sizeRule = nullptr;

uint64_t KeyOf(const CodeInfo& code) {
  uint64_t key = 0;
  std::memcpy(&key, &code, sizeof code < sizeof key ? sizeof code : sizeof key);
  return key;
}

// Job flags: a build, a file job and the format bits of an install.
constexpr uint16_t kBuildJob = 0x0800, kFileJob = 0x0008, kFormatBits = 0x0020 | 0x0040 | 0x8000;

constexpr uint16_t kAnswerQuotes = 0x0201;
constexpr uint16_t kPushQuotes = 0x0A01;
constexpr uint32_t kRecordsOffset = 20;

}  // namespace

int CKqDisk::OperatorData(const KqDiskOperation* operation, int) {
  if (!operation) return 0;
  {
    std::lock_guard<std::mutex> lock(JobMutex());
    Taken().push_back(*operation);
    if (Taken().size() > kTakenKept) Taken().pop_front();
  }
  if (operation->m_wFlags & kBuildJob) return datavault::RunBuildJob(*this, *operation);
  if ((operation->m_wFlags & kFileJob) && (operation->m_wFlags & kFormatBits))
    return datavault::RunInstallJob(*this, *operation);
  return 0;
}

std::vector<KqDiskOperation> CKqDisk::GetTakenOperations() {
  std::lock_guard<std::mutex> lock(JobMutex());
  return {Taken().begin(), Taken().end()};
}

void CKqDisk::ClearTakenOperations() {
  std::lock_guard<std::mutex> lock(JobMutex());
  Taken().clear();
}

void CKqDisk::SetNowDataSizeRule(RecordSizeRule rule) { g_sizeRule = rule; }

void CKqDisk::ClearNowData() { NowRecords().clear(); }

const void* CKqDisk::GetNowData(const CodeInfo* code) { return GetNowData(code, nullptr); }

const void* CKqDisk::GetNowData(const CodeInfo* code, uint32_t* size) {
  if (size) *size = 0;
  if (!code) return nullptr;
  auto it = NowRecords().find(KeyOf(*code));
  if (it == NowRecords().end()) return nullptr;
  if (size) *size = (uint32_t)it->second.size();
  return it->second.data();
}

void CKqDisk::KeepNowData(const void* packet, uint32_t length) {
  if (!packet || !g_sizeRule || length < kRecordsOffset) return;
  const auto* p = static_cast<const char*>(packet);
  uint16_t type;
  std::memcpy(&type, p, 2);
  int64_t count = 0;
  if (type == kAnswerQuotes) {
    uint16_t n;
    std::memcpy(&n, p + 16, 2);
    count = n;
  } else if (type == kPushQuotes) {
    int32_t n;
    std::memcpy(&n, p + 16, 4);
    count = n;
  } else {
    return;
  }
  uint32_t at = kRecordsOffset;
  for (int64_t i = 0; i < count && length - at >= sizeof(CodeInfo); ++i) {
    CodeInfo code;
    std::memcpy(&code, p + at, sizeof code);
    const int size = g_sizeRule(code.m_marketType);
    if (size < (int)sizeof(CodeInfo) || (uint32_t)size > length - at) break;
    NowRecords()[KeyOf(code)].assign(p + at, p + at + size);
    at += (uint32_t)size;
  }
}
