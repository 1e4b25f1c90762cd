// Shared inside the COM pieces of platform_ui.
#pragma once

#include <string>

#include "win/ole_ui.h"

namespace kr::ole {
IUnknown* NewItsStorageFactory();  // one reference
IUnknown* NewUrlHistory();         // one reference
// A page the browser showed, into the URL history store (GBK texts; about: pages stay out).
void RecordVisit(const std::string& url, const std::string& title);
BSTR ToBstr(const std::string& s);
std::string FromWide(const OLECHAR* w, int len = -1);

// Reads a whole object of a compiled-help file ("/topic.htm", "#IVB"); false when the
// file or the object cannot be read.
bool ReadCompiledHelpObject(const std::string& file, const std::string& object, std::string* out);

// Reference counting shared by the objects here.
template <class Base>
class RefCounted : public Base {
 public:
  ULONG AddRef() override { return ++refs_; }
  ULONG Release() override {
    ULONG n = --refs_;
    if (!n) delete this;
    return n;
  }

 private:
  ULONG refs_ = 1;
};
}  // namespace kr::ole
