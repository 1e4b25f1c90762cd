// The "UIConfig.ini" catalogue and its readers.
#include "UIConfigKeys.h"

#include <windows.h>
#include <wincrypt.h>

#include <vector>

#include "KqFilePath.h"
#include "KqTools.h"
#include "WriteReadStandardConfig.h"

namespace {

using R = UIConfigRead;

// One row per UIKey, in the enum's order (checked below).
const UIConfigKey kTable[] = {
    {"Mode", "MultiTrader", R::Int, 0, nullptr, 0},
    {"Mode", "NeedAuth", R::Int, 0, nullptr, 0},
    {"Env", "GUID", R::Text, 0, "", 64},
    {"Env", "NewAboutUI", R::Int, 0, nullptr, 0},
    {"Env", "HomePage", R::Text, 0, "", 260},
    {"Env", "EditIdx", R::Int, 0, nullptr, 0},
    {"Env", "Dealboard", R::Text, 0, "Dealboard.exe", 64},
    {"Env", "ConnSet", R::Int, 1, nullptr, 0},
    {"Env", "ResMode", R::Int, 0, nullptr, 0},
    {"Env", "MultiTrend", R::Int, 1, nullptr, 0},
    {"Env", "FixedYAxis", R::Int, 1, nullptr, 0},
    {"Env", "ShowOffset", R::Int, 1, nullptr, 0},
    {"Env", "VolScale", R::Int, 1, nullptr, 0},
    {"Env", "HisTrend", R::Int, 1, nullptr, 0},
    {"Env", "StockForm", R::Int, 0, nullptr, 0},
    {"Env", "AvgAlg", R::Int, 0, nullptr, 0},
    {"Env", "F9", R::Text, 0, "", 260},
    {"Env", "F10", R::Text, 0, "", 260},
    {"Skin", "SkinFile", R::Text, 0, "", 64},
    {"Skin", "CfgFile", R::Text, 0, "", 64},
    {"Strings", "Name", R::Text, 0, "", 260},
    {"TradeBar", "Attach", R::Int, 1, nullptr, 0},
    {"TradeBar", "MaxHeight", R::Int, 220, nullptr, 0},
    {"About", "Title", R::Set, 0, nullptr, 0},
    {"About", "RightInfo", R::Set, 0, nullptr, 0},
    {"About", "WebSite", R::Set, 0, nullptr, 0},
    {"About", "RightSN", R::Set, 0, nullptr, 0},
    {"Version", "Trade", R::Int, 1, nullptr, 0},
    {"Login", "SaveUser", R::Int, 0, nullptr, 0},
    {"Login", "LastUser", R::Text, 0, "", 260},
    {"Login", "LastPwd", R::Text, 0, "", 260},
    {"Auth", "Default", R::Text, 0, "Default", 260},
    {"BugReport", "WebDir", R::Set, 0, "Tickwell", 0},
    {"RightPane", "Width", R::Int, 260, nullptr, 0},
    {"RightPane", "Height", R::Int, 200, nullptr, 0},
    {"CoolTab", "LeftMargin", R::Int, 3, nullptr, 0},
    {"CoolTab", "RightMargin", R::Int, 3, nullptr, 0},
    {"CoolTab", "Margin", R::Int, 0, nullptr, 0},
    {"ReportTab", "ExtMarket", R::Text, 0, "4701", 60},
};
// Only the number of rows is compared. UIConfigKeyOf indexes the table by the enum's value, so a
// new key needs its row at the same position as its enumerator.
static_assert(sizeof kTable / sizeof kTable[0] == (size_t)UIKey::Count, "one row per key");

const char kMarketWrapper[] = "MarketWrapper";
// Counts the terminating NUL, so a wrapper value is cut to 11 bytes.
const unsigned kMarketWrapperBuffer = 12;

// A missing key gives pszDefault. A value that does not fit is cut to cbBuffer - 1 bytes, because
// the profile function keeps one byte for the NUL: a row with 64 yields at most 63.
CString ReadText(LPCSTR pszSection, LPCSTR pszKey, LPCSTR pszDefault, unsigned cbBuffer, LPCSTR pszFile) {
  std::vector<char> buf(cbBuffer, '\0');
  DWORD n = GetPrivateProfileString(pszSection, pszKey, pszDefault, buf.data(), cbBuffer, pszFile);
  return CString(buf.data(), (int)n);
}

// A null pszFile stands for the standard file. Readers that make several lookups resolve it once
// and pass the result on, so all of them use the same file.
CString FileOr(LPCSTR pszFile) { return pszFile ? CString(pszFile) : UIConfigFile(); }

const char kHex[] = "0123456789ABCDEF";

// The result is 0 to 15, or -1 for any other character, so the decoders test the sign before they
// combine two digits.
int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// The older clear form: every byte as '%' and two hexadecimal digits.
bool FromPercent(const CString& s, std::vector<BYTE>* out) {
  out->clear();
  // A length that is a multiple of three keeps s[i + 1] and s[i + 2] inside the text. "%41%62" has
  // six characters and gives the bytes 0x41 and 0x62.
  if (s.IsEmpty() || s.GetLength() % 3 != 0) return false;
  for (int i = 0; i < s.GetLength(); i += 3) {
    int hi = HexDigit(s[i + 1]), lo = HexDigit(s[i + 2]);
    // On a bad group out keeps the bytes decoded so far, so callers must go by the result and not
    // by the contents of out.
    if (s[i] != '%' || hi < 0 || lo < 0) return false;
    out->push_back((BYTE)(hi * 16 + lo));
  }
  return true;
}

// The protected form: the mark, then the sealed bytes as two hexadecimal digits each
// (the denser of the two, so a longer password still fits the key's 259 characters).
const char kProtectedMark = '!';

// The text is 1 + 2n characters long: the bytes 0x0A and 0xF3 become "!0AF3".
CString ToProtectedText(const BYTE* p, DWORD n) {
  CString out(kProtectedMark, 1);
  for (DWORD i = 0; i < n; ++i) {
    out += kHex[p[i] >> 4];
    out += kHex[p[i] & 15];
  }
  return out;
}

bool FromProtectedText(const CString& s, std::vector<BYTE>* out) {
  out->clear();
  // The mark and at least one byte are required, and the digits after the mark must pair up so
  // that s[i + 1] exists. "!4A4B" has four digits and gives two bytes.
  if (s.GetLength() < 3 || s[0] != kProtectedMark || (s.GetLength() - 1) % 2 != 0) return false;
  for (int i = 1; i < s.GetLength(); i += 2) {
    int hi = HexDigit(s[i]), lo = HexDigit(s[i + 1]);
    if (hi < 0 || lo < 0) return false;
    out->push_back((BYTE)(hi * 16 + lo));
  }
  return true;
}

void Wipe(CString& s) { CKqTools::WipeText(s); }

// Volatile so that the clearing of a buffer about to be freed is not optimised away.
void WipeBytes(BYTE* p, size_t n) {
  volatile BYTE* v = p;
  for (size_t i = 0; i < n; ++i) v[i] = 0;
}

// The bytes are overwritten before clear(), which sets the size to zero but does not erase the
// memory.
void Wipe(std::vector<BYTE>& v) {
  WipeBytes(v.data(), v.size());
  v.clear();
}

}  // namespace

