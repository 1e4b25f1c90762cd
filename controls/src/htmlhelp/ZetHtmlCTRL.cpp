// CZetHtmlCTRL: the browser with its toolbar, and compiled-help topics by name or context id.
#include "ZetHtmlCTRL.h"

#include <cstring>
#include <new>
#include <vector>

#include "../images/library_module.h"
#include "htmlhelp_res.h"
#include "kr/html_view.h"
#include "win/codepage.h"

// Hosts the WebBrowser control under an optional toolbar and shows web addresses or topics from a
// compiled-help file. Create builds both windows and obtains the browser interface, which the
// navigation and property calls need. For help, SetChmFile stores the path it found; NavigateChm
// then builds an its: address from it, by topic name or by a context id looked up in a cached
// table, and passes it to Navigate. Browser events come in through the sink map, where the
// handlers that receive VARIANTs unpack them and call the matching On methods.
IMPLEMENT_DYNAMIC(CZetHtmlCTRL, CWnd)

BEGIN_MESSAGE_MAP(CZetHtmlCTRL, CWnd)
  ON_WM_SIZE()
  ON_WM_PAINT()
  ON_WM_DESTROY()
  ON_COMMAND(57607, &CZetHtmlCTRL::OnFilePrint)
END_MESSAGE_MAP()

BEGIN_EVENTSINK_MAP(CZetHtmlCTRL, CWnd)
  ON_EVENT(CZetHtmlCTRL, CZetHtmlCTRL::ID_BROWSER, DISPID_STATUSTEXTCHANGE, OnStatusTextChange, VTS_BSTR)
  ON_EVENT(CZetHtmlCTRL, CZetHtmlCTRL::ID_BROWSER, DISPID_PROGRESSCHANGE, OnProgressChange, VTS_I4 VTS_I4)
  ON_EVENT(CZetHtmlCTRL, CZetHtmlCTRL::ID_BROWSER, DISPID_COMMANDSTATECHANGE, OnCommandStateChange, VTS_I4 VTS_BOOL)
  ON_EVENT(CZetHtmlCTRL, CZetHtmlCTRL::ID_BROWSER, DISPID_DOWNLOADBEGIN, OnDownloadBegin, VTS_NONE)
  ON_EVENT(CZetHtmlCTRL, CZetHtmlCTRL::ID_BROWSER, DISPID_DOWNLOADCOMPLETE, OnDownloadComplete, VTS_NONE)
  ON_EVENT(CZetHtmlCTRL, CZetHtmlCTRL::ID_BROWSER, DISPID_TITLECHANGE, OnTitleChange, VTS_BSTR)
  ON_EVENT(CZetHtmlCTRL, CZetHtmlCTRL::ID_BROWSER, DISPID_NAVIGATECOMPLETE2, NavigateComplete2,
           VTS_DISPATCH VTS_PVARIANT)
  ON_EVENT(CZetHtmlCTRL, CZetHtmlCTRL::ID_BROWSER, DISPID_BEFORENAVIGATE2, BeforeNavigate2,
           VTS_DISPATCH VTS_PVARIANT VTS_PVARIANT VTS_PVARIANT VTS_PVARIANT VTS_PVARIANT VTS_PBOOL)
  ON_EVENT(CZetHtmlCTRL, CZetHtmlCTRL::ID_BROWSER, DISPID_PROPERTYCHANGE, OnPropertyChange, VTS_BSTR)
  ON_EVENT(CZetHtmlCTRL, CZetHtmlCTRL::ID_BROWSER, DISPID_NEWWINDOW2, OnNewWindow2, VTS_PDISPATCH VTS_PBOOL)
  ON_EVENT(CZetHtmlCTRL, CZetHtmlCTRL::ID_BROWSER, DISPID_DOCUMENTCOMPLETE, DocumentComplete,
           VTS_DISPATCH VTS_PVARIANT)
  ON_EVENT(CZetHtmlCTRL, CZetHtmlCTRL::ID_BROWSER, DISPID_ONQUIT, OnQuit, VTS_NONE)
  ON_EVENT(CZetHtmlCTRL, CZetHtmlCTRL::ID_BROWSER, DISPID_ONVISIBLE, OnVisible, VTS_BOOL)
END_EVENTSINK_MAP()

namespace {
const int kUrlChars = 520;  // compiled-help addresses
const int kToolbarHeight = 28, kTextHeight = 15;

// Automation texts of the caller's multibyte texts; freed with the holder.
struct Bstr {
  BSTR s;
  explicit Bstr(LPCSTR t) : s(kr::afx::BstrFromText(t)) {}
  ~Bstr() { SysFreeString(s); }
  Bstr(const Bstr&) = delete;
  Bstr& operator=(const Bstr&) = delete;
};
// Owns one VARIANT argument and clears it at the end of the scope. It starts as VT_EMPTY, which is
// how an optional browser argument is left out, and Text keeps it so for a null pointer. The
// setters return a pointer into the holder, so the holder must outlive the call, and they
// overwrite without clearing, so each holder takes one value.
struct Var {
  VARIANT v;
  Var() { VariantInit(&v); }
  ~Var() { VariantClear(&v); }
  Var(const Var&) = delete;
  Var& operator=(const Var&) = delete;
  VARIANT* Text(LPCTSTR t) {
    if (t) {
      v.vt = VT_BSTR;
      v.bstrVal = kr::afx::BstrFromText(t);
    }
    return &v;
  }
  VARIANT* Long(long n) {
    v.vt = VT_I4;
    v.lVal = n;
    return &v;
  }
  // Wraps a copy of the data in a one-dimensional byte array that starts at index 0. With n at 0
  // the result is an empty array, which is not the same as a left-out argument.
  VARIANT* Bytes(const void* data, DWORD n) {
    v.vt = VT_ARRAY | VT_UI1;
    v.parray = SafeArrayCreateVector(VT_UI1, 0, n);
    if (v.parray && n) std::memcpy(v.parray->pvData, data, n);
    return &v;
  }
};

bool Exists(LPCSTR path) { return path && *path && ::GetFileAttributesA(path) != INVALID_FILE_ATTRIBUTES; }

// The full path of an existing file into out (MAX_PATH); false when it does not fit.
bool FullPath(LPCSTR path, LPSTR out) {
  char buf[MAX_PATH];
  DWORD n = ::GetFullPathNameA(path, MAX_PATH, buf, nullptr);
  // On success n is the length without the terminator; when the buffer is too small it is the size
  // needed. With MAX_PATH at 260, a path of 259 characters is the longest that passes.
  if (n == 0 || n >= MAX_PATH) return false;
  std::memcpy(out, buf, n + 1);
  return true;
}

// a + b into out (MAX_PATH); false when they do not fit.
bool Join(LPSTR out, LPCSTR a, LPCSTR b) {
  size_t na = std::strlen(a), nb = std::strlen(b);
  if (na + nb >= MAX_PATH) return false;
  // The hh.ini lookup passes the same buffer as out and a, which memmove allows. The text b must
  // lie elsewhere; its terminator is copied with it.
  std::memmove(out, a, na);
  std::memcpy(out + na, b, nb + 1);
  return true;
}

}  // namespace

