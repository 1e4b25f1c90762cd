// The historical finance files: one file of 486-byte statements per stock in the finance
// data folder, filled from downloaded packages or single statements.
#include "HistoryFinance.h"

#include <unistd.h>

#include <cmath>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include <afx/app.h>
#include <kr/paths.h>

#include "KQuickSort.h"
#include "KqFilePath.h"
#include "KqTools.h"
#include "SysbenchMessages.h"
#include "sysbench_internal.h"

namespace {

// Merges downloaded finance statements into per-stock files and reads them back. Lookup opens a
// stock's file and keeps it in m_pMapFile, Merge decides where in that file a record goes, and
// Flush closes everything. One Setup merges straight into the data folder; the other builds a
// complete new folder beside it, with m_strFolder redirecting Lookup there, and then swaps the
// two. Since cached files belong to the folder they were opened in, Flush must run before
// m_strFolder changes. The largest stamp written is remembered in the application's profile.
constexpr int kRecord = (int)sizeof(UpdatedFinancialData);
constexpr int kHeader = 20;
const char* const kSource = "FinanceStatmentFile";
const char* const kProfileSection = "LastUpdated";
const char* const kProfileEntry = "hisfinance.dat";

// Takes over the exception and deletes it, so a caller must not touch e afterwards.
void ReportFileException(int line, CFileException* e) {
  CString text;
  text.Format("File:%s, cause:%d, Oserror:%d", (LPCSTR)e->m_strFileName, e->m_cause, (int)e->m_lOsError);
  sysbench::ReportError(kSource, line, text);
  e->Delete();
}

CString CodeText(const char* p) {
  int n = 0;
  while (n < 6 && p[n] != '\0') ++n;
  return CString(p, n);
}

// Codes become file names; a code from a package must not reach outside the folder.
bool SafeCode(const CString& code) {
  if (code.IsEmpty()) return false;
  for (int i = 0; i < code.GetLength(); ++i) {
    // Read as unsigned, so bytes of 0x80 and above do not turn negative and fail the control
    // character test.
    unsigned char c = (unsigned char)code[i];
    if (c < 0x20 || c == '/' || c == '\\' || c == ':') return false;
  }
  return code.Find("..") < 0;
}

// The figures sit at an odd offset of the packed record: copied out, never referenced.
bool AllNearZero(const UpdatedFinancialData& r) {
  float figures[118];
  // Stops the build if the record's figure array changes size and 118 no longer fits.
  static_assert(sizeof(figures) == sizeof(r.m_fData));
  std::memcpy(figures, reinterpret_cast<const char*>(&r) + offsetof(UpdatedFinancialData, m_fData), sizeof(figures));
  // The test is negated so that a NaN, which fails every comparison, does not count as near zero.
  for (float f : figures)
    if (!(std::fabs(f) <= 0.0005f)) return false;
  return true;
}

long ReadLargestStamp() {
  // Without an application object there is no profile, and the stamp counts as 0, the same as for
  // a missing entry.
  CWinApp* app = AfxGetApp();
  return app != nullptr ? (long)(int)app->GetProfileInt(kProfileSection, kProfileEntry, 0) : 0;
}

void WriteLargestStamp(long stamp) {
  if (CWinApp* app = AfxGetApp()) app->WriteProfileInt(kProfileSection, kProfileEntry, (int)stamp);
}

// Needed before a suffix is added: with its trailing separator, a folder plus ".old" would name
// something inside it instead of a sibling beside it.
CString WithoutSeparator(CString folder) {
  while (!folder.IsEmpty() && sysbench::IsSeparator(folder[folder.GetLength() - 1]))
    folder = folder.Left(folder.GetLength() - 1);
  return folder;
}

bool Native(const CString& path, std::string* out) { return kr::ResolvePath(WithoutSeparator(path), out); }

bool Exists(const std::string& native) { return access(native.c_str(), F_OK) == 0; }

// Puts the folder at staged in the place of target; the old target is kept until the
// new one is in place, and put back when it cannot be.
bool SwapFolder(const CString& staged, const CString& target) {
  std::string from, to;
  if (!Native(staged, &from) || !Native(target, &to)) return false;
  const CString backup = WithoutSeparator(target) + ".old";
  std::string old;
  if (!Native(backup, &old)) return false;
  // A leftover backup would make the rename below fail, since a folder cannot be renamed over a
  // non-empty one.
  if (Exists(old)) CKqTools::RemoveFolder(backup);
  const bool hadTarget = Exists(to);
  if (hadTarget && rename(to.c_str(), old.c_str()) != 0) return false;
  if (rename(from.c_str(), to.c_str()) != 0) {
    // The second rename failed, so the old folder goes back under its own name.
    if (hadTarget) rename(old.c_str(), to.c_str());
    return false;
  }
  // The old data is deleted only once the new folder carries the target name.
  if (hadTarget) CKqTools::RemoveFolder(backup);
  return true;
}

void SendProgress(HWND hWnd, int32_t total, int32_t done) {
  if (hWnd == nullptr) return;
  // The structure can live on the stack because SendMessage returns only after the window has
  // handled it. Total and done are counted in bytes.
  FinanceInstallProgress progress{5, total, done};
  SendMessage(hWnd, m_ZET_DOWNLOADDATA_MSG, 2, (LPARAM)&progress);
}

}  // namespace