// There is no range check: eKey must be a real key, not UIKey::Count.
const UIConfigKey& UIConfigKeyOf(UIKey eKey) { return kTable[(int)eKey]; }

// The rows are static, so the caller must not free them; pnCount may be null.
const UIConfigKey* UIConfigTable(int* pnCount) {
  if (pnCount) *pnCount = (int)UIKey::Count;
  return kTable;
}

CString UIConfigFile() { return CKqFilePath::GetPath(4) + "UIConfig.ini"; }

int UIConfigInt(UIKey eKey, LPCSTR pszFile) {
  const UIConfigKey& k = UIConfigKeyOf(eKey);
  return (int)GetPrivateProfileInt(k.pszSection, k.pszKey, k.nDefault, FileOr(pszFile));
}

// Only Text rows are read from the file. For the other kinds cbBuffer is 0, so the row's default
// comes back, or an empty text where it has none.
CString UIConfigText(UIKey eKey, LPCSTR pszFile) {
  const UIConfigKey& k = UIConfigKeyOf(eKey);
  if (k.eRead != UIConfigRead::Text) return k.pszDefault ? CString(k.pszDefault) : CString();
  return ReadText(k.pszSection, k.pszKey, k.pszDefault, k.cbBuffer, FileOr(pszFile));
}

// TRUE means that the file held a non-empty value. Otherwise strValue takes the row's default, and
// where there is none, as in the About rows, it keeps what the caller put there.
BOOL UIConfigSet(UIKey eKey, CString& strValue, LPCSTR pszFile) {
  const UIConfigKey& k = UIConfigKeyOf(eKey);
  CString strRead;
  // ReadConfigString empties its output on a present but empty value; the caller's text
  // must survive that.
  if (CWriteReadStandardConfig::ReadConfigString(k.pszSection, k.pszKey, strRead, FileOr(pszFile))) {
    strValue = strRead;
    return TRUE;
  }
  if (k.pszDefault) strValue = k.pszDefault;
  return FALSE;
}