CZetHtmlCTRL::CZetHtmlCTRL() = default;

CZetHtmlCTRL::~CZetHtmlCTRL() {
  if (m_pBrowser) {
    m_pBrowser->Release();
    m_pBrowser = nullptr;
  }
  delete[] m_pContextTable;
  delete m_pNormalImages;
  delete m_pHotImages;
  // The toolbar is a child of the parent window, not of this one, so it does not go with this
  // window and is destroyed by hand.
  if (m_pToolBar) {
    m_pToolBar->DestroyWindow();
    delete m_pToolBar;
  }
  // By now m_pBrowser is null, so the OnDestroy that this call sets off does not release the
  // interface a second time.
  if (m_hWnd && ::IsWindow(m_hWnd)) DestroyWindow();
}

BOOL CZetHtmlCTRL::Create(CWnd* pParent, const RECT& rect, DWORD dwButtons, LPCTSTR lpszHome, BOOL bShowText) {
  AfxEnableControlContainer();
  CRect rcBrowser(rect);
  // A context id comes in the pointer's place; ids are below 0x10000, as resource ids are.
  bool homeGiven = lpszHome != nullptr;
  // A null home counts as an integer resource too: it leaves both the stored text and the stored
  // context id as they were.
  if (IS_INTRESOURCE(lpszHome)) {
    if (lpszHome) m_nHomeContextId = (UINT)(UINT_PTR)lpszHome;
  } else {
    m_strHome = lpszHome;
  }
  if (dwButtons) {
    if (m_pToolBar) {
      m_pToolBar->DestroyWindow();
      delete m_pToolBar;
      m_pToolBar = nullptr;
      delete m_pNormalImages;
      delete m_pHotImages;
      m_pNormalImages = m_pHotImages = nullptr;
    }
    CRect rcBar(rect);
    rcBar.bottom = rcBar.top + kToolbarHeight + (bShowText ? kTextHeight : 0);
    m_pToolBar = new CToolBarCtrl;
    if (!m_pToolBar->Create(0x50000944, rcBar, pParent, ID_TOOLBAR)) {
      m_pToolBar->DestroyWindow();
      delete m_pToolBar;
      m_pToolBar = nullptr;
      return FALSE;
    }
    // The two image strips live in the library's own module, so the resource handle is switched
    // for the loads and put back right after.
    HINSTANCE previous = AfxGetResourceHandle();
    AfxSetResourceHandle(kr::widgetry::LibraryModule());
    m_pNormalImages = new CImageList;
    m_pNormalImages->Create(IDB_ZET_HTML_NORMAL, 20, 0, RGB(255, 0, 255));
    m_pHotImages = new CImageList;
    m_pHotImages->Create(IDB_ZET_HTML_HOT, 20, 0, RGB(255, 0, 255));
    AfxSetResourceHandle(previous);
    m_pToolBar->SetImageList(m_pNormalImages);
    m_pToolBar->SetHotImageList(m_pHotImages);
    if (bShowText) {
      char texts[512 + 2] = "";
      int n = ::LoadStringA(kr::widgetry::LibraryModule(), IDS_ZET_HTML_BUTTONS, texts, 512);
      if (n <= 0) return FALSE;
      // AddStrings wants a null after each text and a second one after the last, which is why the
      // buffer has two spare bytes. "Home|Back" ends up as Home, null, Back, null, null.
      texts[n] = texts[n + 1] = 0;
      // Stepped by characters: a trail byte is never a separator.
      for (int i = 0; i < n;) {
        bool pair = ::IsDBCSLeadByte((BYTE)texts[i]) && i + 1 < n;
        if (texts[i] == '|') texts[i] = 0;
        i += pair ? 2 : 1;
      }
      m_pToolBar->AddStrings(texts);
    }
    std::vector<TBBUTTON> buttons;
    for (int i = 0; i <= m_nLastCommand - CMD_FIRST; ++i) {
      // Bit i of dwButtons stands for command CMD_FIRST + i, image i and, with texts shown, string
      // i. A value of 5 has bits 0 and 2 set and asks for CMD_FIRST and CMD_FIRST + 2; button 0 is
      // still dropped when there is no home to go to.
      if (!(dwButtons & (1u << i))) continue;
      if (i == 0 && !(homeGiven || m_nHomeContextId)) continue;
      TBBUTTON b{};
      b.iBitmap = i;
      b.idCommand = CMD_FIRST + i;
      b.fsState = TBSTATE_ENABLED;
      b.fsStyle = TBSTYLE_BUTTON;
      b.iString = bShowText ? i : 0;
      buttons.push_back(b);
    }
    if (!buttons.empty()) m_pToolBar->AddButtons((int)buttons.size(), buttons.data());
    CRect rcWnd;
    m_pToolBar->GetWindowRect(&rcWnd);
    // The browser starts two pixels below the toolbar's real height: a bar 43 pixels high under a
    // top of 10 puts it at 55.
    rcBrowser.top = rect.top + rcWnd.Height() + 2;
    rcBrowser.bottom = rect.bottom;
  }
  kr::web::InstallHtmlView();
  if (!CreateControl(CLSID_WebBrowser, nullptr, WS_VISIBLE | WS_CHILD, rcBrowser, pParent, ID_BROWSER))
    return FALSE;
  // GetControlUnknown adds no reference, so unk is not released here.
  IUnknown* unk = GetControlUnknown();
  if (!unk) return FALSE;
  if (m_pBrowser) m_pBrowser->Release();
  m_pBrowser = nullptr;
  // This reference belongs to the object until OnDestroy or the destructor gives it back.
  unk->QueryInterface(IID_IWebBrowser2, reinterpret_cast<void**>(&m_pBrowser));
  return m_pBrowser != nullptr;
}