// With a null code the result is the folder itself.
CString CFinanceStatmentFile::GetFilePath(const char* pszCode) {
  CString path = CKqFilePath::GetPath(14);
  if (pszCode != nullptr) path += CString(pszCode) + ".dat";
  return path;
}

// The file stays owned by m_pMapFile: callers must not close or delete it, and the pointer is good
// only until Flush.
int CFinanceStatmentFile::Lookup(const char* pszCode, CFile*& pFile) {
  pFile = nullptr;
  if (pszCode == nullptr || *pszCode == '\0' || !SafeCode(pszCode)) return 0;
  CFile* file = nullptr;
  try {
    if (m_pMapFile == nullptr) m_pMapFile = new CFinanceFileMap(1300);
    if (m_pMapFile->Lookup(pszCode, pFile) && pFile != nullptr) return 1;
    file = new CFile;
    CString path = m_strFolder.IsEmpty() ? GetFilePath(pszCode) : m_strFolder + pszCode + ".dat";
    // modeCreate with modeNoTruncate opens an existing file with its contents and creates a
    // missing one, so looking up a new stock leaves an empty file behind.
    if (!file->Open(path, CFile::modeReadWrite | CFile::modeCreate | CFile::modeNoTruncate |
                              CFile::shareDenyNone | CFile::typeBinary)) {
      delete file;
      return 0;
    }
    m_pMapFile->SetAt(pszCode, file);
    pFile = file;
    return 1;
  } catch (CFileException* e) {
    ReportFileException(88, e);
  } catch (CMemoryException* e) {
    sysbench::ReportError(kSource, 92, "MemoryException");
    e->Delete();
  } catch (std::bad_alloc&) {
    sysbench::ReportError(kSource, 92, "MemoryException");
  }
  // Reached only after an exception. A file made before it is released here; Abort closes it
  // without throwing again.
  if (file != nullptr) {
    file->Abort();
    delete file;
  }
  pFile = nullptr;
  return 0;
}

// Places each record by its date, either against the last record alone (bLatestOnly) or against
// the whole file. Records that are skipped or whose file cannot be opened do not stop the rest;
// read and write failures leave as exceptions. largest rises only with records really written.
int CFinanceStatmentFile::Merge(const UpdatedFinancialData* pData, int nCount, bool bLatestOnly, long& largest) {
  std::vector<char> whole;
  for (int i = 0; i < nCount; ++i) {
    const UpdatedFinancialData& rec = pData[i];
    const CString code = CodeText(rec.m_code);
    if (code.IsEmpty() || AllNearZero(rec)) continue;
    CFile* file = nullptr;
    if (!Lookup(code, file)) continue;
    ULONGLONG length = file->GetLength();
    const ULONGLONG records = length / kRecord;
    // A partial record at the end would put every later record out of step.
    if (records * kRecord != length) {
      // A length of 1000 holds two whole records, so the file is cut to 972 bytes.
      file->SetLength(records * kRecord);
      length = records * kRecord;
    }
    // Appending is the default; the branches below move the position only when a record of the
    // same date is to be replaced.
    ULONGLONG at = length;
    if (bLatestOnly) {
      if (records > 0) {
        UpdatedFinancialData last;
        file->Seek((LONGLONG)(length - kRecord), CFile::begin);
        if (file->Read(&last, kRecord) == (UINT)kRecord && last.m_lDate == rec.m_lDate) {
          // Same date as the last record: only a newer stamp replaces it, so merging the same data
          // twice changes nothing. Any other date is appended, even an earlier one.
          if (rec.m_lStamp <= last.m_lStamp) continue;
          at = length - kRecord;
        }
      }
    } else if (records > 0) {
      // Read afresh for every record, because an earlier one in this batch may have changed the
      // same file.
      whole.resize((size_t)length);
      file->Seek(0, CFile::begin);
      if (file->Read(whole.data(), (UINT)length) == (UINT)length) {
        KQuickSort sort;
        sort.m_records = whole.data();
        sort.m_recordSize = (short)kRecord;
        sort.m_keyOffset = (short)offsetof(UpdatedFinancialData, m_lDate);
        sort.m_keyType = -1;
        sort.m_low = 0;
        // Both bounds are inclusive, hence the last index rather than the count.
        sort.m_high = (int)records - 1;
        const int32_t date = rec.m_lDate;
        int found = BinarySearch(&sort, &date, 1);
        // Index 3 means byte 1458. In this mode a record of the same date is overwritten without
        // comparing stamps.
        if (found >= 0) at = (ULONGLONG)found * kRecord;
      }
    }
    file->Seek((LONGLONG)at, CFile::begin);
    file->Write(&rec, kRecord);
    if (rec.m_lStamp > largest) largest = rec.m_lStamp;
  }
  return 1;
}

