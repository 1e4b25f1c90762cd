// The little of COM and automation the programs use: interfaces made by class id through
// CoCreateInstance, automation texts, variants and byte arrays, dispatch calls, the
// compiled-help storage and the web browser stand-in's interface.
//
// Objects are in-process C++ objects; there is no marshalling, no registry of classes and
// no apartments. CoInitialize and CoUninitialize succeed and do nothing.
#pragma once

#include "win/wintypes.h"
#include "win/shlobj_ui.h"

// Declares the types, constants and abstract interfaces through which a program uses in-process
// COM-style objects; apart from the GUID comparison it holds no executable code. A caller gets an
// object from CoCreateInstance, works through interfaces derived from IUnknown, and passes data as
// BSTR, VARIANT or SAFEARRAY values, which have their own allocation and release functions.
// Compiled help is reached in a chain: IITStorage opens an IStorage, which opens an IStream to
// read. The browser is driven through IWebBrowser2 and reports back through dispatch calls told
// apart by the DISPID constants.
typedef GUID IID;
typedef GUID CLSID;
typedef const GUID& REFGUID;
typedef const GUID& REFIID;
typedef const GUID& REFCLSID;
inline bool IsEqualGUID(REFGUID a, REFGUID b) {
  return a.Data1 == b.Data1 && a.Data2 == b.Data2 && a.Data3 == b.Data3 &&
         __builtin_memcmp(a.Data4, b.Data4, 8) == 0;
}
// IID and CLSID are both plain GUID typedefs, so one comparison serves all three; the compiler
// will not notice a class id passed where an interface id belongs.
#define IsEqualIID IsEqualGUID
#define IsEqualCLSID IsEqualGUID

#define CLSCTX_INPROC_SERVER 0x1
#define CLSCTX_INPROC_HANDLER 0x2
#define CLSCTX_LOCAL_SERVER 0x4
// 0x17 is the three flags above (0x7) plus bit 0x10, which has no name here.
#define CLSCTX_ALL 0x17

// The cast matters where long has 64 bits: there 0x80040154L is a positive number and would not
// equal the negative 32-bit HRESULT a function returns.
#define REGDB_E_CLASSNOTREG ((HRESULT)0x80040154L)
#define E_NOINTERFACE ((HRESULT)0x80004002L)
#define E_UNEXPECTED ((HRESULT)0x8000FFFFL)
#define E_ABORT ((HRESULT)0x80004004L)
#define DISP_E_MEMBERNOTFOUND ((HRESULT)0x80020003L)
#define DISP_E_BADPARAMCOUNT ((HRESULT)0x8002000EL)
#define STG_E_INVALIDFUNCTION ((HRESULT)0x80030001L)
#define STG_E_FILENOTFOUND ((HRESULT)0x80030002L)
#define STG_E_PATHNOTFOUND ((HRESULT)0x80030003L)
#define STG_E_ACCESSDENIED ((HRESULT)0x80030005L)
#define STG_E_INVALIDPOINTER ((HRESULT)0x80030009L)
#define STG_E_READFAULT ((HRESULT)0x8003001EL)
#define STG_E_INVALIDNAME ((HRESULT)0x800300FCL)

extern "C" const IID IID_IUnknown;
extern "C" const IID IID_IDispatch;

KR_EXTERN_C HRESULT WINAPI CoInitialize(LPVOID reserved);
KR_EXTERN_C void WINAPI CoUninitialize();
KR_EXTERN_C HRESULT WINAPI CoCreateInstance(REFCLSID rclsid, IUnknown* pOuter, DWORD dwClsContext, REFIID riid,
                                            LPVOID* ppv);