BOOL CZetHtmlCTRL::ReplaceControl(CWnd* pParent, UINT nID, DWORD dwButtons, LPCTSTR lpszHome, BOOL bShowText) {
  CWnd* pOld = pParent ? pParent->GetDlgItem(nID) : nullptr;
  if (!pOld) return FALSE;
  CRect rc;
  pOld->GetWindowRect(&rc);
  pParent->ScreenToClient(&rc);
  // The placeholder goes before the new control is made, so a failing Create leaves neither. The
  // browser gets the id ID_BROWSER, and a later GetDlgItem with nID no longer finds it.
  pOld->DestroyWindow();
  return Create(pParent, rc, dwButtons, lpszHome, bShowText);
}

void CZetHtmlCTRL::MoveWindow(LPRECT lpRect, BOOL bRepaint) {
  if (m_pToolBar && m_pToolBar->m_hWnd) {
    CRect rcBar;
    m_pToolBar->GetClientRect(&rcBar);
    m_pToolBar->MoveWindow(lpRect->left, lpRect->top, rcBar.Width(), rcBar.Height(), bRepaint);
    // The caller's rectangle is changed: on return its top is where the browser begins, so it must
    // be set afresh before it is used for another call.
    lpRect->top += rcBar.Height() + 2;
  }
  CWnd::MoveWindow(lpRect, bRepaint);
}

// ---- compiled help -------------------------------------------------------------------------

BOOL CZetHtmlCTRL::SetChmFile(LPCTSTR lpszFile) {
  char found[MAX_PATH] = "";
  // The search writes to a local buffer, so a failed one leaves the help file chosen earlier in
  // force.
  if (FindChmFile(lpszFile, found)) {
    m_strChmFile = found;
    return TRUE;
  }
  CString text;
  HINSTANCE lib = kr::widgetry::LibraryModule();
  char format[512] = "";
  ::LoadStringA(lib, IDS_ZET_HTML_NOFILE, format, sizeof format);
  text = format;
  text.Replace("%1", lpszFile ? lpszFile : "");
  AfxMessageBox(text, MB_ICONEXCLAMATION);
  return FALSE;
}

