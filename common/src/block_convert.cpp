// Conversion of old block files into block.def and the per-block member files.
#include "BlockConversion.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include <kr/paths.h>

#include "KqTools.h"
#include "MarketRecords.h"
#include "WriteReadStandardConfig.h"
#include "sysbench_internal.h"

namespace {

constexpr int32_t kBlockMarker = 888;
// Stride of the old data file. Convert copies sizeof(CodeInfo) bytes from the start of each
// stride, so CodeInfo must not be larger than this or the last copy would run past the buffer.
constexpr size_t kOldRecord = 12;

void Report(int line, const CString& description) {
  CString text;
  text.Format("模块：%s  文件：%s 行：%d \r\n\t\t\t描述：%s", "KQTOOLS", "BlockConvert", line, (LPCSTR)description);
  CKqTools::WriteError(text, NULL);
}

bool ReadAll(const CString& path, std::vector<char>* out) {
  std::string native;
  if (!kr::ResolvePath(path, &native)) return false;
  FILE* f = fopen(native.c_str(), "rb");
  if (f == nullptr) return false;
  out->clear();
  char buf[16384];
  size_t got;
  while ((got = fread(buf, 1, sizeof(buf), f)) > 0) out->insert(out->end(), buf, buf + got);
  // fread returns 0 both at the end and on an error; only ferror tells them apart, and it has to
  // be asked before fclose. After an error out keeps the bytes read so far.
  const bool ok = ferror(f) == 0;
  fclose(f);
  return ok;
}

// Writes the bytes to path + ".new" and renames that over path.
bool WriteReplacing(const CString& path, const std::vector<char>& bytes) {
  std::string native;
  if (!kr::ResolvePath(path, &native)) return false;
  return kr::WriteFileAtomically(native, std::string(bytes.begin(), bytes.end()));
}

bool Rename(const CString& from, const CString& to) {
  std::string a, b;
  return kr::ResolvePath(from, &a) && kr::ResolvePath(to, &b) && rename(a.c_str(), b.c_str()) == 0;
}

void Remove(const CString& path) {
  std::string native;
  if (kr::ResolvePath(path, &native)) unlink(native.c_str());
}

// Block names become file names in the new folder.
bool SafeBlockName(const CString& name) {
  CString trimmed = name;
  trimmed.Trim();
  return !trimmed.IsEmpty() && name.Find('/') < 0 && name.Find('\\') < 0 && name.Find("..") < 0;
}

bool Blank(const CodeInfo& code) {
  for (char c : code.m_code)
    if (c != '\0' && c != ' ') return false;
  return true;
}

}  // namespace