// Updates the installed files directly. They stay open in m_pMapFile until Flush is called.
int CFinanceStatmentFile::Setup(UpdatedFinancialData* pData, short nCount, char bLatestOnly) {
  if (pData == nullptr || nCount < 1) return 0;
  const long before = ReadLargestStamp();
  long largest = before;
  try {
    Merge(pData, nCount, bLatestOnly != 0, largest);
  } catch (CFileException* e) {
    ReportFileException(494, e);
    return 0;
  } catch (CMemoryException* e) {
    sysbench::ReportError(kSource, 499, "MemoryException");
    e->Delete();
    return 0;
  } catch (std::bad_alloc&) {
    sysbench::ReportError(kSource, 499, "MemoryException");
    return 0;
  }
  // Skipped after an exception, even though earlier records of the batch may already be in their
  // files, so the stored stamp does not run ahead.
  if (largest != before) WriteLargestStamp(largest);
  return 1;
}

CString CFinanceStatmentFile::Setup(void* pInstall, int* pbContinue) {
  const CString cantOpen = "无法打开指定的文件，请确定文件是否存在或是否有足够的访问权限！";
  auto* param = static_cast<FinanceInstallParam*>(pInstall);
  if (param == nullptr) return cantOpen;
  const HWND hWnd = param->hWnd;
  const CString packagePath = param->strFile;

  // The whole package is read and checked before anything installed is touched.
  std::vector<char> package;
  {
    std::string native;
    FILE* f = kr::ResolvePath(packagePath, &native) ? fopen(native.c_str(), "rb") : nullptr;
    if (f == nullptr) return cantOpen;
    char buf[65536];
    size_t got;
    while ((got = fread(buf, 1, sizeof(buf), f)) > 0) package.insert(package.end(), buf, buf + got);
    const bool failed = ferror(f) != 0;
    fclose(f);
    if (failed) return cantOpen;
  }
  int32_t head[5] = {};
  // For a package shorter than its header, head stays zero, and the message below reports type 0
  // and version 0.
  if (package.size() >= kHeader) memcpy(head, package.data(), sizeof(head));
  if (package.size() < kHeader || head[0] != kFinancePackageType || head[3] != kFinancePackageVersion) {
    CString text;
    text.Format("试图安装错误类型(或版本)的数据文件,\t\t\t\t\t\t\t\t  失败!\r\n文件类型:%d 版本:%d", head[0], head[3]);
    return text;
  }
  // Bytes after the last whole record are ignored: a 1000-byte package holds 980 / 486 = 2
  // records.
  const int n = (int)((package.size() - kHeader) / kRecord);
  if (n < 1) return "试图安装没有数据的文件,失败!";

  const CString folder = GetFilePath(nullptr);
  const CString staging = WithoutSeparator(folder) + ".install\\";
  // Files cached from the data folder must be closed first, or Lookup would return them and the
  // merge would write into the installed data.
  Flush();
  // Clears what an interrupted installation may have left, since its records would otherwise mix
  // with the new ones.
  CKqTools::RemoveFolder(staging);
  CKqTools::CreatPath(staging);
  m_strFolder = staging;
  // The common way out for a cancelled or failed merge. Files are closed before their folder is
  // removed, and clearing m_strFolder points Lookup at the data folder again.
  auto discard = [&]() {
    Flush();
    m_strFolder.Empty();
    CKqTools::RemoveFolder(staging);
  };

  const int32_t total = n * kRecord;
  // Starts from 0, not from the stored stamp, because the package replaces the whole folder and
  // its own stamps are what counts.
  long largest = 0;
  try {
    for (int i = 0; i < n; ++i) {
      SendProgress(hWnd, total, i * kRecord);
      // Checked before each record, so a cancel takes effect within one record; the installed
      // folder has not been touched yet.
      if (pbContinue != nullptr && *pbContinue == 0) {
        discard();
        return "被用户强制终止, 没有安装任何数据!";
      }
      UpdatedFinancialData rec;
      memcpy(&rec, package.data() + kHeader + (size_t)i * kRecord, kRecord);
      Merge(&rec, 1, true, largest);
    }
  } catch (CFileException* e) {
    ReportFileException(337, e);
    discard();
    return "安装失败！";
  } catch (CMemoryException* e) {
    sysbench::ReportError(kSource, 342, "MemoryException");
    e->Delete();
    discard();
    return "安装失败！";
  } catch (std::bad_alloc&) {
    sysbench::ReportError(kSource, 342, "MemoryException");
    discard();
    return "安装失败！";
  }
  // Closes the staged files before the folder is renamed and empties the cache, so that later
  // lookups open files in the final folder.
  Flush();
  m_strFolder.Empty();
  if (!SwapFolder(staging, folder)) {
    sysbench::ReportError(kSource, 337, "Replace folder " + folder + " fail...");
    CKqTools::RemoveFolder(staging);
    return "安装失败！";
  }
  // Written only after the swap, so a failed installation leaves the old stamp beside the old
  // data.
  WriteLargestStamp(largest);
  SendProgress(hWnd, total, total);
  CString text;
  text.Format("成功安装了%d个数据,请到%s查看安装结果", n, (LPCSTR)folder);
  return text;
}