// Tries the path as given, then the bare file name beside the program, in the current folder, in
// the folder the registry names, in the Windows Help folder, and last through hh.ini. The first
// hit wins. The output buffer must hold MAX_PATH characters, and its content means nothing after
// FALSE because failed attempts write to it too.
BOOL CZetHtmlCTRL::FindChmFile(LPCTSTR lpszFile, LPTSTR lpszOut) {
  if (!lpszFile || !*lpszFile || !lpszOut) return FALSE;
  if (Exists(lpszFile)) return FullPath(lpszFile, lpszOut) ? TRUE : FALSE;
  size_t len = std::strlen(lpszFile);
  if (len >= MAX_PATH) return FALSE;
  char name[MAX_PATH];
  // Slashes are turned round in a copy, so the caller's text stays as it is. From docs/a.chm this
  // makes docs\a.chm, and base then points at a.chm; a name that ends in a slash has no base and
  // is refused.
  std::memcpy(name, lpszFile, len + 1);
  for (char* p = name; *p; p = ::CharNextA(p))
    if (*p == '/') *p = '\\';
  const char* slash = StrRChrA(name, '\\');
  const char* base = slash ? slash + 1 : name;
  if (!*base) return FALSE;

  // Beside the program.
  char dir[MAX_PATH] = "";
  DWORD n = ::GetModuleFileNameA(nullptr, dir, MAX_PATH);
  if (n > 0 && n < MAX_PATH) {
    char* cut = nullptr;
    for (char* p = dir; *p; p = ::CharNextA(p))
      if (*p == '\\' || *p == '/') cut = p;
    if (cut) {
      // Cuts after the separator, so the folder keeps its backslash and the file name can be
      // joined on directly.
      cut[1] = 0;
      if (Join(lpszOut, dir, base) && Exists(lpszOut)) return TRUE;
    }
  }
  // In the current folder.
  if (Exists(base)) return FullPath(base, lpszOut) ? TRUE : FALSE;
  // Where the help system was told the file is.
  HKEY key = nullptr;
  if (::RegOpenKeyExA(HKEY_LOCAL_MACHINE, "Software\\Microsoft\\Windows\\HTML Help", 0, KEY_READ, &key) ==
      ERROR_SUCCESS) {
    char folder[MAX_PATH] = "";
    DWORD size = MAX_PATH, type = 0;
    // The file name is the value's name and the folder is its data. Registry text need not end in
    // a null, so the last byte of the buffer is set to one before the text is measured.
    LONG r = ::RegQueryValueExA(key, base, nullptr, &type, reinterpret_cast<BYTE*>(folder), &size);
    ::RegCloseKey(key);
    if (r == ERROR_SUCCESS && size <= MAX_PATH) {
      folder[MAX_PATH - 1] = 0;
      if (std::strlen(folder) + 1 < MAX_PATH) {
        AddTrailingBackslash(folder);
        if (Join(lpszOut, folder, base) && Exists(lpszOut)) return TRUE;
      }
    }
  }
  // The system's help folder.
  char win[MAX_PATH] = "";
  GetRegWindowsDirectory(win);
  if (std::strlen(win) + 1 < MAX_PATH) {
    AddTrailingBackslash(win);
    char helpDir[MAX_PATH];
    if (Join(helpDir, win, "Help\\") && Join(lpszOut, helpDir, base) && Exists(lpszOut)) return TRUE;
  }
  // The list in hh.ini: "path[,prompt]", the prompt asking for the medium that holds it.
  char ini[MAX_PATH] = "";
  UINT wn = ::GetWindowsDirectoryA(ini, MAX_PATH);
  if (wn == 0 || wn >= MAX_PATH) return FALSE;
  AddTrailingBackslash(ini);
  if (!Join(ini, ini, "hh.ini")) return FALSE;
  // An entry such as D:\help\a.chm,Insert the disc is split at the first comma into path and
  // prompt. A result of one character or none is taken as no entry.
  DWORD got = ::GetPrivateProfileStringA("files", base, "", lpszOut, MAX_PATH, ini);
  if (got <= 1) return FALSE;
  char* comma = std::strchr(lpszOut, ',');
  const char* prompt = nullptr;
  if (comma) {
    *comma = 0;
    prompt = comma + 1;
  }
  if (Exists(lpszOut)) return TRUE;
  if (!prompt || !*prompt) return FALSE;
  CString ask(prompt);
  // Each OK checks for the file again and the box returns while it is missing; Cancel ends the
  // loop at once.
  while (::MessageBoxA(nullptr, ask, nullptr, MB_OKCANCEL | MB_ICONSTOP) == IDOK && !Exists(lpszOut)) {
  }
  // Cancelled with the file still missing is not found.
  return Exists(lpszOut) ? TRUE : FALSE;
}

HRESULT CZetHtmlCTRL::NavigateChm(LPCTSTR lpszTopic, LPCTSTR lpszTargetFrame) {
  if (m_strChmFile.IsEmpty()) return STG_E_FILENOTFOUND;
  CString url;
  // With C:\a.chm and the topic /intro.htm the address is its:C:\a.chm::/intro.htm. A null topic
  // leaves the part after the colons empty, and 519 characters is the longest address that passes.
  url.Format("its:%s::%s", (LPCTSTR)m_strChmFile, lpszTopic ? lpszTopic : "");
  if (url.GetLength() >= kUrlChars) return STG_E_PATHNOTFOUND;
  return Navigate(url, 0, lpszTargetFrame, nullptr, nullptr, 0);
}

namespace {
// Both streams are opened through the storage component, as any compiled-help reader does.
HRESULT OpenHelpStorage(const CString& file, IStorage** out) {
  *out = nullptr;
  // Each failure is reported as STG_E_PATHNOTFOUND. On success the caller owns the storage in out
  // and must release it; the component itself is released before the return.
  IITStorage* its = nullptr;
  if (FAILED(::CoCreateInstance(CLSID_ITStorage, nullptr, CLSCTX_INPROC_SERVER, IID_ITStorage,
                                reinterpret_cast<void**>(&its))) ||
      !its)
    return STG_E_PATHNOTFOUND;
  Bstr wide(file);
  HRESULT hr = its->StgOpenStorage(wide.s, nullptr, STGM_READ | STGM_SHARE_DENY_WRITE, nullptr, 0, out);
  its->Release();
  return FAILED(hr) || !*out ? STG_E_PATHNOTFOUND : S_OK;
}

const OLECHAR kIvb[] = {'#', 'I', 'V', 'B', 0};
const OLECHAR kStrings[] = {'#', 'S', 'T', 'R', 'I', 'N', 'G', 'S', 0};
}  // namespace

