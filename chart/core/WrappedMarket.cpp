#include "WrappedMarket.h"

#include <afxwin.h>

#include <cstdlib>

#include "KqFilePath.h"

short GetWrappedMarket(short marketType) {
  // The key is the type without its kind nibble, sign-extended: 0x4701 looks up "4700",
  // types with the top bit set eight digits such as "FFFF8000".
  CString key;
  key.Format("%04X", (unsigned)((int32_t)marketType & ~0xF));
  char value[12] = {};
  const CString ini = CKqFilePath::GetPath(4) + "UIConfig.ini";
  ::GetPrivateProfileStringA("MarketWrapper", key, "", value, sizeof value, ini);
  if (value[0] == '\0') return marketType;
  return (short)(uint16_t)(std::strtoul(value, nullptr, 16) & 0xFFFF);
}

BOOL IsSameWrappedMarket(short marketType, short baseType) {
  return ((GetWrappedMarket(marketType) ^ baseType) & ~0xF) == 0 ? TRUE : FALSE;
}