// ---- automation texts, variants and arrays ------------------------------------------------
typedef WCHAR OLECHAR;
typedef OLECHAR* LPOLESTR;
typedef const OLECHAR* LPCOLESTR;
// The same C++ type as LPOLESTR, so the compiler accepts an ordinary wide string for a BSTR, yet a
// length read from before such a text is garbage. Make one with SysAllocString or
// SysAllocStringLen.
typedef OLECHAR* BSTR;  // the length (bytes, 32-bit) sits before the text
typedef short VARIANT_BOOL;
// All 16 bits set, so a comparison with TRUE (1) fails; test against VARIANT_FALSE instead.
#define VARIANT_TRUE ((VARIANT_BOOL)-1)
#define VARIANT_FALSE ((VARIANT_BOOL)0)
typedef LONG DISPID;
typedef unsigned short VARTYPE;

KR_EXTERN_C BSTR WINAPI SysAllocString(const OLECHAR* psz);
// cch counts characters, while the stored prefix counts bytes: 3 characters of 2 bytes each give a
// prefix of 6.
KR_EXTERN_C BSTR WINAPI SysAllocStringLen(const OLECHAR* pch, UINT cch);
KR_EXTERN_C void WINAPI SysFreeString(BSTR bstr);
KR_EXTERN_C UINT WINAPI SysStringLen(BSTR bstr);

// The low values name one type each; VT_ARRAY and VT_BYREF are flags ORed onto them. A byte array
// is VT_ARRAY | VT_UI1 = 0x2011, and a pointer to a VARIANT_BOOL is VT_BYREF | VT_BOOL = 0x400B.
enum VARENUM {
  VT_EMPTY = 0,
  VT_NULL = 1,
  VT_I2 = 2,
  VT_I4 = 3,
  VT_R8 = 5,
  VT_BSTR = 8,
  VT_DISPATCH = 9,
  VT_ERROR = 10,
  VT_BOOL = 11,
  VT_VARIANT = 12,
  VT_UNKNOWN = 13,
  VT_UI1 = 17,
  VT_ARRAY = 0x2000,
  VT_BYREF = 0x4000,
};

typedef struct tagSAFEARRAYBOUND {
  ULONG cElements;
  LONG lLbound;
} SAFEARRAYBOUND;
typedef struct tagSAFEARRAY {
  USHORT cDims;
  USHORT fFeatures;
  ULONG cbElements;
  ULONG cLocks;
  PVOID pvData;
  // A single bound inside the record is enough because the arrays have one dimension.
  SAFEARRAYBOUND rgsabound[1];
} SAFEARRAY;

struct IDispatch;
// vt decides which union member may be read; reading another reinterprets its bytes. The three
// reserved words place the union at offset 8 (2 + 3 * 2), the alignment a double or a 64-bit
// pointer needs.
typedef struct tagVARIANT {
  VARTYPE vt;
  WORD wReserved1, wReserved2, wReserved3;
  union {
    LONG lVal;
    SHORT iVal;
    BYTE bVal;
    double dblVal;
    VARIANT_BOOL boolVal;
    HRESULT scode;
    BSTR bstrVal;
    IUnknown* punkVal;
    IDispatch* pdispVal;
    SAFEARRAY* parray;
    VARIANT_BOOL* pboolVal;
    IDispatch** ppdispVal;
    struct tagVARIANT* pvarVal;
    void* byref;
  };
} VARIANT, VARIANTARG;
typedef VARIANT* LPVARIANT;

// For a fresh variant: it marks it VT_EMPTY without freeing anything. VariantClear and the
// destination of VariantCopy need a variant already initialised, since they release what vt says
// it holds.
KR_EXTERN_C void WINAPI VariantInit(VARIANT* pvarg);
KR_EXTERN_C HRESULT WINAPI VariantClear(VARIANT* pvarg);
KR_EXTERN_C HRESULT WINAPI VariantCopy(VARIANT* pvargDest, const VARIANT* pvargSrc);
// One-dimensional arrays only.
KR_EXTERN_C SAFEARRAY* WINAPI SafeArrayCreateVector(VARTYPE vt, LONG lLbound, ULONG cElements);
KR_EXTERN_C HRESULT WINAPI SafeArrayDestroy(SAFEARRAY* psa);
// The data pointer is for use only until the matching SafeArrayUnaccessData.
KR_EXTERN_C HRESULT WINAPI SafeArrayAccessData(SAFEARRAY* psa, void** ppvData);
KR_EXTERN_C HRESULT WINAPI SafeArrayUnaccessData(SAFEARRAY* psa);
KR_EXTERN_C HRESULT WINAPI SafeArrayGetLBound(SAFEARRAY* psa, UINT nDim, LONG* plLbound);
// The upper bound is inclusive and nDim counts from 1: 5 elements from lower bound 0 give 4, so
// the count is upper - lower + 1.
KR_EXTERN_C HRESULT WINAPI SafeArrayGetUBound(SAFEARRAY* psa, UINT nDim, LONG* plUbound);