// Loads the table that turns context ids into topics. The old table goes first, so after a failure
// there is none and the next lookup by id reads again. The stream holds a length of four bytes and
// then records of eight: an id and the offset of its topic text in the strings stream. The file
// name is stored only with a complete table.
HRESULT CZetHtmlCTRL::ReadContextTable() {
  delete[] m_pContextTable;
  m_pContextTable = nullptr;
  m_nContextCount = 0;
  m_strContextFile.Empty();
  IStorage* stg = nullptr;
  if (OpenHelpStorage(m_strChmFile, &stg) != S_OK) return STG_E_PATHNOTFOUND;
  IStream* stm = nullptr;
  if (FAILED(stg->OpenStream(kIvb, nullptr, STGM_READWRITE, 0, &stm)) || !stm) {
    stg->Release();
    return STG_E_FILENOTFOUND;
  }
  HRESULT hr = S_OK;
  BYTE head[4];
  ULONG got = 0;
  if (FAILED(stm->Read(head, 4, &got)) || got != 4) {
    hr = STG_E_READFAULT;
  } else {
    // The length is in bytes, lowest byte first: 10 00 00 00 in hex is 16, which makes two records
    // and four table entries. Bytes beyond the last full record are read but not used.
    ULONG bytes = (ULONG)head[0] | (ULONG)head[1] << 8 | (ULONG)head[2] << 16 | (ULONG)head[3] << 24;
    ULONG records = bytes / 8;
    // A file without records still gets an allocation, so the pointer is not null and the empty
    // table is not read again at each lookup.
    auto* table = new (std::nothrow) DWORD[records ? records * 2 : 1];
    std::vector<BYTE> raw;
    if (!table) {
      hr = E_OUTOFMEMORY;
    } else {
      try {
        // The length comes from the file and may be huge; a failed allocation becomes an error
        // code here, and the table is freed further down.
        raw.resize(bytes);
      } catch (const std::bad_alloc&) {
        hr = E_OUTOFMEMORY;
      }
    }
    if (hr == S_OK && (FAILED(stm->Read(raw.data(), bytes, &got)) || got != bytes)) hr = STG_E_READFAULT;
    if (hr == S_OK) {
      for (ULONG i = 0; i < records * 2; ++i) {
        const BYTE* p = raw.data() + i * 4;
        table[i] = (DWORD)p[0] | (DWORD)p[1] << 8 | (DWORD)p[2] << 16 | (DWORD)p[3] << 24;
      }
      m_pContextTable = table;
      m_nContextCount = (int)records;
      m_strContextFile = m_strChmFile;
    } else {
      delete[] table;
    }
  }
  stm->Release();
  stg->Release();
  return hr;
}

// Goes from id to topic text in two steps: the cached table gives an offset, and the text is read
// from the strings stream at that offset on each call. An id that is not in the table gives
// E_FAIL, and ReadContextTable's own error is passed on as it is.
HRESULT CZetHtmlCTRL::NavigateChm(UINT nContextId, LPCTSTR lpszTargetFrame) {
  if (m_strChmFile.IsEmpty()) return STG_E_PATHNOTFOUND;
  // The table belongs to the file it came from: another help file has other ids.
  if (!m_pContextTable || m_strContextFile != m_strChmFile) {
    HRESULT hr = ReadContextTable();
    if (hr != S_OK) return hr;
  }
  const DWORD* found = nullptr;
  // Even entries are ids and odd ones offsets, so found[1] is the offset that belongs to the id.
  // When an id occurs twice, the first record wins.
  for (int i = 0; i < m_nContextCount && !found; ++i)
    if (m_pContextTable[i * 2] == nContextId) found = &m_pContextTable[i * 2];
  if (!found) return E_FAIL;

  IStorage* stg = nullptr;
  if (OpenHelpStorage(m_strChmFile, &stg) != S_OK) return STG_E_PATHNOTFOUND;
  CString url;
  url.Format("its:%s::", (LPCTSTR)m_strChmFile);
  if (url.GetLength() >= kUrlChars) {
    stg->Release();
    return STG_E_PATHNOTFOUND;
  }
  std::string topic;
  IStream* stm = nullptr;
  LARGE_INTEGER at;
  at.QuadPart = found[1];
  if (SUCCEEDED(stg->OpenStream(kStrings, nullptr, STGM_READ, 0, &stm)) && stm &&
      SUCCEEDED(stm->Seek(at, STREAM_SEEK_SET, nullptr))) {
    char chunk[64];
    ULONG got = 0;
    bool ended = false;
    while (!ended && SUCCEEDED(stm->Read(chunk, sizeof chunk, &got)) && got > 0) {
      // The text ends at its first null, which may lie in a later chunk. A topic of 70 characters
      // takes all 64 bytes of the first read and 6 of the second, where n below got ends the loop.
      size_t n = strnlen(chunk, got);
      topic.append(chunk, n);
      ended = n < got;
      if (got < sizeof chunk) break;
      // Stops reading once the address is too long in any case, so text without a null cannot grow
      // without limit; the check after the loop then refuses it.
      if (url.GetLength() + (int)topic.size() >= kUrlChars) break;
    }
  }
  if (stm) stm->Release();
  stg->Release();
  if (url.GetLength() + (int)topic.size() >= kUrlChars) return STG_E_PATHNOTFOUND;
  url += topic.c_str();
  return Navigate(url, 0, lpszTargetFrame, nullptr, nullptr, 0);
}

// ---- navigation ------------------------------------------------------------------------------

HRESULT CZetHtmlCTRL::Navigate(LPCTSTR lpszURL, DWORD dwFlags, LPCTSTR lpszTargetFrameName, LPCTSTR lpszHeaders,
                               LPVOID lpvPostData, DWORD dwPostDataLen) {
  Bstr url(lpszURL);
  Var flags, frame, headers, post;
  if (lpvPostData) {
    // A length of zero means the post data is text that ends in a null. Data with null bytes
    // inside needs its length given, or it is cut at the first of them.
    if (dwPostDataLen == 0) dwPostDataLen = (DWORD)std::strlen(static_cast<const char*>(lpvPostData));
    post.Bytes(lpvPostData, dwPostDataLen);
  }
  return m_pBrowser->Navigate(url.s, flags.Long((long)dwFlags), frame.Text(lpszTargetFrameName),
                              &post.v, headers.Text(lpszHeaders));
}

HRESULT CZetHtmlCTRL::Navigate2(LPCTSTR lpszURL, DWORD dwFlags, LPCTSTR lpszTargetFrameName, LPCTSTR lpszHeaders,
                                LPVOID lpvPostData, DWORD dwPostDataLen) {
  Var url, flags, frame, headers, post;
  if (lpvPostData) {
    if (dwPostDataLen == 0) dwPostDataLen = (DWORD)std::strlen(static_cast<const char*>(lpvPostData));
    post.Bytes(lpvPostData, dwPostDataLen);
  }
  return m_pBrowser->Navigate2(url.Text(lpszURL), flags.Long((long)dwFlags), frame.Text(lpszTargetFrameName),
                               &post.v, headers.Text(lpszHeaders));
}

