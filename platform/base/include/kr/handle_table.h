// Handle tables: every Win32 handle kind is a small 32-bit number that indexes one of
// these, so handles fit 32-bit record fields and a stale handle is detected, never
// dereferenced.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <unordered_map>

namespace kr {

template <class T>
class HandleTable {
 public:
  // first: the first value handed out; values step by 4 as Windows handles do and are
  // not reused while the table lives, so a closed handle stays invalid.
  explicit HandleTable(uint32_t first = 0x1000) : next_(first) {}

  uint32_t Add(std::shared_ptr<T> obj) {
    std::lock_guard<std::mutex> lock(mu_);
    uint32_t id = next_;
    next_ += 4;
    if (next_ < 4) next_ = 4;  // wrapped: skip 0 so no handle is NULL
    map_.emplace(id, std::move(obj));
    return id;
  }
  std::shared_ptr<T> Get(uint32_t id) const {
    std::lock_guard<std::mutex> lock(mu_);
    auto it = map_.find(id);
    return it == map_.end() ? nullptr : it->second;
  }
  bool Remove(uint32_t id) {
    std::lock_guard<std::mutex> lock(mu_);
    return map_.erase(id) != 0;
  }
  bool Contains(uint32_t id) const {
    std::lock_guard<std::mutex> lock(mu_);
    return map_.count(id) != 0;
  }
  size_t Size() const {
    std::lock_guard<std::mutex> lock(mu_);
    return map_.size();
  }
  template <class F>
  void ForEach(F f) const {
    std::unordered_map<uint32_t, std::shared_ptr<T>> copy;
    {
      std::lock_guard<std::mutex> lock(mu_);
      copy = map_;
    }
    for (auto& [id, obj] : copy) f(id, obj);
  }

 private:
  mutable std::mutex mu_;
  uint32_t next_;
  std::unordered_map<uint32_t, std::shared_ptr<T>> map_;
};

// Kernel objects (events, mutexes, semaphores, threads, processes, files, find handles)
// share one table, as HANDLE values do on Windows; CloseHandle releases any of them.
class KernelObject {
 public:
  virtual ~KernelObject() = default;
  virtual const char* TypeName() const = 0;
};

void* RegisterKernelObject(std::shared_ptr<KernelObject> obj);
std::shared_ptr<KernelObject> LookupKernelObject(void* handle);
bool ReleaseKernelHandle(void* handle);

template <class T>
std::shared_ptr<T> LookupKernelObjectAs(void* handle) {
  return std::dynamic_pointer_cast<T>(LookupKernelObject(handle));
}

}  // namespace kr
