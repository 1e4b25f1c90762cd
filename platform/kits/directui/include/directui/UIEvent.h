// An event source a control carries: handlers added with += are called in order, and the
// call answers false as soon as one of them does.
#pragma once

#include <functional>
#include <vector>

namespace DuiLib {

class CEventSource {
 public:
  using Handler = std::function<bool(void*)>;
  CEventSource& operator+=(Handler h) {
    if (h) m_handlers.push_back(std::move(h));
    return *this;
  }
  explicit operator bool() const { return !m_handlers.empty(); }
  bool operator()(void* param) const {
    for (const Handler& h : std::vector<Handler>(m_handlers))
      if (!h(param)) return false;
    return true;
  }
  void Clear() { m_handlers.clear(); }

 private:
  std::vector<Handler> m_handlers;
};

}  // namespace DuiLib