HRESULT CZetHtmlCTRL::Navigate2(LPCTSTR lpszURL, DWORD dwFlags, CByteArray& baPostedData,
                                LPCTSTR lpszTargetFrameName, LPCTSTR lpszHeaders) {
  Var url, flags, frame, headers, post;
  // Unlike the pointer version, this one passes an array even when there are no bytes to post.
  post.Bytes(baPostedData.GetData(), (DWORD)baPostedData.GetSize());
  return m_pBrowser->Navigate2(url.Text(lpszURL), flags.Long((long)dwFlags), frame.Text(lpszTargetFrameName),
                               &post.v, headers.Text(lpszHeaders));
}

HRESULT CZetHtmlCTRL::Navigate2(LPCITEMIDLIST pIDL, DWORD dwFlags, LPCTSTR lpszTargetFrameName) {
  Var url, flags, frame, headers, post;
  // An item id list travels to the browser as a byte array. ILGetSize counts the closing
  // terminator too, so the copy is a complete list.
  url.Bytes(pIDL, pIDL ? ::ILGetSize(pIDL) : 0);
  return m_pBrowser->Navigate2(&url.v, flags.Long((long)dwFlags), frame.Text(lpszTargetFrameName), &post.v,
                               &headers.v);
}

HRESULT CZetHtmlCTRL::Refresh2(int nLevel) {
  Var level;
  return m_pBrowser->Refresh2(level.Long(nLevel));
}

// ---- pass-through ----------------------------------------------------------------------------
namespace {
// Takes over the string that a browser getter allocated and frees it, so the caller must not use
// it afterwards.
CString TakeText(BSTR s) {
  CString t = kr::afx::TextFromBstr(s);
  SysFreeString(s);
  return t;
}
}  // namespace

// This getter and those that follow drop the HRESULT. The local is set beforehand, so a call that
// fails without storing anything gives an empty text, zero, null or READYSTATE_UNINITIALIZED.
CString CZetHtmlCTRL::GetType() const {
  BSTR s = nullptr;
  m_pBrowser->get_Type(&s);
  return TakeText(s);
}
long CZetHtmlCTRL::GetLeft() const {
  LONG v = 0;
  m_pBrowser->get_Left(&v);
  return v;
}
long CZetHtmlCTRL::GetTop() const {
  LONG v = 0;
  m_pBrowser->get_Top(&v);
  return v;
}
long CZetHtmlCTRL::GetHeight() const {
  LONG v = 0;
  m_pBrowser->get_Height(&v);
  return v;
}
BOOL CZetHtmlCTRL::GetVisible() const {
  VARIANT_BOOL b = 0;
  m_pBrowser->get_Visible(&b);
  // A true VARIANT_BOOL is -1 and stays -1 after the cast, so callers must test for nonzero and
  // not compare with TRUE. The other flag getters return the same way.
  return (BOOL)b;
}
CString CZetHtmlCTRL::GetLocationName() const {
  BSTR s = nullptr;
  m_pBrowser->get_LocationName(&s);
  return TakeText(s);
}
CString CZetHtmlCTRL::GetLocationURL() const {
  BSTR s = nullptr;
  m_pBrowser->get_LocationURL(&s);
  return TakeText(s);
}
CString CZetHtmlCTRL::GetFullName() const {
  BSTR s = nullptr;
  m_pBrowser->get_FullName(&s);
  return TakeText(s);
}
BOOL CZetHtmlCTRL::GetBusy() const {
  VARIANT_BOOL b = 0;
  m_pBrowser->get_Busy(&b);
  return (BOOL)b;
}
BOOL CZetHtmlCTRL::GetTopLevelContainer() const {
  VARIANT_BOOL b = 0;
  m_pBrowser->get_TopLevelContainer(&b);
  return (BOOL)b;
}
READYSTATE CZetHtmlCTRL::GetReadyState() const {
  READYSTATE r = READYSTATE_UNINITIALIZED;
  m_pBrowser->get_ReadyState(&r);
  return r;
}
BOOL CZetHtmlCTRL::GetOffline() const {
  VARIANT_BOOL b = 0;
  m_pBrowser->get_Offline(&b);
  return (BOOL)b;
}
BOOL CZetHtmlCTRL::GetSilent() const {
  VARIANT_BOOL b = 0;
  m_pBrowser->get_Silent(&b);
  return (BOOL)b;
}
BOOL CZetHtmlCTRL::GetRegisterAsDropTarget() const {
  VARIANT_BOOL b = 0;
  m_pBrowser->get_RegisterAsDropTarget(&b);
  return (BOOL)b;
}
// The interface comes back with a reference that the caller must release; the same holds for the
// parent, container and document getters.
LPDISPATCH CZetHtmlCTRL::GetApplication() const {
  LPDISPATCH p = nullptr;
  m_pBrowser->get_Application(&p);
  return p;
}
LPDISPATCH CZetHtmlCTRL::GetParentBrowser() const {
  LPDISPATCH p = nullptr;
  m_pBrowser->get_Parent(&p);
  return p;
}
LPDISPATCH CZetHtmlCTRL::GetContainer() const {
  LPDISPATCH p = nullptr;
  m_pBrowser->get_Container(&p);
  return p;
}
LPDISPATCH CZetHtmlCTRL::GetHtmlDocument() const {
  LPDISPATCH p = nullptr;
  m_pBrowser->get_Document(&p);
  return p;
}
OLECMDF CZetHtmlCTRL::QueryStatusWB(OLECMDID cmdID) const {
  OLECMDF f = (OLECMDF)0;
  m_pBrowser->QueryStatusWB(cmdID, &f);
  return f;
}
// The overloads for numbers and text pack their value into a VARIANT and end up here; TRUE says
// only that the browser accepted the call.
BOOL CZetHtmlCTRL::PutProperty(LPCTSTR lpszProperty, const VARIANT& vtValue) {
  Bstr name(lpszProperty);
  return SUCCEEDED(m_pBrowser->PutProperty(name.s, vtValue));
}
BOOL CZetHtmlCTRL::PutProperty(LPCTSTR lpszPropertyName, long lValue) {
  Var v;
  return PutProperty(lpszPropertyName, *v.Long(lValue));
}
BOOL CZetHtmlCTRL::PutProperty(LPCTSTR lpszPropertyName, short nValue) {
  Var v;
  v.v.vt = VT_I2;
  v.v.iVal = nValue;
  return PutProperty(lpszPropertyName, v.v);
}
BOOL CZetHtmlCTRL::PutProperty(LPCTSTR lpszPropertyName, LPCTSTR lpszValue) {
  Var v;
  // A null value is stored as an empty text, since Text would otherwise leave the VARIANT empty.
  return PutProperty(lpszPropertyName, *v.Text(lpszValue ? lpszValue : ""));
}
BOOL CZetHtmlCTRL::PutProperty(LPCTSTR lpszPropertyName, double dValue) {
  Var v;
  v.v.vt = VT_R8;
  v.v.dblVal = dValue;
  return PutProperty(lpszPropertyName, v.v);
}
BOOL CZetHtmlCTRL::GetProperty(LPCTSTR lpszProperty, CString& strValue) {
  Bstr name(lpszProperty);
  Var v;
  if (FAILED(m_pBrowser->GetProperty(name.s, &v.v))) return FALSE;
  // A property that is not text still counts as found: the result is TRUE and strValue is emptied.
  strValue = v.v.vt == VT_BSTR ? kr::afx::TextFromBstr(v.v.bstrVal) : CString();
  return TRUE;
}
// Returns the property in whatever type the browser gives it. The caller owns the result and must
// clear it with VariantClear; a failed call leaves it VT_EMPTY.
VARIANT CZetHtmlCTRL::GetProperty(LPCTSTR lpszProperty) {
  Bstr name(lpszProperty);
  VARIANT arg, result;
  VariantInit(&arg);
  VariantInit(&result);
  arg.vt = VT_BSTR;
  // The string is only lent to arg and is freed by name, so arg must not be cleared as well.
  arg.bstrVal = name.s;
  DISPPARAMS params{&arg, nullptr, 1, 0};
  m_pBrowser->Invoke(DISPID_GETPROPERTY, IID_IUnknown, 0, DISPATCH_METHOD, &params, &result, nullptr, nullptr);
  return result;
}

