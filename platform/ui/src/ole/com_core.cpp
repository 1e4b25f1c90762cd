// Objects by class id, automation texts, variants and one-dimensional byte arrays.
#include <cstdlib>
#include <cstring>
#include <string>

#include "kr/paths.h"
#include "win/codepage.h"
#include "win/ole_ui.h"
#include "win/url_history.h"
#include "win/windir_ui.h"

#include "ole_internal.h"

extern "C" {
// Provides a small part of COM and automation inside the process. CoCreateInstance makes objects
// of two known classes through the kr::ole factories. Strings and arrays are malloc blocks with
// their size kept beside the data, and the variant functions build on them: VariantClear releases
// what a variant owns and VariantCopy makes a copy with its own string, array or reference.
// Strings and arrays given to the freeing functions must therefore come from the allocating
// functions here.
const IID IID_IUnknown = {0x00000000, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
const IID IID_IDispatch = {0x00020400, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
const IID IID_IOleCommandTarget = {0xB722BCCB, 0x4E68, 0x101B, {0xA2, 0xBC, 0x00, 0xAA, 0x00, 0x40, 0x47, 0x70}};
const CLSID CLSID_ITStorage = {0x5D02926A, 0x212E, 0x11D0, {0x9D, 0xF9, 0x00, 0xA0, 0xC9, 0x22, 0xE6, 0xEC}};
const IID IID_ITStorage = {0x88CC31DE, 0x27AB, 0x11D0, {0x9D, 0xF9, 0x00, 0xA0, 0xC9, 0x22, 0xE6, 0xEC}};
const CLSID CLSID_WebBrowser = {0x8856F961, 0x340A, 0x11D0, {0xA9, 0x6B, 0x00, 0xC0, 0x4F, 0xD7, 0x05, 0xA2}};
const IID IID_IWebBrowser2 = {0xD30C1661, 0xCDAF, 0x11D0, {0x8A, 0x3E, 0x00, 0xC0, 0x4F, 0xC9, 0xE2, 0x6E}};
const IID DIID_DWebBrowserEvents2 = {0x34A715A0, 0x6587, 0x11D0, {0x92, 0x4A, 0x00, 0x20, 0xAF, 0xC7, 0xAC, 0x4D}};
}

// No state is kept, so calls to these two need not be balanced.
HRESULT WINAPI CoInitialize(LPVOID) { return S_OK; }
void WINAPI CoUninitialize() {}

HRESULT WINAPI CoCreateInstance(REFCLSID rclsid, IUnknown* pOuter, DWORD, REFIID riid, LPVOID* ppv) {
  if (!ppv) return E_POINTER;
  *ppv = nullptr;
  if (pOuter) return E_NOINTERFACE;  // no aggregation
  IUnknown* obj = nullptr;
  if (IsEqualCLSID(rclsid, CLSID_ITStorage)) obj = kr::ole::NewItsStorageFactory();
  else if (IsEqualCLSID(rclsid, CLSID_CUrlHistory)) obj = kr::ole::NewUrlHistory();
  if (obj) {
    // The new object starts with one reference. QueryInterface adds the caller's and Release drops
    // the first, so a refused interface also destroys the object.
    HRESULT hr = obj->QueryInterface(riid, ppv);
    obj->Release();
    return hr;
  }
  // The browser needs a window: it is made by CWnd::CreateControl only.
  return REGDB_E_CLASSNOTREG;
}

// ---- texts -----------------------------------------------------------------------------------
// A text is preceded by its byte length; the allocation starts at that length.
BSTR WINAPI SysAllocStringLen(const OLECHAR* pch, UINT cch) {
  // Room for the length, the text and a terminator: 3 characters of two bytes take 4 + 8 = 12
  // bytes, and the stored length is 6, without the terminator.
  auto* block = static_cast<char*>(std::malloc(sizeof(uint32_t) + (cch + 1) * sizeof(OLECHAR)));
  if (!block) return nullptr;
  uint32_t bytes = cch * sizeof(OLECHAR);
  std::memcpy(block, &bytes, sizeof bytes);
  auto* s = reinterpret_cast<OLECHAR*>(block + sizeof(uint32_t));
  // A null source gives zeroed text of the asked length for the caller to fill, as ToBstr does.
  if (pch) std::memcpy(s, pch, cch * sizeof(OLECHAR));
  else std::memset(s, 0, cch * sizeof(OLECHAR));
  s[cch] = 0;
  return s;
}
BSTR WINAPI SysAllocString(const OLECHAR* psz) {
  if (!psz) return nullptr;
  UINT n = 0;
  while (psz[n]) ++n;
  return SysAllocStringLen(psz, n);
}
void WINAPI SysFreeString(BSTR s) {
  // The allocation begins at the length in front of the text, so free needs the pointer moved
  // back.
  if (s) std::free(reinterpret_cast<char*>(s) - sizeof(uint32_t));
}
UINT WINAPI SysStringLen(BSTR s) {
  if (!s) return 0;
  uint32_t bytes;
  // The length comes from the prefix, not from a search for a terminator, so zeros inside the text
  // are counted.
  std::memcpy(&bytes, reinterpret_cast<char*>(s) - sizeof(uint32_t), sizeof bytes);
  return bytes / sizeof(OLECHAR);
}

namespace kr::ole {
BSTR ToBstr(const std::string& s) {
  // The first call only measures and the second writes exactly n characters; SysAllocStringLen has
  // already set the terminator. Empty text gives an empty BSTR, not null.
  int n = ::MultiByteToWideChar(CP_ACP, 0, s.data(), (int)s.size(), nullptr, 0);
  BSTR b = SysAllocStringLen(nullptr, (UINT)n);
  if (b && n > 0) ::MultiByteToWideChar(CP_ACP, 0, s.data(), (int)s.size(), b, n);
  return b;
}
std::string FromWide(const OLECHAR* w, int len) {
  if (!w) return {};
  // A negative length means the text ends at its first zero; an explicit length may span zeros.
  if (len < 0) {
    len = 0;
    while (w[len]) ++len;
  }
  int n = ::WideCharToMultiByte(CP_ACP, 0, w, len, nullptr, 0, nullptr, nullptr);
  std::string out((size_t)(n > 0 ? n : 0), '\0');
  if (n > 0) ::WideCharToMultiByte(CP_ACP, 0, w, len, out.data(), n, nullptr, nullptr);
  return out;
}
}  // namespace kr::ole

// ---- variants --------------------------------------------------------------------------------
void WINAPI VariantInit(VARIANT* v) {
  if (v) std::memset(v, 0, sizeof *v);
}
HRESULT WINAPI VariantClear(VARIANT* v) {
  if (!v) return E_INVALIDARG;
  switch (v->vt) {
    case VT_BSTR: SysFreeString(v->bstrVal); break;
    case VT_DISPATCH:
    case VT_UNKNOWN:
      if (v->punkVal) v->punkVal->Release();
      break;
    default:
      // An array held by reference belongs to someone else and is left alone.
      if ((v->vt & VT_ARRAY) && !(v->vt & VT_BYREF)) SafeArrayDestroy(v->parray);
      break;
  }
  // Zeroing sets the type to VT_EMPTY, so clearing the same variant again releases nothing twice.
  VariantInit(v);
  return S_OK;
}
HRESULT WINAPI VariantCopy(VARIANT* dst, const VARIANT* src) {
  if (!dst || !src) return E_INVALIDARG;
  // Must come before the clear, which would otherwise free the very value to be copied.
  if (dst == src) return S_OK;
  VariantClear(dst);
  *dst = *src;
  switch (src->vt) {
    // The plain assignment left both variants with one pointer; each case now gives dst its own
    // string, reference or array. The stored length is used, so inner zeros survive.
    case VT_BSTR: dst->bstrVal = SysAllocStringLen(src->bstrVal, SysStringLen(src->bstrVal)); break;
    case VT_DISPATCH:
    case VT_UNKNOWN:
      if (dst->punkVal) dst->punkVal->AddRef();
      break;
    default:
      if ((src->vt & VT_ARRAY) && !(src->vt & VT_BYREF) && src->parray) {
        SAFEARRAY* a = src->parray;
        // Taking off VT_ARRAY leaves the element type: VT_ARRAY | VT_UI1 becomes VT_UI1. The lower
        // bound is kept.
        dst->parray = SafeArrayCreateVector(src->vt & ~VT_ARRAY, a->rgsabound[0].lLbound, a->rgsabound[0].cElements);
        if (!dst->parray) return E_OUTOFMEMORY;
        std::memcpy(dst->parray->pvData, a->pvData, (size_t)a->cbElements * a->rgsabound[0].cElements);
      }
      break;
  }
  return S_OK;
}

// ---- arrays ----------------------------------------------------------------------------------
namespace {
ULONG ElementSize(VARTYPE vt) {
  switch (vt) {
    case VT_UI1: return 1;
    case VT_I2:
    case VT_BOOL: return 2;
    case VT_I4: return 4;
    case VT_R8: return 8;
    case VT_VARIANT: return sizeof(VARIANT);
    // Zero marks a type that arrays cannot hold, and SafeArrayCreateVector then returns null.
    default: return 0;
  }
}
}  // namespace

SAFEARRAY* WINAPI SafeArrayCreateVector(VARTYPE vt, LONG lLbound, ULONG cElements) {
  ULONG size = ElementSize(vt);
  if (!size) return nullptr;
  auto* a = static_cast<SAFEARRAY*>(std::calloc(1, sizeof(SAFEARRAY)));
  if (!a) return nullptr;
  a->cDims = 1;
  a->cbElements = size;
  a->rgsabound[0] = {cElements, lLbound};
  // An empty array still gets room for one element, so a null result here means only that memory
  // ran out.
  a->pvData = std::calloc(cElements ? cElements : 1, size);
  if (!a->pvData) {
    std::free(a);
    return nullptr;
  }
  return a;
}
HRESULT WINAPI SafeArrayDestroy(SAFEARRAY* a) {
  if (!a) return S_OK;
  // An array stays alive while locked; each SafeArrayAccessData needs its SafeArrayUnaccessData
  // first.
  if (a->cLocks) return E_UNEXPECTED;
  std::free(a->pvData);
  std::free(a);
  return S_OK;
}
HRESULT WINAPI SafeArrayAccessData(SAFEARRAY* a, void** pp) {
  if (!a || !pp) return E_INVALIDARG;
  ++a->cLocks;
  *pp = a->pvData;
  return S_OK;
}
HRESULT WINAPI SafeArrayUnaccessData(SAFEARRAY* a) {
  if (!a || !a->cLocks) return E_UNEXPECTED;
  --a->cLocks;
  return S_OK;
}
HRESULT WINAPI SafeArrayGetLBound(SAFEARRAY* a, UINT nDim, LONG* p) {
  if (!a || !p || nDim != 1) return E_INVALIDARG;
  *p = a->rgsabound[0].lLbound;
  return S_OK;
}
HRESULT WINAPI SafeArrayGetUBound(SAFEARRAY* a, UINT nDim, LONG* p) {
  if (!a || !p || nDim != 1) return E_INVALIDARG;
  *p = a->rgsabound[0].lLbound + (LONG)a->rgsabound[0].cElements - 1;
  return S_OK;
}

// ---- folders ---------------------------------------------------------------------------------
UINT WINAPI GetWindowsDirectoryA(LPSTR buf, UINT size) {
  std::string dir = kr::ProgramFolder();
  while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
  // Too small a buffer gets nothing written and the size with terminator returned; success returns
  // the length without it. For "/app", size 4 returns 5 and size 5 returns 4.
  if (!buf || size < dir.size() + 1) return (UINT)dir.size() + 1;
  std::memcpy(buf, dir.c_str(), dir.size() + 1);
  return (UINT)dir.size();
}