typedef struct tagDISPPARAMS {
  // Argument i of a call sits at rgvarg[cArgs - 1 - i]: for (a, b, c), rgvarg[0] is c and
  // rgvarg[2] is a.
  VARIANTARG* rgvarg;  // the arguments, last first
  DISPID* rgdispidNamedArgs;
  UINT cArgs;
  UINT cNamedArgs;
} DISPPARAMS;
#define DISPATCH_METHOD 0x1
#define DISPATCH_PROPERTYGET 0x2
#define DISPATCH_PROPERTYPUT 0x4

// Invoke directly follows the IUnknown methods, so the vtable is not the system's IDispatch
// layout; callers and implementers must be built against this declaration.
struct IDispatch : IUnknown {
  // Names are not looked up here: callers know their dispatch ids.
  virtual HRESULT Invoke(DISPID dispIdMember, REFIID riid, LCID lcid, WORD wFlags, DISPPARAMS* pDispParams,
                         VARIANT* pVarResult, void* pExcepInfo, UINT* puArgErr) = 0;
};
typedef IDispatch* LPDISPATCH;

// ---- command targets ---------------------------------------------------------------------
typedef enum OLECMDID {
  OLECMDID_OPEN = 1,
  OLECMDID_SAVEAS = 4,
  OLECMDID_PRINT = 6,
  OLECMDID_PRINTPREVIEW = 7,
  OLECMDID_PAGESETUP = 8,
  OLECMDID_COPY = 12,
  OLECMDID_SELECTALL = 17,
  OLECMDID_REFRESH = 22,
  OLECMDID_STOP = 23,
  // The text size level 0 to 4 (2 the page as laid out): VT_I4 in sets it, out answers it.
  OLECMDID_ZOOM = 19,
} OLECMDID;
typedef enum OLECMDEXECOPT {
  OLECMDEXECOPT_DODEFAULT = 0,
  OLECMDEXECOPT_PROMPTUSER = 1,
  OLECMDEXECOPT_DONTPROMPTUSER = 2,
} OLECMDEXECOPT;
// A command the user called off (a dialog cancelled).
#define OLECMDERR_E_CANCELED ((HRESULT)0x80040104L)
// Bits, not states: a command that is known but currently unavailable gives 1, an available one 3.
// Test OLECMDF_ENABLED with a mask.
typedef enum OLECMDF {
  OLECMDF_SUPPORTED = 1,
  OLECMDF_ENABLED = 2,
} OLECMDF;
extern "C" const IID IID_IOleCommandTarget;
struct IOleCommandTarget : IUnknown {
  // Status of one command at a time; pCmdGroup must be NULL.
  virtual HRESULT QueryStatus(const GUID* pguidCmdGroup, ULONG cCmds, ULONG* prgCmdFlags) = 0;
  // The ids and options travel as plain DWORDs. To set the normal text size, pass OLECMDID_ZOOM
  // with pvaIn of type VT_I4 and lVal 2.
  virtual HRESULT Exec(const GUID* pguidCmdGroup, DWORD nCmdID, DWORD nCmdexecopt, VARIANT* pvaIn,
                       VARIANT* pvaOut) = 0;
};