// ---- text helpers ----------------------------------------------------------------------------

LPSTR CZetHtmlCTRL::StrChrA(LPCSTR lpszStart, WORD wMatch) {
  if (!lpszStart) return nullptr;
  for (LPCSTR p = lpszStart; *p; p = ::CharNextA(p)) {
    bool lead = ::IsDBCSLeadByte((BYTE)*p) && p[1];
    // A two-byte character is compared as lead byte times 256 plus trail byte. In a Japanese code
    // page the bytes 83 5C give 835C, so their second byte is not mistaken for a backslash, 5C. A
    // lead byte at the very end of the text counts as a single character.
    WORD ch = lead ? (WORD)((BYTE)p[0] << 8 | (BYTE)p[1]) : (WORD)(BYTE)*p;
    if (ch == wMatch) return const_cast<LPSTR>(p);
  }
  return nullptr;
}

LPSTR CZetHtmlCTRL::StrRChrA(LPCSTR lpszStart, WORD wMatch) {
  if (!lpszStart) return nullptr;
  LPCSTR last = nullptr;
  for (LPCSTR p = lpszStart; *p; p = ::CharNextA(p)) {
    bool lead = ::IsDBCSLeadByte((BYTE)*p) && p[1];
    WORD ch = lead ? (WORD)((BYTE)p[0] << 8 | (BYTE)p[1]) : (WORD)(BYTE)*p;
    if (ch == wMatch) last = p;
  }
  return const_cast<LPSTR>(last);
}

void CZetHtmlCTRL::AddTrailingBackslash(LPTSTR lpszPath) {
  if (!lpszPath) return;
  LPSTR last = nullptr;
  for (LPSTR p = lpszPath; *p; p = ::CharNextA(p)) last = p;
  // The test for a null after it makes sure the last character is a single byte. A colon counts as
  // an ending too: C:\Help becomes C:\Help\, while C: stays as it is.
  if (last && last[1] == 0 && (*last == '\\' || *last == '/' || *last == ':')) return;
  size_t n = std::strlen(lpszPath);
  if (n + 1 >= MAX_PATH) return;  // no room: the caller's joins will refuse the path
  lpszPath[n] = '\\';
  lpszPath[n + 1] = 0;
}

void CZetHtmlCTRL::GetRegWindowsDirectory(LPTSTR lpszBuffer) {
  if (!lpszBuffer) return;
  HKEY key = nullptr;
  DWORD size = MAX_PATH;
  lpszBuffer[0] = 0;
  if (::RegOpenKeyExA(HKEY_LOCAL_MACHINE, "Software\\Microsoft\\Windows\\CurrentVersion\\Setup", 0, KEY_READ,
                      &key) == ERROR_SUCCESS) {
    DWORD type = 0;
    if (::RegQueryValueExA(key, "SharedDir", nullptr, &type, reinterpret_cast<BYTE*>(lpszBuffer), &size) !=
        ERROR_SUCCESS)
      size = MAX_PATH;
    ::RegCloseKey(key);
  }
  // A size still at MAX_PATH is the sign that nothing was read, because a successful query
  // replaces it with the value's own length. The Windows folder is used then, and also for a value
  // of exactly that length.
  if (size == MAX_PATH) ::GetWindowsDirectoryA(lpszBuffer, MAX_PATH);
  lpszBuffer[MAX_PATH - 1] = 0;
}