// Thread procedure; 1 means block.def is in place, 0 that the run stopped early. Each usable key
// in the old definitions becomes one .blk file, cut out of the record array loaded from the old
// data file. Trouble with a single block is reported and passed over, while trouble with either
// input file ends the run.
DWORD WINAPI CBlockConvert::Convert(LPVOID pParam) {
  auto* param = static_cast<BlockConvertParam*>(pParam);
  if (param == nullptr) return 0;
  param->bStarted = 1;
  const CString oldDef = param->strOldDef, oldData = param->strOldData, folder = param->strNewFolder;
  if (!sysbench::PathExists(oldDef) || !sysbench::PathExists(oldData)) return 0;

  CKqTools::CreatPath(folder);
  CStringArray sections;
  CWriteReadStandardConfig::ReadConfigSectionEntry(nullptr, sections, oldDef);

  // The definitions are changed in a copy that replaces block.def only at the end.
  const CString newDef = folder + "block.def";
  const CString workDef = newDef + ".part";
  std::vector<char> defBytes;
  if (!ReadAll(oldDef, &defBytes) || !WriteReplacing(workDef, defBytes)) {
    Report(115, "Copy File : " + oldDef + " to " + newDef + " Fail...");
    return 0;
  }

  try {
    std::vector<char> data;
    if (!ReadAll(oldData, &data)) {
      Report(138, "Open File : " + oldData + " Fail ...");
      Remove(workDef);
      return 0;
    }
    // A size of 25 bytes leaves 1 over and ends the run without a report; an empty file passes and
    // gives zero records, so the blocks come out without members.
    if (data.size() % kOldRecord != 0) {
      Remove(workDef);
      return 0;
    }
    const long long records = (long long)(data.size() / kOldRecord);
    std::vector<CodeInfo> codes((size_t)records);
    for (long long i = 0; i < records; ++i) memcpy(&codes[(size_t)i], data.data() + i * kOldRecord, sizeof(CodeInfo));

    for (INT_PTR s = 0; s < sections.GetSize(); ++s) {
      CStringArray keys;
      // Keys and values are read from oldDef while edits go to workDef, so renaming or dropping a
      // key does not disturb this walk.
      CWriteReadStandardConfig::ReadConfigSectionEntry(sections[s], keys, oldDef);
      for (INT_PTR k = 0; k < keys.GetSize(); ++k) {
        CString name = keys[k];
        CString value;
        if (!CWriteReadStandardConfig::ReadConfigString(sections[s], name, value, oldDef)) {
          Report(200, "Read blocks " + name + " fail...");
          continue;
        }
        if (!SafeBlockName(name)) {
          Report(200, "Block name " + name + " refused...");
          CWriteReadStandardConfig::WriteConfigString(sections[s], name, nullptr, workDef);
          continue;
        }
        const CString original = name;
        name.Replace('"', '\'');
        if (name != original) {
          CWriteReadStandardConfig::WriteConfigString(sections[s], original, nullptr, workDef);
          CWriteReadStandardConfig::WriteConfigString(sections[s], name, value, workDef);
        }
        // Stays empty unless AnalyzeStr returns 2 for the value; the .blk file is written all the
        // same, then without a marker.
        std::vector<char> blk;
        CStringArray parts;
        if (CKqTools::AnalyzeStr(value, ",", parts) == 2) {
          const long long start = atoll(parts[0]), count = atoll(parts[1]);
          const char* marker = reinterpret_cast<const char*>(&kBlockMarker);
          blk.insert(blk.end(), marker, marker + 4);
          // Only the records the data file holds; unnamed records are no instruments.
          const long long from = start < 0 ? 0 : start;
          // End of the range, clamped to the file. With 10 records, "8,5" gives 8 to 10 and "-2,5"
          // gives 0 to 3, as the part before record 0 is cut off but still counted. Comparing
          // count with records - start avoids the overflow that start + count could have for huge
          // values. A start beyond the file gives an end below from, and the loop does not run.
          long long to;
          if (count <= 0)
            to = from;
          else if (start < 0)
            to = start + count;
          else
            to = count > records - start ? records : start + count;
          if (to > records) to = records;
          for (long long i = from; i < to; ++i) {
            if (Blank(codes[(size_t)i])) continue;
            const char* p = reinterpret_cast<const char*>(&codes[(size_t)i]);
            blk.insert(blk.end(), p, p + sizeof(CodeInfo));
          }
        }
        CString blkPath;
        blkPath.Format("%s%s.blk", (LPCSTR)folder, (LPCSTR)name);
        if (!WriteReplacing(blkPath, blk)) Report(235, "Open file : " + blkPath + " fail...");
      }
    }
  } catch (...) {
    // Reached for instance when memory runs out; .blk files written up to here stay in the folder,
    // while block.def is untouched.
    Report(275, "Block data file read fail...");
    Remove(workDef);
    return 0;
  }
  if (!Rename(workDef, newDef)) {
    Report(115, "Copy File : " + oldDef + " to " + newDef + " Fail...");
    Remove(workDef);
    return 0;
  }
  // SendMessage returns only after the window has handled the message, so this thread waits for
  // it. A failed run sends nothing.
  if (param->hNotify != nullptr) SendMessage(param->hNotify, param->nNotifyMsg, 2, 0);
  return 1;
}