// ---- structured storage: the compiled-help storage -----------------------------------------
#define STGM_READ 0x00000000L
// Access and sharing modes are values within fields, not single bits: STGM_READ is 0, and 0x30
// (deny read) contains the bits of both 0x10 and 0x20. Mask the field and compare.
#define STGM_WRITE 0x00000001L
#define STGM_READWRITE 0x00000002L
#define STGM_SHARE_DENY_NONE 0x00000040L
#define STGM_SHARE_DENY_READ 0x00000030L
#define STGM_SHARE_DENY_WRITE 0x00000020L
#define STGM_SHARE_EXCLUSIVE 0x00000010L
#define STREAM_SEEK_SET 0
#define STREAM_SEEK_CUR 1
#define STREAM_SEEK_END 2

// S_FALSE passes SUCCEEDED, so a short read looks like success unless the caller checks pcbRead.
struct IStream : IUnknown {
  // S_FALSE when fewer bytes than asked were left.
  virtual HRESULT Read(void* pv, ULONG cb, ULONG* pcbRead) = 0;
  // The move is signed and relative to dwOrigin: 0 from STREAM_SEEK_END yields the stream's size
  // in plibNewPosition, 0 from STREAM_SEEK_CUR the present position.
  virtual HRESULT Seek(LARGE_INTEGER dlibMove, DWORD dwOrigin, ULARGE_INTEGER* plibNewPosition) = 0;
};
typedef IStream* LPSTREAM;
struct IStorage : IUnknown {
  // Read-only storages: any write mode is accepted and ignored.
  virtual HRESULT OpenStream(const OLECHAR* pwcsName, void* reserved1, DWORD grfMode, DWORD reserved2,
                             IStream** ppstm) = 0;
};
typedef IStorage* LPSTORAGE;
// The compiled-help storage's factory: opens a compiled HTML help file read-only.
struct IITStorage : IUnknown {
  virtual HRESULT StgOpenStorage(const OLECHAR* pwcsName, IStorage* pstgPriority, DWORD grfMode, void* snbExclude,
                                 DWORD reserved, IStorage** ppstgOpen) = 0;
};
extern "C" const CLSID CLSID_ITStorage;
extern "C" const IID IID_ITStorage;

// ---- the web browser ---------------------------------------------------------------------
typedef enum tagREADYSTATE {
  READYSTATE_UNINITIALIZED = 0,
  READYSTATE_LOADING = 1,
  READYSTATE_LOADED = 2,
  READYSTATE_INTERACTIVE = 3,
  READYSTATE_COMPLETE = 4,
} READYSTATE;
typedef enum CommandStateChangeConstants {
  CSC_UPDATECOMMANDS = -1,
  CSC_NAVIGATEFORWARD = 1,
  CSC_NAVIGATEBACK = 2,
} CommandStateChangeConstants;
#define REFRESH_NORMAL 0
#define REFRESH_COMPLETELY 3

// Dispatch ids of the browser's events and of GetProperty.
#define DISPID_STATUSTEXTCHANGE 102
#define DISPID_DOWNLOADCOMPLETE 104
#define DISPID_COMMANDSTATECHANGE 105
#define DISPID_DOWNLOADBEGIN 106
#define DISPID_PROGRESSCHANGE 108
#define DISPID_PROPERTYCHANGE 112
#define DISPID_TITLECHANGE 113
#define DISPID_BEFORENAVIGATE2 250
#define DISPID_NEWWINDOW2 251
#define DISPID_NAVIGATECOMPLETE2 252
#define DISPID_ONQUIT 253
#define DISPID_ONVISIBLE 254
#define DISPID_DOCUMENTCOMPLETE 259
#define DISPID_NAVIGATEERROR 271
// Hexadecimal among decimal ids: 0x12F is 303.
#define DISPID_GETPROPERTY 0x12F

extern "C" const CLSID CLSID_WebBrowser;
extern "C" const IID IID_IWebBrowser2;
extern "C" const IID DIID_DWebBrowserEvents2;

