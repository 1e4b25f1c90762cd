// INI files: every list and value call over a file of any content, with the list buffers
// sized by the input so that truncation is reached at every length.
#include <windows.h>

#include <string>
#include <vector>

#include "fuzz_support.h"

namespace {

// "a\0b\0\0" into its names.
std::vector<std::string> Names(const std::vector<char>& buf, DWORD n) {
  std::vector<std::string> out;
  for (DWORD i = 0; i < n && buf[i];) {
    std::string s(&buf[i]);
    i += (DWORD)s.size() + 1;
    out.push_back(std::move(s));
  }
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const DWORD small = 1 + data[0] % 64;  // the buffer of the truncation calls
  std::string path = kr::fuzz::Put("fuzz.ini", data + 1, size - 1);
  const char* file = path.c_str();

  // The short buffer is exactly its size, so that a write past it is seen.
  std::vector<char> big(1 << 17), tight(small);
  DWORD n = GetPrivateProfileSectionNames(big.data(), (DWORD)big.size(), file);
  GetPrivateProfileSectionNames(tight.data(), small, file);
  std::vector<std::string> sections = Names(big, n);
  if (sections.size() > 6) sections.resize(6);  // each call reads the file again
  for (const std::string& sec : sections) {
    GetPrivateProfileSection(sec.c_str(), big.data(), (DWORD)big.size(), file);
    GetPrivateProfileSection(sec.c_str(), tight.data(), small, file);
    DWORD k = GetPrivateProfileString(sec.c_str(), nullptr, "", big.data(), (DWORD)big.size(), file);
    GetPrivateProfileString(sec.c_str(), nullptr, "", tight.data(), small, file);
    std::vector<std::string> keys = Names(big, k);
    if (keys.size() > 6) keys.resize(6);
    for (const std::string& key : keys) {
      GetPrivateProfileString(sec.c_str(), key.c_str(), "d", big.data(), (DWORD)big.size(), file);
      GetPrivateProfileString(sec.c_str(), key.c_str(), "d", tight.data(), small, file);
      GetPrivateProfileInt(sec.c_str(), key.c_str(), -1, file);
      BYTE st[8];
      GetPrivateProfileStruct(sec.c_str(), key.c_str(), st, sizeof st, file);
    }
  }
  // An edit keeps what it does not touch; read the result back.
  const char* first = sections.empty() ? "fuzz" : sections.front().c_str();
  WritePrivateProfileString(first, "fuzzkey", "value", file);
  WritePrivateProfileString(first, "fuzzkey", nullptr, file);
  GetPrivateProfileSectionNames(big.data(), (DWORD)big.size(), file);
  kr::fuzz::Remove("fuzz.ini");
  return 0;
}
