// The compiled-help storage on chmlib: a file opened read-only, its objects as streams.
#include <chm_lib.h>

#include <cstring>
#include <memory>
#include <string>

#include "kr/paths.h"
#include "ole_internal.h"

namespace kr::ole {
namespace {

// Reads compiled-help files through chmlib and presents them as COM objects. ItsFactory opens a
// file as a ChmStorage, which resolves a name to a ChmStream with a read position of its own.
// Storage and streams share the file handle, so chm_close runs when the last of them is gone,
// whatever the order of release. ReadCompiledHelpObject takes a shorter way and loads one object
// into a string without any COM object.
struct ChmCloser {
  void operator()(chmFile* h) const {
    if (h) chm_close(h);
  }
};
using ChmHandle = std::shared_ptr<chmFile>;

ChmHandle OpenChm(const std::string& winPath) {
  std::string native;
  if (!kr::ResolvePath(winPath.c_str(), &native)) return nullptr;
  chmFile* h = chm_open(native.c_str());
  if (!h) return nullptr;
  return ChmHandle(h, ChmCloser());
}

// Object names inside the file start with "/" or "::"; names given without either are
// taken from the root.
std::string ObjectPath(const std::string& name) {
  // "#IVB" becomes "/#IVB", while "/topic.htm" stays as it is.
  if (name.empty() || name[0] == '/' || name.compare(0, 2, "::") == 0) return name;
  return "/" + name;
}

class ChmStream final : public RefCounted<IStream> {
 public:
  ChmStream(ChmHandle h, const chmUnitInfo& ui) : h_(std::move(h)), ui_(ui) {}
  HRESULT QueryInterface(const GUID& riid, void** ppv) override {
    if (!ppv) return E_POINTER;
    *ppv = nullptr;
    if (!IsEqualIID(riid, IID_IUnknown)) return E_NOINTERFACE;
    AddRef();
    *ppv = static_cast<IUnknown*>(this);
    return S_OK;
  }
  HRESULT Read(void* pv, ULONG cb, ULONG* pcbRead) override {
    // Cleared first, so a read that fails reports no bytes.
    if (pcbRead) *pcbRead = 0;
    if (!pv && cb) return STG_E_INVALIDPOINTER;
    ULONG got = 0;
    if (pos_ < ui_.length && cb) {
      LONGUINT64 left = ui_.length - pos_;
      // The request is cut to what is left: at position 90 of 100, asking for 20 reads 10 and
      // returns S_FALSE. At the end nothing is read, again with S_FALSE.
      LONGINT64 want = (LONGINT64)(cb < left ? cb : left);
      LONGINT64 n = chm_retrieve_object(h_.get(), &ui_, static_cast<unsigned char*>(pv), pos_, want);
      if (n < 0) return STG_E_READFAULT;
      got = (ULONG)n;
      // Moves by the bytes received, not those asked for, so a short read can be continued.
      pos_ += got;
    }
    if (pcbRead) *pcbRead = got;
    return got == cb ? S_OK : S_FALSE;
  }
  HRESULT Seek(LARGE_INTEGER move, DWORD origin, ULARGE_INTEGER* newPos) override {
    long long base = origin == STREAM_SEEK_SET   ? 0
                     : origin == STREAM_SEEK_CUR ? (long long)pos_
                     : origin == STREAM_SEEK_END ? (long long)ui_.length
                                                 : -1;
    // An unknown origin yields -1 above and is refused here.
    if (base < 0) return STG_E_INVALIDFUNCTION;
    long long to = base + move.QuadPart;
    // A target before the start is refused and the position stays. One past the end is accepted,
    // and Read then returns no bytes.
    if (to < 0) return STG_E_INVALIDFUNCTION;
    pos_ = (LONGUINT64)to;
    if (newPos) newPos->QuadPart = pos_;
    return S_OK;
  }

 private:
  ChmHandle h_;
  chmUnitInfo ui_;
  LONGUINT64 pos_ = 0;
};

class ChmStorage final : public RefCounted<IStorage> {
 public:
  explicit ChmStorage(ChmHandle h) : h_(std::move(h)) {}
  HRESULT QueryInterface(const GUID& riid, void** ppv) override {
    if (!ppv) return E_POINTER;
    *ppv = nullptr;
    if (!IsEqualIID(riid, IID_IUnknown)) return E_NOINTERFACE;
    AddRef();
    *ppv = static_cast<IUnknown*>(this);
    return S_OK;
  }
  HRESULT OpenStream(const OLECHAR* name, void*, DWORD, DWORD, IStream** ppstm) override {
    if (!ppstm) return STG_E_INVALIDPOINTER;
    *ppstm = nullptr;
    if (!name) return STG_E_INVALIDNAME;
    std::string path = ObjectPath(FromWide(name));
    chmUnitInfo ui;
    // The stream copies both the unit info and the shared handle, so it stays usable after the
    // storage is released.
    if (chm_resolve_object(h_.get(), path.c_str(), &ui) != CHM_RESOLVE_SUCCESS) return STG_E_FILENOTFOUND;
    *ppstm = new ChmStream(h_, ui);
    return S_OK;
  }

 private:
  ChmHandle h_;
};

class ItsFactory final : public RefCounted<IITStorage> {
 public:
  HRESULT QueryInterface(const GUID& riid, void** ppv) override {
    if (!ppv) return E_POINTER;
    *ppv = nullptr;
    if (!IsEqualIID(riid, IID_IUnknown) && !IsEqualIID(riid, IID_ITStorage)) return E_NOINTERFACE;
    // This reference is the caller's, apart from the one the object was created with.
    AddRef();
    *ppv = static_cast<IITStorage*>(this);
    return S_OK;
  }
  HRESULT StgOpenStorage(const OLECHAR* name, IStorage*, DWORD, void*, DWORD, IStorage** out) override {
    if (!out) return STG_E_INVALIDPOINTER;
    *out = nullptr;
    if (!name) return STG_E_INVALIDNAME;
    ChmHandle h = OpenChm(FromWide(name));
    if (!h) return STG_E_FILENOTFOUND;
    *out = new ChmStorage(std::move(h));
    return S_OK;
  }
};

}  // namespace

// The count starts at 1, and that reference belongs to the caller.
IUnknown* NewItsStorageFactory() { return new ItsFactory; }

bool ReadCompiledHelpObject(const std::string& file, const std::string& object, std::string* out) {
  ChmHandle h = OpenChm(file);
  if (!h) return false;
  chmUnitInfo ui;
  if (chm_resolve_object(h.get(), ObjectPath(object).c_str(), &ui) != CHM_RESOLVE_SUCCESS) return false;
  // Pages are small; a length beyond what a topic could be is a broken file.
  if (ui.length > (64u << 20)) return false;
  out->assign((size_t)ui.length, '\0');
  // An empty object counts as read, with out left empty.
  if (ui.length == 0) return true;
  LONGINT64 n = chm_retrieve_object(h.get(), &ui, reinterpret_cast<unsigned char*>(out->data()), 0, (LONGINT64)ui.length);
  // A short read is a failure, although out has been resized by then; callers should use it only
  // on true.
  return n == (LONGINT64)ui.length;
}

}  // namespace kr::ole