CString UIConfigMarketWrapperKey(WORD wMarketType) {
  CString strKey;
  // The low four bits are dropped, so sixteen neighbouring types share one key: 0x1234 and 0x1230
  // both give "1230". Small values are padded to four digits.
  strKey.Format("%04X", (unsigned)(wMarketType & 0xFFF0));
  return strKey;
}

CString UIConfigMarketWrapper(WORD wMarketType, LPCSTR pszFile) {
  return ReadText(kMarketWrapper, UIConfigMarketWrapperKey(wMarketType), "", kMarketWrapperBuffer,
                  FileOr(pszFile));
}

CString UIConfigAuthServer(LPCSTR pszFile) {
  CString strFile = FileOr(pszFile);
  // The lookup has two steps: this value names another key of the same section, and that key holds
  // the server.
  CString strName = UIConfigText(UIKey::AuthDefault, strFile);
  // A missing key already yields the table's default name; this one covers a key that is present
  // but empty.
  if (strName.IsEmpty()) strName = "默认认证服务器";
  return ReadText("Auth", strName, "", 260, strFile);
}

UIConfigLogin UIConfigReadLogin(LPCSTR pszFile) {
  CString strFile = FileOr(pszFile);
  UIConfigLogin login;
  login.bSaveUser = UIConfigInt(UIKey::LoginSaveUser, strFile) != 0;
  login.strUser = UIConfigText(UIKey::LoginLastUser, strFile);
  CString strStored = UIConfigText(UIKey::LoginLastPwd, strFile);
  std::vector<BYTE> bytes;
  // The first character picks the form: the mark means sealed bytes, anything else is tried as the
  // older percent form. Text that fits neither leaves the password empty, while the user name and
  // the flag are still returned.
  if (!strStored.IsEmpty() && strStored[0] == kProtectedMark) {
    if (FromProtectedText(strStored, &bytes)) {
      DATA_BLOB in{(DWORD)bytes.size(), bytes.data()};
      DATA_BLOB out{0, nullptr};
      // The flag makes the call fail instead of showing a prompt. Data sealed under another
      // Windows account normally cannot be opened, and the password then stays empty.
      if (CryptUnprotectData(&in, nullptr, nullptr, nullptr, nullptr, CRYPTPROTECT_UI_FORBIDDEN, &out)) {
        login.strPassword = CString((const char*)out.pbData, (int)out.cbData);
        // The system allocated this buffer, so it is cleared once copied and then released with
        // LocalFree.
        WipeBytes(out.pbData, out.cbData);
        LocalFree(out.pbData);
      }
    }
  } else if (FromPercent(strStored, &bytes)) {
    login.strPassword = CString((const char*)bytes.data(), (int)bytes.size());
  }
  // Every branch above arrives here, so the decoded bytes and the stored text are cleared whether
  // or not decoding worked.
  Wipe(bytes);
  Wipe(strStored);
  return login;
}

BOOL UIConfigWriteLogin(const UIConfigLogin& login, LPCSTR pszFile) {
  CString strFile = FileOr(pszFile);
  CString strUser, strStored;
  // With bSaveUser off both texts stay empty and overwrite any name and password saved earlier.
  // They are passed as empty strings, not NULL, which would delete the keys.
  if (login.bSaveUser) {
    strUser = login.strUser;
    if (!login.strPassword.IsEmpty()) {
      DATA_BLOB in{(DWORD)login.strPassword.GetLength(), (BYTE*)(LPCSTR)login.strPassword};
      DATA_BLOB out{0, nullptr};
      // Sealing comes before the first write, so a failure here leaves the file as it was.
      if (!CryptProtectData(&in, nullptr, nullptr, nullptr, nullptr, CRYPTPROTECT_UI_FORBIDDEN, &out))
        return FALSE;
      strStored = ToProtectedText(out.pbData, out.cbData);
      LocalFree(out.pbData);
    }
  }
  const UIConfigKey& save = UIConfigKeyOf(UIKey::LoginSaveUser);
  WritePrivateProfileString(save.pszSection, save.pszKey, login.bSaveUser ? "1" : "0", strFile);
  WritePrivateProfileString("Login", UIConfigKeyOf(UIKey::LoginLastUser).pszKey, strUser, strFile);
  BOOL bOk = WritePrivateProfileString("Login", UIConfigKeyOf(UIKey::LoginLastPwd).pszKey, strStored, strFile);
  return bOk;
}
