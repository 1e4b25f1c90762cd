// Processes and shell entries.
#include "KqProcess.h"

#include <afxwin.h>
#include <windows.h>

#include <cstring>
#include <vector>

#include "KqTools.h"
#include "win/module.h"
#include "win/process.h"
#include "win/registry.h"
#include "win/shellfolder.h"

namespace {

typedef BOOL (*EnumProcessesFunc)(DWORD*, DWORD, LPDWORD);
typedef BOOL (*EnumProcessModulesFunc)(HANDLE, HMODULE*, DWORD, LPDWORD);
typedef DWORD (*GetModuleFileNameExFunc)(HANDLE, HMODULE, LPSTR, DWORD);

#pragma pack(push, 1)
// Packed so that the size is exactly 4 + 260 + 256 = 520 bytes, which the assertion below checks.
struct ProcessRecord {
  DWORD dwId;
  char szPath[260];
  char szName[256];
};
#pragma pack(pop)
static_assert(sizeof(ProcessRecord) == 520, "process record layout");

// Opens the key or creates it if missing. A failure is dropped without notice, and a null
// valueName writes the key's default value.
void SetKey(HKEY root, const CString& key, LPCSTR valueName, DWORD type, const void* data, DWORD size) {
  HKEY h = NULL;
  if (RegCreateKeyEx(root, key, 0, NULL, 0, KEY_ALL_ACCESS, NULL, &h, NULL) != ERROR_SUCCESS) return;
  RegSetValueEx(h, valueName, 0, type, static_cast<const BYTE*>(data), size);
  RegCloseKey(h);
}

void SetText(HKEY root, const CString& key, const CString& text) {
  // The size of a REG_SZ value includes the closing zero, hence the + 1.
  SetKey(root, key, NULL, REG_SZ, (LPCSTR)text, (DWORD)text.GetLength() + 1);
}

}  // namespace

// Appends the path and id of each process whose full path contains one of the parts; the
// comparison is case-sensitive. Both lists grow together, so equal indexes belong together if they
// were level at the start. The result is the total size of payPaths, including entries that were
// there before the call.
int GetProcessesID(CStringArray& ayParts, CStringArray* payPaths, CUIntArray* payIds) {
  if (!payPaths || !payIds) return 0;
  HMODULE psapi = ::LoadLibrary("PSAPI.DLL");
  if (!psapi) return 0;
  auto enumProcesses = reinterpret_cast<EnumProcessesFunc>(::GetProcAddress(psapi, "EnumProcesses"));
  auto enumModules = reinterpret_cast<EnumProcessModulesFunc>(::GetProcAddress(psapi, "EnumProcessModules"));
  auto fileName = reinterpret_cast<GetModuleFileNameExFunc>(::GetProcAddress(psapi, "GetModuleFileNameExA"));
  if (!enumProcesses || !enumModules || !fileName) {
    ::FreeLibrary(psapi);
    return 0;
  }
  std::vector<DWORD> ids(256);
  DWORD needed = 0;
  for (;;) {
    DWORD bytes = (DWORD)(ids.size() * sizeof(DWORD));
    if (!enumProcesses(ids.data(), bytes, &needed)) {
      needed = 0;
      break;
    }
    // EnumProcesses does not report that the buffer was too small. A completely filled one may be
    // cut short, so it is doubled until space is left: 256 ids fill 1024 bytes, and needed == 1024
    // leads to another try with 512.
    if (needed < bytes) break;
    ids.resize(ids.size() * 2);
  }
  ids.resize(needed / sizeof(DWORD));

  for (DWORD id : ids) {
    ProcessRecord rec{};
    rec.dwId = id;
    // These two ids get a name but no path, so no part can match them and they never enter the
    // lists.
    if (id == 0) {
      strcpy(rec.szName, "System Idle Process");
    } else if (id == 8) {
      strcpy(rec.szName, "System");
    } else if (HANDLE h = ::OpenProcess(PROCESS_QUERY_INFORMATION | PROCESS_VM_READ, FALSE, id)) {
      HMODULE first = NULL;
      DWORD got = 0;
      // Room for one handle is enough, because the first module is the executable itself. A
      // process that cannot be opened or queried keeps an empty path and is passed over below.
      if (enumModules(h, &first, sizeof first, &got) && fileName(h, first, rec.szPath, sizeof rec.szPath)) {
        rec.szPath[sizeof rec.szPath - 1] = 0;
        const char* slash = strrchr(rec.szPath, '/');
        const char* back = strrchr(rec.szPath, '\\');
        const char* name = slash > back ? slash : back;
        const char* base = name ? name + 1 : rec.szPath;
        size_t n = strnlen(base, sizeof rec.szName - 1);
        memcpy(rec.szName, base, n);
        rec.szName[n] = 0;
      }
      ::CloseHandle(h);
    }
    for (INT_PTR i = 0; i < ayParts.GetSize(); ++i) {
      // An empty part names no program; it must not select every process.
      if (ayParts[i].IsEmpty() || !strstr(rec.szPath, ayParts[i])) continue;
      payPaths->Add(rec.szPath);
      payIds->Add(id);
      // One match is enough; without the break a process matching two parts would be listed twice.
      break;
    }
  }
  ::FreeLibrary(psapi);
  return (int)payPaths->GetSize();
}