int CFinanceStatmentFile::Load(const char* pszCode, AllFinancialData* pData) {
  if (pszCode == nullptr || pData == nullptr) return 0;
  // Emptied before any check on the code, so a failed load does not leave the previous stock's
  // data in pData.
  pData->Free();
  CString code = pszCode;
  if (!SafeCode(code)) return 0;
  // Codes beginning with 003 share the file of a 600 code: 003001 becomes 600001.
  if (code.GetLength() >= 3 && strncmp(code, "003", 3) == 0) {
    code.SetAt(0, '6');
    code.SetAt(2, '0');
  }
  try {
    CFile file;
    if (!file.Open(GetFilePath(code), CFile::modeRead | CFile::shareDenyNone | CFile::typeBinary)) return 0;
    const ULONGLONG length = file.GetLength();
    // An empty file, one with an incomplete record, or one too long for a signed 32-bit length is
    // refused as a whole.
    if (length < 1 || length % kRecord != 0 || length > 0x7FFFFFFF) return 0;
    char* buffer = new char[(size_t)length]();
    if (file.Read(buffer, (UINT)length) != (UINT)length) {
      delete[] buffer;
      return 0;
    }
    // From here on the buffer is pData's; this method no longer deletes it.
    pData->Attach(buffer, (long)length);
    // Merge appends a new date at the end whatever its value, so the order in the file need not be
    // date order.
    pData->ReSort();
    return 1;
  } catch (CFileException* e) {
    ReportFileException(562, e);
  } catch (CMemoryException* e) {
    sysbench::ReportError(kSource, 567, "MemoryException");
    e->Delete();
  } catch (std::bad_alloc&) {
    sysbench::ReportError(kSource, 567, "MemoryException");
  }
  pData->Free();
  return 0;
}

int CFinanceStatmentFile::Flush() {
  // Nothing opened since the last Flush counts as success.
  if (m_pMapFile == nullptr) return 1;
  try {
    POSITION pos = m_pMapFile->GetStartPosition();
    while (pos != nullptr) {
      CString code;
      CFile* file = nullptr;
      m_pMapFile->GetNextAssoc(pos, code, file);
      if (file == nullptr) continue;
      try {
        file->Close();
      } catch (CFileException* e) {
        ReportFileException(164, e);
        // A failed close is reported, but the file is still released and the loop goes on, so one
        // bad file does not keep the others open.
        file->Abort();
      }
      delete file;
    }
    m_pMapFile->RemoveAll();
    delete m_pMapFile;
    // Lookup creates a new map when it finds this null.
    m_pMapFile = nullptr;
    return 1;
  } catch (...) {
    sysbench::ReportError(kSource, 171, "Flush fail...");
    return 0;
  }
}