// The members programs call. Getters of automation objects (Application, Parent,
// Container, Document's scripting side) answer NULL; Document answers an object that
// only executes commands (IOleCommandTarget).
struct IWebBrowser2 : IDispatch {
  virtual HRESULT GoBack() = 0;
  virtual HRESULT GoForward() = 0;
  virtual HRESULT GoHome() = 0;
  virtual HRESULT GoSearch() = 0;
  // The URL is a BSTR here, while Navigate2 takes it inside a VARIANT.
  virtual HRESULT Navigate(BSTR URL, VARIANT* Flags, VARIANT* TargetFrameName, VARIANT* PostData,
                           VARIANT* Headers) = 0;
  virtual HRESULT Refresh() = 0;
  // Level points to a variant holding one of the REFRESH_ values.
  virtual HRESULT Refresh2(VARIANT* Level) = 0;
  virtual HRESULT Stop() = 0;
  // Since a getter may answer NULL, test the pointer itself before using it.
  virtual HRESULT get_Application(IDispatch** ppDisp) = 0;
  virtual HRESULT get_Parent(IDispatch** ppDisp) = 0;
  virtual HRESULT get_Container(IDispatch** ppDisp) = 0;
  virtual HRESULT get_Document(IDispatch** ppDisp) = 0;
  virtual HRESULT get_TopLevelContainer(VARIANT_BOOL* pBool) = 0;
  // A BSTR handed out by a getter belongs to the caller, who frees it with SysFreeString.
  virtual HRESULT get_Type(BSTR* Type) = 0;
  virtual HRESULT get_Left(LONG* pl) = 0;
  virtual HRESULT put_Left(LONG Left) = 0;
  virtual HRESULT get_Top(LONG* pl) = 0;
  virtual HRESULT put_Top(LONG Top) = 0;
  virtual HRESULT get_Width(LONG* pl) = 0;
  virtual HRESULT put_Width(LONG Width) = 0;
  virtual HRESULT get_Height(LONG* pl) = 0;
  virtual HRESULT put_Height(LONG Height) = 0;
  virtual HRESULT get_LocationName(BSTR* LocationName) = 0;
  virtual HRESULT get_LocationURL(BSTR* LocationURL) = 0;
  virtual HRESULT get_Busy(VARIANT_BOOL* pBool) = 0;
  virtual HRESULT Quit() = 0;
  virtual HRESULT PutProperty(BSTR Property, VARIANT vtValue) = 0;
  // The caller clears the filled variant with VariantClear.
  virtual HRESULT GetProperty(BSTR Property, VARIANT* pvtValue) = 0;
  virtual HRESULT get_Name(BSTR* Name) = 0;
  virtual HRESULT get_FullName(BSTR* FullName) = 0;
  virtual HRESULT get_Visible(VARIANT_BOOL* pBool) = 0;
  virtual HRESULT put_Visible(VARIANT_BOOL Value) = 0;
  virtual HRESULT Navigate2(VARIANT* URL, VARIANT* Flags, VARIANT* TargetFrameName, VARIANT* PostData,
                            VARIANT* Headers) = 0;
  virtual HRESULT QueryStatusWB(OLECMDID cmdID, OLECMDF* pcmdf) = 0;
  virtual HRESULT ExecWB(OLECMDID cmdID, OLECMDEXECOPT cmdexecopt, VARIANT* pvaIn, VARIANT* pvaOut) = 0;
  virtual HRESULT get_ReadyState(READYSTATE* plReadyState) = 0;
  virtual HRESULT get_Offline(VARIANT_BOOL* pbOffline) = 0;
  virtual HRESULT put_Offline(VARIANT_BOOL bOffline) = 0;
  virtual HRESULT get_Silent(VARIANT_BOOL* pbSilent) = 0;
  virtual HRESULT put_Silent(VARIANT_BOOL bSilent) = 0;
  virtual HRESULT get_RegisterAsDropTarget(VARIANT_BOOL* pbRegister) = 0;
  virtual HRESULT put_RegisterAsDropTarget(VARIANT_BOOL bRegister) = 0;
};