void CKqTools::ExceptionHandlerPrompt(CString, int bRestart) {
  if (!bRestart) return;
  // The program is started from the program folder, which also becomes its working directory. The
  // current process is not ended here.
  CString program = ZetGetCurrentExeBasePath() + "Orchidra.exe";
  ::ShellExecute(NULL, "open", program, NULL, ZetGetCurrentExeBasePath(), SW_SHOWNORMAL);
}

// Describes the class under CLSID first and only then enters it in the desktop namespace, so the
// icon has its caption and command once Explorer finds it. strClassId goes into both keys
// unchanged and must therefore carry its braces.
void ZetCreateDesIcon(CString strClassId, CString strCaption, CString strIconPath, CString strOpenCommand) {
  CString key = "CLSID\\" + strClassId;
  SetText(HKEY_CLASSES_ROOT, key, strCaption);
  SetText(HKEY_CLASSES_ROOT, key + "\\DefaultIcon", strIconPath);
  SetText(HKEY_CLASSES_ROOT, key + "\\Shell\\Open\\Command", strOpenCommand);
  static const BYTE kAttributes[4] = {0x20, 0, 0, 0};
  SetKey(HKEY_CLASSES_ROOT, key + "\\ShellFolder", "Attributes", REG_BINARY, kAttributes, sizeof kAttributes);
  SetText(HKEY_LOCAL_MACHINE,
          "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Desktop\\NameSpace\\" + strClassId, strCaption);
}

// Works in two modes. With pstrPath it only reports where the link would be and returns 1; without
// it the link is written, and the result is 1 or a failure code. "#1" stands for the user's
// program menu and "#2" for the desktop; other text is taken as the folder itself.
int ZetCrLink(LPCSTR lpszFolder, LPCSTR lpszLinkName, LPCSTR lpszTarget, CString* pstrPath) {
  // Must come before other MFC work: it switches to this module's MFC state until the function
  // returns.
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  CString folder = lpszFolder ? lpszFolder : "";
  bool named = true;
  if (folder == "#1" || folder == "#2") {
    char buf[MAX_PATH] = {};
    // The last argument asks for a missing folder to be created, which happens only when a link is
    // really to be written.
    named = ::SHGetSpecialFolderPath(NULL, buf, folder == "#1" ? CSIDL_PROGRAMS : CSIDL_DESKTOPDIRECTORY,
                                     pstrPath == nullptr) != FALSE;
    folder = named ? buf : "";
  }
  CString path = folder + "\\" + (lpszLinkName ? lpszLinkName : "");
  if (pstrPath) {
    *pstrPath = path;
    return 1;
  }
  // Without a folder the path would name the root of the file system: nothing is written.
  if (!named || folder.IsEmpty()) return (int)(0x80070000u | ERROR_PATH_NOT_FOUND);
  long hr = kr::WriteShellLink(path, lpszTarget);
  // S_OK is 0, so it is turned into 1; other codes pass through unchanged.
  return hr == S_OK ? 1 : (int)hr;
}

// strName is both input and output: it comes in as the bare group name and leaves as the full
// path, in both modes. Passing the same variable again would put the folder in front twice. If the
// menu folder is not found, strName stays as it was and the result is 0.
int ZetCreateGroup(CString& strName, CString* pstrPath) {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  char buf[MAX_PATH] = {};
  if (!::SHGetSpecialFolderPath(NULL, buf, CSIDL_PROGRAMS, pstrPath == nullptr)) return 0;
  strName = CString(buf) + "\\" + strName;
  if (pstrPath) {
    *pstrPath = strName;
    return 1;
  }
  // Also gives 0 when the group folder already exists.
  return ::CreateDirectory(strName, NULL);
}
