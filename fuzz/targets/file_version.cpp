// A program file's version block: found among any bytes, copied out, then walked with
// every query the programs make and a few they do not.
#include <windows.h>

#include <string>

#include "fuzz_support.h"
#include "win/winver.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string path = kr::fuzz::Put("program.exe", data, size);
  DWORD handle = 0;
  const DWORD need = GetFileVersionInfoSizeA(path.c_str(), &handle);
  if (need != 0) {
    std::string block(need, '\0');
    if (GetFileVersionInfoA(path.c_str(), handle, need, block.data())) {
      static const char* const queries[] = {"\\", "\\VarFileInfo\\Translation", "\\StringFileInfo\\080404b0\\FileVersion",
                                            "\\StringFileInfo\\040904b0\\ProductName", "\\StringFileInfo", "\\\\x\\"};
      for (const char* q : queries) {
        void* value = nullptr;
        UINT length = 0;
        if (VerQueryValueA(block.data(), q, &value, &length) && length > 0) {
          volatile char last = static_cast<const char*>(value)[length - 1];
          (void)last;
        }
      }
    }
  }
  kr::fuzz::Remove("program.exe");
  return 0;
}