// ---- commands and events ---------------------------------------------------------------------

void CZetHtmlCTRL::OnCommand(UINT nID) {
  switch (nID) {
    case CMD_HOME:
      // A home with a colon is taken as a full address, as is any home while no help file is set.
      // Otherwise the text is a topic in the help file, and the context id counts only when the
      // text is empty.
      if (m_strChmFile.IsEmpty() || m_strHome.Find(':') >= 0) Navigate(m_strHome);
      else if (!m_strHome.IsEmpty()) NavigateChm(m_strHome, nullptr);
      else if (m_nHomeContextId) NavigateChm(m_nHomeContextId, nullptr);
      break;
    case CMD_BACK: m_pBrowser->GoBack(); break;
    case CMD_FORWARD: m_pBrowser->GoForward(); break;
    case CMD_PRINT: OnFilePrint(); break;
    case CMD_CLOSE: {
      CWnd* parent = GetParent();
      // Posted, so this handler has returned before the parent starts to close and perhaps
      // destroys this window.
      if (parent) parent->PostMessage(WM_CLOSE);
      break;
    }
  }
}

void CZetHtmlCTRL::OnFilePrint() {
  if (!m_pBrowser) return;
  LPDISPATCH doc = nullptr;
  if (FAILED(m_pBrowser->get_Document(&doc)) || !doc) return;
  IOleCommandTarget* target = nullptr;
  // The document does the printing, not the browser; one without a command target is passed over
  // without a message. Both interfaces are released on the way out.
  if (SUCCEEDED(doc->QueryInterface(IID_IOleCommandTarget, reinterpret_cast<void**>(&target))) && target) {
    target->Exec(nullptr, OLECMDID_PRINT, OLECMDEXECOPT_DODEFAULT, nullptr, nullptr);
    target->Release();
  }
  doc->Release();
}

void CZetHtmlCTRL::OnCommandStateChange(long nCommand, BOOL bEnable) {
  // There is no toolbar when Create was given no buttons, yet the browser still reports its
  // history state.
  if (!m_pToolBar) return;
  if (nCommand == CSC_NAVIGATEFORWARD) m_pToolBar->EnableButton(CMD_FORWARD, bEnable);
  else if (nCommand == CSC_NAVIGATEBACK) m_pToolBar->EnableButton(CMD_BACK, bEnable);
}

void CZetHtmlCTRL::OnBeforeNavigate2(LPCTSTR, DWORD, LPCTSTR, CByteArray&, LPCTSTR, BOOL* pbCancel) {
  *pbCancel = FALSE;
}

void CZetHtmlCTRL::OnNewWindow2(LPDISPATCH*, BOOL* pbCancel) { *pbCancel = FALSE; }

namespace {
CString TextOf(VARIANT* v) {
  // An event argument that is missing or is not text becomes an empty string, so the On methods
  // need no check of their own.
  return v && v->vt == VT_BSTR ? kr::afx::TextFromBstr(v->bstrVal) : CString();
}
}  // namespace

void CZetHtmlCTRL::NavigateComplete2(LPDISPATCH, VARIANT* URL) { OnNavigateComplete2(TextOf(URL)); }

void CZetHtmlCTRL::DocumentComplete(LPDISPATCH, VARIANT* URL) { OnDocumentComplete(TextOf(URL)); }

void CZetHtmlCTRL::BeforeNavigate2(LPDISPATCH, VARIANT* URL, VARIANT* Flags, VARIANT* TargetFrameName,
                                   VARIANT* PostData, VARIANT* Headers, BOOL* pbCancel) {
  CByteArray posted;
  if (PostData && (PostData->vt & VT_ARRAY) && PostData->parray) {
    // These bounds describe an empty array, so if neither can be read nothing is copied. Bounds 0
    // and 4 give 4 - 0 + 1 = 5 bytes.
    LONG lo = 0, hi = -1;
    SafeArrayGetLBound(PostData->parray, 1, &lo);
    SafeArrayGetUBound(PostData->parray, 1, &hi);
    void* data = nullptr;
    if (hi >= lo && SUCCEEDED(SafeArrayAccessData(PostData->parray, &data))) {
      posted.SetSize(hi - lo + 1);
      std::memcpy(posted.GetData(), data, (size_t)(hi - lo + 1));
      SafeArrayUnaccessData(PostData->parray);
    }
  }
  DWORD flags = Flags && Flags->vt == VT_I4 ? (DWORD)Flags->lVal : 0;
  // The handler writes its decision straight through pbCancel into the browser's own flag; the
  // post data it sees is a copy.
  OnBeforeNavigate2(TextOf(URL), flags, TextOf(TargetFrameName), posted, TextOf(Headers), pbCancel);
}

// Painting and sizing are the browser window's own.
void CZetHtmlCTRL::OnSize(UINT, int, int) { Default(); }
void CZetHtmlCTRL::OnPaint() { Default(); }

void CZetHtmlCTRL::OnDestroy() {
  if (m_pBrowser) {
    // Released while the window is being destroyed and then nulled, so the destructor does not
    // release it again and OnFilePrint returns early. Navigation needs a new Create after this.
    m_pBrowser->Release();
    m_pBrowser = nullptr;
  }
  CWnd::OnDestroy();
}
