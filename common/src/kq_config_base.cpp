// Communication settings.
#include "KqConfigBase.h"

#include <windows.h>
#include <wincrypt.h>

#include <cstring>
#include <ctime>
#include <mutex>
#include <random>
#include <vector>
#include <unistd.h>

#include "KqFilePath.h"
#include "KqTools.h"
#include "WriteReadStandardConfig.h"

#include <afx/app.h>

// Keeps a client's communication settings in a private-profile file: server entries, proxies, the
// shared record of site-wide choices, and an older scheme of numbered keys per section. Whole
// records are stored as raw structs turned into letters, one per section, with the section name
// also serving as the key. Reads go from the profile text through the letter decoder into the
// struct, and then a password missing from the struct is filled from a sealed value beside it.
// Writes go the other way on a copy: the passwords are sealed and blanked first, and the record is
// written only if that succeeded. Numbered keys are built from the static prefix, which is empty
// until the first object is constructed.
DqtCommonalityInfo g_DqtCommonalityInfo{};
CString g_strProfile;
// Filled by LoadRasDll and shared by the whole process, whereas the module handle belongs to each
// object.
CRasDllAPI g_RasAPI{};
char CKqConfigBase::s_szPrefix[18] = {};

namespace {
const char kCommon[] = "站点公共信息";
const char kVersionKey[] = "当前版本号";
const char kProxyWord[] = "代理";

// One generator per process, seeded once: reseeding from the clock on every pick gives
// the same "random" choice within a second.
int RandomNumber() {
  static std::mutex mutex;
  static std::minstd_rand gen((unsigned)time(NULL) ^ ((unsigned)getpid() << 16));
  std::lock_guard<std::mutex> lock(mutex);
  // The mask keeps the result non-negative, which the callers need because they take it modulo a
  // count and use that as an index.
  return (int)(gen() & 0x7FFFFFFF);
}

// Cuts to size - 1 characters and always terminates: with size 4, "abcdef" becomes "abc". The size
// is the destination's and must be at least 1; the source must end, or be readable, within that
// many bytes. Bytes after the terminator keep their old content.
void CopyBounded(char* dst, size_t size, const char* src) {
  size_t n = strnlen(src, size);
  if (n >= size) n = size - 1;
  memcpy(dst, src, n);
  dst[n] = 0;
}

bool FileExists(const CString& file) { return GetFileAttributes(file) != INVALID_FILE_ATTRIBUTES; }

// Copy rule: server part from the entry, account from the shared record when it says so.
void CopyServerPart(DqtConnectParam& dst, const DqtConnectParam& src, const DqtCommonalityInfo* info) {
  CopyBounded(dst.m_szServerName, sizeof dst.m_szServerName, src.m_szServerName);
  CopyBounded(dst.m_szServerAddr, sizeof dst.m_szServerAddr, src.m_szServerAddr);
  dst.m_nPort = src.m_nPort;
  // Without a shared record, or with its common account switched off, the account stays that of
  // the entry. The fields of dst not named here are left alone.
  if (info && info->m_cCommonAccount) {
    CopyBounded(dst.m_szUserName, sizeof dst.m_szUserName, info->m_szCommonUser);
    CopyBounded(dst.m_szPassword, sizeof dst.m_szPassword, info->m_szCommonPwd);
    dst.m_cAccountFlag = info->m_cCommonAccountFlag;
  } else {
    CopyBounded(dst.m_szUserName, sizeof dst.m_szUserName, src.m_szUserName);
    CopyBounded(dst.m_szPassword, sizeof dst.m_szPassword, src.m_szPassword);
    dst.m_cAccountFlag = src.m_cAccountFlag;
  }
}

// Type 7 has a field of its own outside the array of six. Other types give an empty name, which
// GetDqtConnectParam refuses.
const char* CurName(const DqtCommonalityInfo& info, int type) {
  if (type >= 1 && type <= 6) return info.m_szCurServer[type - 1];
  if (type == 7) return info.m_szCurServer7;
  return "";
}

// Key("_Name", 2) gives "Socket/Http/Https_Name2"; a negative n leaves the number off, as for keys
// that a section has only once.
CString Key(const char* suffix, int n = -1) {
  CString key(CKqConfigBase::s_szPrefix);
  key += suffix;
  if (n >= 0) {
    CString num;
    num.Format("%d", n);
    key += num;
  }
  return key;
}
}  // namespace

CKqConfigBase::CKqConfigBase() {
  // The prefix has 17 characters, so with its terminator it exactly fills the 18-byte array; a
  // longer one would be cut.
  CopyBounded(s_szPrefix, sizeof s_szPrefix, "Socket/Http/Https");
}

CKqConfigBase::~CKqConfigBase() {}

UINT CKqConfigBase::ZetGetProfileInt(LPCSTR pszSection, LPCSTR pszKey, int nDefault) {
  return GetPrivateProfileInt(pszSection, pszKey, nDefault, GetProfileName());
}

int CKqConfigBase::ZetWriteProfileInt(LPCSTR pszSection, LPCSTR pszKey, int nValue) {
  CString text;
  text.Format("%d", nValue);
  return WritePrivateProfileString(pszSection, pszKey, text, GetProfileName()) ? 1 : 0;
}

CString CKqConfigBase::ZetGetProfileString(LPCSTR pszSection, LPCSTR pszKey, LPCSTR pszDefault) {
  // A value longer than 4095 characters comes back cut.
  char buf[4096] = {};
  GetPrivateProfileString(pszSection, pszKey, pszDefault ? pszDefault : "", buf, sizeof buf, GetProfileName());
  return buf;
}

// A null value deletes the key, which WriteServerInfo and WriteCurConnectUsrInfo rely on.
int CKqConfigBase::ZetWriteProfileString(LPCSTR pszSection, LPCSTR pszKey, LPCSTR pszValue) {
  return WritePrivateProfileString(pszSection, pszKey, pszValue, GetProfileName()) ? 1 : 0;
}

// On success the caller owns the array and must release it with delete[]. On failure both outputs
// are null and zero, provided that both pointers were given.
int CKqConfigBase::ZetGetProfileBinary(LPCSTR pszSection, LPCSTR pszKey, BYTE** ppData, UINT* pnBytes) {
  if (!ppData || !pnBytes) return 0;
  *ppData = NULL;
  *pnBytes = 0;
  char buf[4096] = {};
  DWORD n = GetPrivateProfileString(pszSection, pszKey, "", buf, sizeof buf, GetProfileName());
  // Two letters make one byte, so an odd last letter is dropped, and the 4095 characters read at
  // most give 2047 bytes.
  UINT bytes = n / 2;
  if (bytes == 0) return 0;
  BYTE* out = new BYTE[bytes];
  ConvertHexToString(buf, out, (int)bytes);
  *ppData = out;
  *pnBytes = bytes;
  return 1;
}

int CKqConfigBase::ZetWriteProfileBinary(LPCSTR pszSection, LPCSTR pszKey, const BYTE* pData, UINT nBytes) {
  std::vector<char> text((size_t)nBytes * 2 + 1, 0);
  for (UINT i = 0; i < nBytes; ++i) {
    // Low half first: 0x2F becomes "PC". For bytes from 0x80 up the letters differ from those of
    // ConvertStringToHex, but ConvertHexToString turns both spellings into the same byte.
    text[2 * i] = (char)('A' + (pData[i] & 15));
    text[2 * i + 1] = (char)('A' + (pData[i] >> 4));
  }
  return WritePrivateProfileString(pszSection, pszKey, text.data(), GetProfileName()) ? 1 : 0;
}

CString CKqConfigBase::GetProfileName() {
  // The default path is worked out on first use and then kept in the object, so later calls return
  // the same file.
  if (m_strProfileName.IsEmpty()) m_strProfileName = CKqFilePath::GetPath(4) + "Communication.ini";
  return m_strProfileName;
}

void CKqConfigBase::SetProfile(LPCSTR pszPath, LPCSTR) {
  if (!pszPath || !*pszPath) return;
  g_strProfile = pszPath;
  // The copy that this function made last is ours to free; any other belongs to the host.
  static char* s_pOwned = NULL;
  if (CWinApp* app = AfxGetApp()) {
    // The copy is made before the old one is freed, so the application's current profile name may
    // itself be passed in.
    char* copy = strdup(pszPath);
    if (app->m_pszProfileName == s_pOwned) free(s_pOwned);
    app->m_pszProfileName = copy;
    s_pOwned = copy;
  }
}

// ---- binary values ----

CString CKqConfigBase::ConvertStringToHex(const void* pData, int nLength) {
  // Bytes are taken as signed, and C++ division rounds toward zero, so a negative byte gives
  // characters below 'A': -1 becomes "@A" and -128 becomes "A9". The output therefore lies between
  // '2' and 'P'. Stored files hold this form, so switching to unsigned bytes would change the text
  // written for the same data.
  const signed char* p = (const signed char*)pData;
  std::vector<char> text((size_t)(nLength > 0 ? nLength : 0) * 2 + 1, 0);
  for (int i = 0; i < nLength; ++i) {
    int v = p[i];
    text[2 * i] = (char)('A' + v % 16);
    text[2 * i + 1] = (char)('A' + v / 16);
  }
  return CString(text.data());
}

// Returns the bytes written, at most nMax. The rest of the buffer is not touched, so a caller that
// needs zeros there must clear it first.
int CKqConfigBase::ConvertHexToString(LPCSTR pszText, void* pBuffer, int nMax) {
  if (!pszText || !pBuffer || nMax <= 0) return 0;
  BYTE* out = (BYTE*)pBuffer;
  int n = (int)strlen(pszText) / 2;
  if (n > nMax) n = nMax;
  for (int i = 0; i < n; ++i) {
    // Both letters carry an offset of 'A', together 65 + 16 * 65 = 1105; less 81 that is 1024, a
    // multiple of 256, so the remainder is the byte. "PC" gives 80 + 1072 - 81 = 1071, which is 47
    // or 0x2F, and "@A" gives 1023, which is 255. Adding 256 before the second remainder keeps the
    // result in range when odd characters make the sum negative.
    int lo = (unsigned char)pszText[2 * i], hi = (unsigned char)pszText[2 * i + 1];
    out[i] = (BYTE)(((lo + 16 * hi - 81) % 256 + 256) % 256);
  }
  return n;
}

int CKqConfigBase::ReadBinary(LPCSTR pszSection, LPCSTR pszKey, void* pBuffer, int nLength, LPCSTR pszFile) {
  // Cleared before the read, so a missing value gives an all-zero record and a shorter stored one
  // leaves the tail zero. It also means that the caller's old content is lost even when the read
  // fails.
  if (pBuffer && nLength > 0) memset(pBuffer, 0, (size_t)nLength);
  char buf[4096] = {};
  int n = (int)GetPrivateProfileString(pszSection, pszKey, "", buf, sizeof buf, pszFile);
  // With no buffer the call only tells whether a value is there. The result here and below counts
  // characters of the stored text, about twice the bytes, so test it for being positive and do not
  // use it as a record size.
  if (n <= 0 || !pBuffer || nLength <= 0) return n > 0 ? n : 0;
  ConvertHexToString(buf, pBuffer, nLength);
  return n;
}

// The struct's memory is the file format: moving, resizing or inserting a field changes how stored
// records are read. ReadBinary takes at most 4095 letters, so a record has to stay within 2047
// bytes to come back whole.
int CKqConfigBase::WriteBinary(LPCSTR pszSection, LPCSTR pszKey, const void* pData, int nLength, LPCSTR pszFile) {
  return WritePrivateProfileString(pszSection, pszKey, ConvertStringToHex(pData, nLength), pszFile) ? 1 : 0;
}

// ---- stored passwords ----

// Sealed passwords are the marker and the protected blob in the letters of the binary
// form; no value of the older reversible form begins with the marker, which has
// characters outside those letters.
namespace {
const char kSealMarker[] = "{dp1}";
// Keys of the sealed passwords beside the records of a section.
const char kSealedKey[] = "密码";
const char kSealedCommonKey[] = "公共密码";
const char kSealedProxyKey[] = "代理密码";
const char kSealedOldProxyKey[] = "旧代理密码";
}  // namespace

// The seal is bound to the Windows user who makes it, and the flag makes the call fail instead of
// showing a prompt. An empty result means failure, and callers must check for it before writing.
// Sealing the same password twice gives different text, so seals are compared by opening them.
CString CKqConfigBase::SealPassword(CString strPlain) {
  DATA_BLOB in{(DWORD)strPlain.GetLength(), (BYTE*)(LPCSTR)strPlain};
  DATA_BLOB out{};
  if (!CryptProtectData(&in, NULL, NULL, NULL, NULL, CRYPTPROTECT_UI_FORBIDDEN, &out)) return CString();
  CString sealed = CString(kSealMarker) + ConvertStringToHex(out.pbData, (int)out.cbData);
  LocalFree(out.pbData);
  return sealed;
}

int CKqConfigBase::IsSealedPassword(LPCSTR pszStored) {
  return pszStored && strncmp(pszStored, kSealMarker, sizeof kSealMarker - 1) == 0 ? 1 : 0;
}

// Three forms come in here: an empty value stays empty, a value without the marker goes through
// the older DecodeString, and a marked one is unprotected by the system.
CString CKqConfigBase::OpenPassword(CString strStored) {
  if (!IsSealedPassword(strStored)) return strStored.IsEmpty() ? CString() : DecodeString(strStored);
  LPCSTR letters = (LPCSTR)strStored + sizeof kSealMarker - 1;
  // The extra byte keeps the vector non-empty when nothing follows the marker, so the decoder gets
  // a valid buffer and a positive limit.
  std::vector<BYTE> blob(strlen(letters) / 2 + 1);
  int n = ConvertHexToString(letters, blob.data(), (int)blob.size());
  DATA_BLOB in{(DWORD)n, blob.data()};
  DATA_BLOB out{};
  // Another user's seal, or a damaged one, gives no password rather than a wrong one.
  if (!CryptUnprotectData(&in, NULL, NULL, NULL, NULL, CRYPTPROTECT_UI_FORBIDDEN, &out)) return CString();
  // The blob was sealed without a terminator, so the length must come from cbData; a zero byte
  // inside ends the password early.
  CString plain((const char*)out.pbData, (int)strnlen((const char*)out.pbData, out.cbData));
  memset(out.pbData, 0, out.cbData);
  LocalFree(out.pbData);
  return plain;
}

namespace {

// A record's password field goes into a sealed value of its own beside the record and
// is cleared in the copy that is written; an empty one removes that value. False when it
// cannot be sealed (nothing is written then).
bool SealField(LPCSTR pszSection, LPCSTR pszKey, char* pField, size_t nSize, LPCSTR pszFile) {
  // The password is taken out before the field is cleared. The field may fill its array without a
  // terminator, hence the bounded length.
  CString plain(pField, (int)strnlen(pField, nSize));
  // The whole field is cleared, not just its first byte, because the raw struct is written next
  // and leftover characters would go into the file with it.
  memset(pField, 0, nSize);
  char buf[1024] = {};
  GetPrivateProfileString(pszSection, pszKey, "", buf, sizeof buf, pszFile);
  if (plain.IsEmpty()) {
    // Another user's seal read as no password here: a save of this user's (the default
    // server, say) must not take it from the user whose it is.
    if (CKqConfigBase::IsSealedPassword(buf) && CKqConfigBase::OpenPassword(buf).IsEmpty()) return true;
    WritePrivateProfileString(pszSection, pszKey, NULL, pszFile);
    return true;
  }
  // A seal of the same password stays as it is: saving unchanged settings leaves the
  // file unchanged.
  if (CKqConfigBase::IsSealedPassword(buf) && CKqConfigBase::OpenPassword(buf) == plain) return true;
  // An existing seal that cannot be opened also gets here, because it reads as empty and so
  // differs from the non-empty password: entering a new password replaces another user's seal.
  CString sealed = CKqConfigBase::SealPassword(plain);
  return !sealed.IsEmpty() && WritePrivateProfileString(pszSection, pszKey, sealed, pszFile);
}

// A field that the record itself carries is of the older form and counts as it is (an
// older writer may have stored it after the sealed value); an empty one takes the sealed
// value.
void OpenField(LPCSTR pszSection, LPCSTR pszKey, char* pField, size_t nSize, LPCSTR pszFile) {
  if (pField[0]) return;
  char buf[1024] = {};
  GetPrivateProfileString(pszSection, pszKey, "", buf, sizeof buf, pszFile);
  // Only a marked value is accepted under this key; text in the older form is expected in the
  // record itself.
  if (!CKqConfigBase::IsSealedPassword(buf)) return;
  // A seal that cannot be opened gives an empty text here, so the field simply stays empty.
  // IsSharedPasswordLost tells that case from having no password for the shared account.
  CopyBounded(pField, nSize, CKqConfigBase::OpenPassword(buf));
}

bool SealCommon(DqtCommonalityInfo& info, LPCSTR pszFile) {
  // Blanks all three passwords on success, so pass a copy of the record. The first failure stops
  // the chain, and values sealed before it are already in the file.
  return SealField(kCommon, kSealedCommonKey, info.m_szCommonPwd, sizeof info.m_szCommonPwd, pszFile) &&
         SealField(kCommon, kSealedProxyKey, info.m_proxy.m_szPwd, sizeof info.m_proxy.m_szPwd, pszFile) &&
         SealField(kCommon, kSealedOldProxyKey, info.m_oldProxy.m_szPwd, sizeof info.m_oldProxy.m_szPwd, pszFile);
}

void OpenCommon(DqtCommonalityInfo& info, LPCSTR pszFile) {
  OpenField(kCommon, kSealedCommonKey, info.m_szCommonPwd, sizeof info.m_szCommonPwd, pszFile);
  OpenField(kCommon, kSealedProxyKey, info.m_proxy.m_szPwd, sizeof info.m_proxy.m_szPwd, pszFile);
  OpenField(kCommon, kSealedOldProxyKey, info.m_oldProxy.m_szPwd, sizeof info.m_oldProxy.m_szPwd, pszFile);
}

// The shared record as stored, its passwords opened.
int ReadCommon(DqtCommonalityInfo& info, LPCSTR pszFile) {
  int n = CKqConfigBase::ReadBinary(kCommon, kCommon, &info, sizeof info, pszFile);
  if (n > 0) OpenCommon(info, pszFile);
  return n;
}

}  // namespace

// Gives 1 to 255, never zero.
char CKqConfigBase::GenRandomChar() { return (char)(RandomNumber() % 255 + 1); }

// Puts one random byte in front and XORs each byte with the one before it, so the same text
// encodes differently from call to call. Going from the end backwards means that each step still
// sees the unchanged previous byte: 05 41 42 becomes 05 44 03.
CString CKqConfigBase::EncodeStringEx(CString strText) {
  std::vector<unsigned char> buf;
  buf.push_back((unsigned char)GenRandomChar());
  for (int i = 0; i < strText.GetLength(); ++i) buf.push_back((unsigned char)strText[i]);
  for (size_t i = buf.size() - 1; i >= 1; --i) buf[i] ^= buf[i - 1];
  return ConvertStringToHex(buf.data(), (int)buf.size());
}

CString CKqConfigBase::DecodeStringEx(CString strText) {
  int n = strText.GetLength() / 2;
  // One byte is only the random lead, which is what an empty text encodes to.
  if (n < 2) return CString();
  std::vector<unsigned char> buf((size_t)n);
  ConvertHexToString(strText, buf.data(), n);
  // Runs forwards, since each step needs the previous byte already decoded: 05 44 03 gives 44 ^ 05
  // = 41, then 03 ^ 41 = 42.
  for (int i = 1; i < n; ++i) buf[i] ^= buf[i - 1];
  // A zero inside would end the text early; it cannot come from a text that was encoded.
  return CString((const char*)buf.data() + 1, n - 1);
}

// The second pass encodes the letters of the first, so a text of n characters takes 4n + 6: six
// characters become 14 letters, then 30. DecodeString has to undo exactly two passes.
CString CKqConfigBase::EncodeString(CString strText) { return EncodeStringEx(EncodeStringEx(strText)); }
CString CKqConfigBase::DecodeString(CString strText) { return DecodeStringEx(DecodeStringEx(strText)); }

// ---- names ----

CString CKqConfigBase::GetSectionWord(char cType) {
  static const char* const kWords[] = {"行情", "期货", "资讯", "外汇", "港股", "外盘", "交易"};
  // The order of the words fixes the type numbers 1 to 7. Other types give an empty word, which
  // IsSection finds in front of every text, so check the type before using the word as a filter.
  return (cType >= 1 && cType <= 7) ? CString(kWords[cType - 1]) : CString();
}

CString CKqConfigBase::GetSectionName(char cType, CString strName) {
  return GetSectionWord(cType) + "-" + strName;
}

CString CKqConfigBase::GetSectionName(CString strWord, CString strName) { return strWord + "-" + strName; }

// Cuts at the first dash only, so a name with dashes of its own survives: "行情-A-B" gives "A-B". An
// entry without a dash is returned whole.
CString CKqConfigBase::GetSectionSrcName(CString strEntry) {
  int pos = strEntry.Find('-');
  return pos < 0 ? strEntry : strEntry.Mid(pos + 1);
}

// Tests only for a prefix, case-sensitively; no dash has to follow the word.
int CKqConfigBase::IsSection(CString strWord, CString strText) {
  return strText.GetLength() >= strWord.GetLength() && strncmp(strText, strWord, strWord.GetLength()) == 0 ? 1 : 0;
}

// ---- shared record and server entries ----

int CKqConfigBase::GetCommonalityInfo(DqtCommonalityInfo& info, LPCSTR pszFile) {
  CString file = File(pszFile);
  // A missing profile is a failure like an unreadable one; the record stays as it was.
  if (!FileExists(file)) return 0;
  // Read into a local record first, because ReadBinary clears its target even when it finds
  // nothing.
  DqtCommonalityInfo read;
  int n = ReadCommon(read, file);
  if (n <= 0) return 0;
  info = read;
  // A record from before the move gets its proxy from the old fields. This happens in memory only;
  // the flag is stored with the copied values when the caller writes the record, and later reads
  // then leave the new proxy alone.
  if (info.m_nProxyMoved == 0) {
    info.m_nProxyMoved = 1;
    CopyBounded(info.m_proxy.m_szUser, sizeof info.m_proxy.m_szUser, info.m_oldProxy.m_szUser);
    CopyBounded(info.m_proxy.m_szPwd, sizeof info.m_proxy.m_szPwd, info.m_oldProxy.m_szPwd);
    // The old address may fill its array with no terminator; the extra zero byte ends it before
    // the bounded copy into a field of another size.
    char addr[sizeof info.m_oldProxy.m_szAddr + 1] = {};
    memcpy(addr, info.m_oldProxy.m_szAddr, sizeof info.m_oldProxy.m_szAddr);
    CopyBounded(info.m_proxy.m_szAddr, sizeof info.m_proxy.m_szAddr, addr);
    info.m_proxy.m_nPort = info.m_oldProxy.m_nPort;
    info.m_proxy.m_nType = info.m_oldProxy.m_nType;
  }
  BYTE sum = 0;
  for (BYTE b : info.m_cMainServer) sum = (BYTE)(sum + b);
  // When the entries add up to zero the first one is set, so callers do not get a record with
  // every entry zero.
  if (sum == 0) info.m_cMainServer[0] = 1;
  // The result is ignored on purpose of the read: a machine without the dial-up library still gets
  // its settings.
  if (!m_hRasDll) LoadRasDll();
  return n;
}

// Reports 1 only for a seal that exists but does not open, such as one made by another Windows
// user. No stored value, or one without the marker, gives 0.
int CKqConfigBase::IsSharedPasswordLost(LPCSTR pszFile) {
  char stored[1024] = {};
  GetPrivateProfileString(kCommon, kSealedCommonKey, "", stored, sizeof stored, File(pszFile));
  return IsSealedPassword(stored) && OpenPassword(stored).IsEmpty() ? 1 : 0;
}

int CKqConfigBase::WriteCommonalityInfo(DqtCommonalityInfo& info, LPCSTR pszFile) {
  CString file = File(pszFile);
  // Sealing blanks the passwords, so it works on a copy and the caller's record keeps them. The
  // record is written last, so a failed seal leaves the stored record as it was.
  DqtCommonalityInfo stored = info;
  if (!SealCommon(stored, file)) return 0;
  return WriteBinary(kCommon, kCommon, &stored, sizeof stored, file);
}

int CKqConfigBase::GetDqtConnectParam(LPCSTR pszName, DqtConnectParam& param, char cType, LPCSTR pszFile) {
  if (!pszName || !*pszName) return 0;
  CString name(pszName);
  // The shared record and the proxies are sections of the same file, and their bytes must not be
  // read as a server entry.
  if (name.CompareNoCase(kCommon) == 0 || IsSection(kProxyWord, name)) return 0;
  if (ReadBinary(pszName, pszName, &param, sizeof param, File(pszFile)) <= 0) return 0;
  OpenField(pszName, kSealedKey, param.m_szPassword, sizeof param.m_szPassword, File(pszFile));
  // Type 20 accepts an entry of any type.
  if (cType == 20) return 1;
  // Without this check an unknown type would give an empty word, which matches every entry.
  if (cType < 1 || cType > 7) return 0;
  char stored[sizeof param.m_szServerName + 1] = {};
  memcpy(stored, param.m_szServerName, sizeof param.m_szServerName);
  // The type is judged by the server name inside the record, not by the section name. The param is
  // already filled by now, so a return of 0 does not mean that it is unchanged.
  return IsSection(GetSectionWord(cType), stored);
}

int CKqConfigBase::WriteDqtConnectParam(LPCSTR pszName, DqtConnectParam& param, LPCSTR pszFile) {
  CString file = File(pszFile);
  DqtConnectParam stored = param;
  if (!SealField(pszName, kSealedKey, stored.m_szPassword, sizeof stored.m_szPassword, file)) return 0;
  return WriteBinary(pszName, pszName, &stored, sizeof stored, file);
}

// Each section is read in full to learn whether it is a server of the wanted type; the list holds
// section names, ready to be passed to GetDqtConnectParam.
int CKqConfigBase::GetServerList(CStringArray& ayList, char cType, LPCSTR pszFile) {
  ayList.RemoveAll();
  CStringArray names;
  CWriteReadStandardConfig::ReadConfigSectionEntry(NULL, names, File(pszFile));
  for (INT_PTR i = 0; i < names.GetSize(); ++i) {
    DqtConnectParam param;
    if (GetDqtConnectParam(names[i], param, cType, File(pszFile))) ayList.Add(names[i]);
  }
  return (int)ayList.GetSize();
}

int CKqConfigBase::GetDefaultSrv(DqtConnectParam& param, char cType, DqtCommonalityInfo* pInfo, LPCSTR pszFile) {
  CString file = File(pszFile);
  // With no settings file, the address and port that the caller put into param beforehand serve as
  // the default.
  if (!FileExists(file)) return param.m_szServerAddr[0] && param.m_nPort ? 1 : 0;
  // Zeroed because a failed read leaves the record untouched: the current name is then empty and
  // the lookup below returns 0. A record passed by the caller is refreshed, or used as it stands
  // if the read fails.
  DqtCommonalityInfo own{};
  DqtCommonalityInfo& info = pInfo ? *pInfo : own;
  GetCommonalityInfo(info, file);
  char name[129] = {};
  CopyBounded(name, 129, CurName(info, cType));
  // A separate entry keeps param intact on failure and lets CopyServerPart put in the shared
  // account where that is switched on.
  DqtConnectParam entry;
  if (!GetDqtConnectParam(name, entry, cType, file)) return 0;
  CopyServerPart(param, entry, &info);
  return 1;
}

int CKqConfigBase::GetRandServer(DqtConnectParam& param, char cType, LPCSTR pszFile) {
  CStringArray list;
  int count = GetServerList(list, cType, pszFile);
  // Also guards the remainder below against a count of zero. The entry's own account is returned,
  // as the shared one is not applied here.
  if (count <= 0) return 0;
  return GetDqtConnectParam(list[RandomNumber() % count], param, cType, pszFile) ? 1 : 0;
}

int CKqConfigBase::GetNextServer(CString strCurrent, DqtConnectParam& param, char cType, LPCSTR pszFile) {
  CStringArray list;
  int count = GetServerList(list, cType, pszFile);
  for (int i = 0; i < count; ++i) {
    if (list[i].CompareNoCase(strCurrent) != 0) continue;
    DqtConnectParam next;
    // Wraps around: with three servers, index 2 is followed by (2 + 1) % 3 = 0. A single server is
    // its own successor, and a current name not in the list gives 0 with param unchanged.
    if (!GetDqtConnectParam(list[(i + 1) % count], next, cType, pszFile)) return 0;
    param = next;
    return 1;
  }
  return 0;
}

int CKqConfigBase::WriteDefaultSrv(CString strName, char cType, LPCSTR pszFile) {
  CString file = File(pszFile);
  DqtCommonalityInfo info{};
  // ReadCommon is used rather than GetCommonalityInfo, so the proxy move and the main server
  // default made there are not written as a side effect.
  if (ReadCommon(info, file) <= 0) return 0;
  if (cType >= 1 && cType <= 6) {
    char* field = info.m_szCurServer[cType - 1];
    memset(field, 0, 128);
    CopyBounded(field, 128, strName);
  }
  return WriteCommonalityInfo(info, file);
}

int CKqConfigBase::GetCommProxyInfo(LPCSTR pszName, ProxyInfoEx& proxy, LPCSTR pszFile) {
  // The name prefix is the only thing that marks a section as a proxy, so one saved under another
  // name is not found again.
  if (!pszName || !IsSection(kProxyWord, pszName)) return 0;
  if (ReadBinary(pszName, pszName, &proxy, sizeof proxy, File(pszFile)) <= 0) return 0;
  OpenField(pszName, kSealedKey, proxy.m_szPwd, sizeof proxy.m_szPwd, File(pszFile));
  return 1;
}

namespace {
// A proxy's address, user and password go into request lines and headers: a control
// character (a line break) in one would add lines of its own.
bool PlainField(const char* field, size_t size) {
  // The cast matters: bytes of Chinese text are negative as plain char and would otherwise count
  // as control characters.
  for (size_t i = 0; i < size && field[i]; ++i)
    if ((unsigned char)field[i] < 0x20 || field[i] == 0x7F) return false;
  return true;
}
}  // namespace

int CKqConfigBase::WriteCommProxyInfo(LPCSTR pszName, ProxyInfoEx& proxy, LPCSTR pszFile) {
  // Checked before anything is sealed or written, so a refused proxy leaves the file as it was.
  if (!PlainField(proxy.m_szAddr, sizeof proxy.m_szAddr) || !PlainField(proxy.m_szUser, sizeof proxy.m_szUser) ||
      !PlainField(proxy.m_szPwd, sizeof proxy.m_szPwd))
    return 0;
  CString file = File(pszFile);
  ProxyInfoEx stored = proxy;
  if (!SealField(pszName, kSealedKey, stored.m_szPwd, sizeof stored.m_szPwd, file)) return 0;
  return WriteBinary(pszName, pszName, &stored, sizeof stored, file);
}

int CKqConfigBase::GetProxyList(CStringArray& ayList, LPCSTR pszFile) {
  ayList.RemoveAll();
  CStringArray names;
  CWriteReadStandardConfig::ReadConfigSectionEntry(NULL, names, File(pszFile));
  for (INT_PTR i = 0; i < names.GetSize(); ++i) {
    ProxyInfoEx proxy;
    if (GetCommProxyInfo(names[i], proxy, pszFile)) ayList.Add(names[i]);
  }
  return (int)ayList.GetSize();
}

// ---- older per-section scheme ----

CString CKqConfigBase::CurSection(LPCSTR pszSection) {
  // The value is the name of another section, the one that holds the current server, and not an
  // address.
  CString cur = ZetGetProfileString(pszSection, Key("_Cur_Server"), "");
  return cur.Left(127);
}

int CKqConfigBase::GetCurServerInfo(LPCSTR pszSection, ServerInfo* pInfo, int nIndex) {
  if (!pInfo) return -1;
  CString section(pszSection);
  // A negative index means the current server: the section named by _Cur_Server is read with index
  // 0. If that is "A", the address comes from "Socket/Http/Https_Address0" in section A and the
  // result is 0. An index from 0 up reads pszSection itself.
  if (nIndex < 0) {
    section = CurSection(pszSection);
    nIndex = 0;
  }
  pInfo->m_strName = ZetGetProfileString(section, Key("_Name", nIndex), "");
  pInfo->m_strAddress = ZetGetProfileString(section, Key("_Address", nIndex), "");
  // An entry counts as present only with an address. The name and address in pInfo have been
  // overwritten by then.
  if (pInfo->m_strAddress.IsEmpty()) return -1;
  pInfo->m_nPort = (int)ZetGetProfileInt(section, Key("_Port", nIndex), 8001);
  pInfo->m_strHttpVirtualPath = ZetGetProfileString(section, Key("_HttpVirtualPath", nIndex), "");
  return nIndex;
}

int CKqConfigBase::WriteServerInfo(LPCSTR pszSection, const ServerInfo* pInfo, int nIndex) {
  if (pInfo) {
    ZetWriteProfileString(pszSection, Key("_Name", nIndex), pInfo->m_strName);
    ZetWriteProfileString(pszSection, Key("_Address", nIndex), pInfo->m_strAddress);
    return ZetWriteProfileInt(pszSection, Key("_Port", nIndex), pInfo->m_nPort);
  }
  for (const char* k : {"_Name", "_Address", "_Port", "_UserID", "_SavePwd", "_Pwd", "_ZiXunSrv"})
    ZetWriteProfileString(pszSection, Key(k, nIndex), NULL);
  // A null key removes the whole section, so deleting one server takes every index in that section
  // with it.
  return WritePrivateProfileString(pszSection, NULL, NULL, GetProfileName()) ? 1 : 0;
}

int CKqConfigBase::GetCurUserInfo(LPCSTR pszSection, UserInfo* pInfo, int nIndex) {
  if (!pInfo) return 0;
  CString section(pszSection);
  if (nIndex == -1) {
    section = CurSection(pszSection);
    nIndex = 0;
  }
  pInfo->m_strUser = ZetGetProfileString(section, Key("_UserID", nIndex), "");
  // No stored user is still a success; the save flag and password in pInfo then keep what the
  // caller had there.
  if (pInfo->m_strUser.IsEmpty()) return 1;
  pInfo->m_nSavePwd = (int)ZetGetProfileInt(section, Key("_SavePwd", nIndex), 0);
  pInfo->m_strPwd.Empty();
  if (pInfo->m_nSavePwd) {
    pInfo->m_strPwd = OpenPassword(ZetGetProfileString(section, Key("_Pwd", nIndex), ""));
  }
  return 1;
}

int CKqConfigBase::WriteCurUserInfo(LPCSTR pszSection, const UserInfo* pInfo, int nIndex) {
  if (!pInfo) return 0;
  ZetWriteProfileString(pszSection, Key("_UserID", nIndex), pInfo->m_strUser);
  if (pInfo->m_strUser.IsEmpty()) return 1;
  ZetWriteProfileInt(pszSection, Key("_SavePwd", nIndex), pInfo->m_nSavePwd);
  // Three cases: with saving on, a new password is sealed and stored, while an empty one leaves
  // the stored value alone; with saving off, the stored value is emptied. If sealing fails, the
  // user and the flag have already been written.
  if (pInfo->m_nSavePwd && !pInfo->m_strPwd.IsEmpty()) {
    CString sealed = SealPassword(pInfo->m_strPwd);
    if (sealed.IsEmpty()) return 0;
    ZetWriteProfileString(pszSection, Key("_Pwd", nIndex), sealed);
  } else if (!pInfo->m_nSavePwd)
    ZetWriteProfileString(pszSection, Key("_Pwd", nIndex), "");
  return 1;
}

int CKqConfigBase::GetCurProxyInfo(LPCSTR pszSection, ProxyInfo* pInfo) {
  if (!pInfo) return 0;
  // When the system's Internet settings are in use they replace the profile's proxy entirely.
  if (CKqTools::IsUseIENetSetting()) return CKqTools::GetIEDefaultProxy(*pInfo, 0xFFFF);
  int use = (int)ZetGetProfileInt(pszSection, Key("_UseProxy"), 0);
  pInfo->m_strAddr = ZetGetProfileString(pszSection, Key("_ProxyAddr"), "");
  pInfo->m_nPort = (int)ZetGetProfileInt(pszSection, Key("_ProxyPort"), 1080);
  pInfo->m_strUser = ZetGetProfileString(pszSection, Key("_ProxyUser"), "");
  pInfo->m_nType = (int)ZetGetProfileInt(pszSection, Key("_ProxyType"), 0);
  if (!pInfo->m_strUser.IsEmpty()) {
    pInfo->m_strPwd = OpenPassword(ZetGetProfileString(pszSection, Key("_ProxyPwd"), ""));
  }
  // The result is the switch, while the other fields are filled even when it is 0, so callers must
  // look at it before using the proxy.
  return use;
}

int CKqConfigBase::WriteCurProxyInfo(LPCSTR pszSection, const ProxyInfo* pInfo) {
  // Switching the proxy off changes only the flag; the address and account stay stored for the
  // next time.
  if (!pInfo) return ZetWriteProfileInt(pszSection, Key("_UseProxy"), 0);
  ZetWriteProfileInt(pszSection, Key("_UseProxy"), 1);
  ZetWriteProfileString(pszSection, Key("_ProxyAddr"), pInfo->m_strAddr);
  ZetWriteProfileInt(pszSection, Key("_ProxyPort"), pInfo->m_nPort);
  ZetWriteProfileString(pszSection, Key("_ProxyUser"), pInfo->m_strUser);
  ZetWriteProfileInt(pszSection, Key("_ProxyType"), pInfo->m_nType);
  // An empty password does not erase the stored one.
  if (!pInfo->m_strUser.IsEmpty() && !pInfo->m_strPwd.IsEmpty()) {
    CString sealed = SealPassword(pInfo->m_strPwd);
    if (sealed.IsEmpty()) return 0;
    ZetWriteProfileString(pszSection, Key("_ProxyPwd"), sealed);
  }
  return 1;
}

int CKqConfigBase::GetCurConnectUsrInfo(LPCSTR pszSection, ZetConnectUsrInfo* pInfo, int nIndex) {
  if (!pInfo) return -1;
  memset(pInfo, 0, sizeof *pInfo);
  CString section(pszSection);
  if (nIndex < 0) {
    section = CurSection(pszSection);
    nIndex = 0;
  }
  CString text = ZetGetProfileString(section, Key("_ZiXunSrv", nIndex), "");
  if (text.IsEmpty()) return -1;
  // Takes no more than the struct holds; a shorter stored value leaves zeros from the memset
  // above.
  ConvertHexToString(text, pInfo, sizeof *pInfo);
  return nIndex;
}

int CKqConfigBase::WriteCurConnectUsrInfo(LPCSTR pszSection, const ZetConnectUsrInfo* pInfo, int nIndex) {
  if (!pInfo) return ZetWriteProfileString(pszSection, Key("_ZiXunSrv", nIndex), NULL);
  return ZetWriteProfileString(pszSection, Key("_ZiXunSrv", nIndex), ConvertStringToHex(pInfo, sizeof *pInfo));
}

int CKqConfigBase::GetTotalServer(LPCSTR pszSection) { return (int)ZetGetProfileInt(pszSection, Key("_ServerNum"), 0); }

int CKqConfigBase::WriteTotalServer(LPCSTR pszSection, int nCount) {
  return ZetWriteProfileInt(pszSection, Key("_ServerNum"), nCount);
}

int CKqConfigBase::WriteCurrentServer(LPCSTR pszSection, LPCSTR pszName) {
  return ZetWriteProfileString(pszSection, Key("_Cur_Server"), pszName);
}

// Writes the same key as the overload for names, so CurSection reads the number back as a section
// name: 2 means section "2".
int CKqConfigBase::WriteCurrentServer(LPCSTR pszSection, int nIndex) {
  return ZetWriteProfileInt(pszSection, Key("_Cur_Server"), nIndex);
}

int CKqConfigBase::GetCurDialEntry(LPCSTR pszSection, CString& strEntry) {
  strEntry.Empty();
  if (CKqTools::IsUseIENetSetting()) {
    int noNet = 0;
    int result = CKqTools::UseAutoDial(noNet, strEntry);
    // Loaded here as well, so that g_RasAPI can be used for dialling whichever source the entry
    // came from.
    if (result) LoadRasDll();
    return result;
  }
  // The library comes first: without it dialling is reported as off, whatever the profile says.
  if (!LoadRasDll()) return 0;
  int use = (int)ZetGetProfileInt(pszSection, "UseDial", 0);
  if (!use) return 0;
  strEntry = ZetGetProfileString(pszSection, "DialEntry", "");
  return use;
}

int CKqConfigBase::WriteCurDialEntry(LPCSTR pszSection, LPCSTR pszEntry) {
  if (pszEntry && *pszEntry) {
    ZetWriteProfileInt(pszSection, "UseDial", 1);
    return ZetWriteProfileString(pszSection, "DialEntry", pszEntry);
  }
  // Keeps the last entry name and only clears the switch.
  return ZetWriteProfileInt(pszSection, "UseDial", 0);
}

int CKqConfigBase::GetCurVersion() {
  int v = (int)ZetGetProfileInt(kCommon, kVersionKey, 1);
  // A missing key reads as 1, and writing it back makes sure that the file has it from then on.
  if (v == 1) ZetWriteProfileInt(kCommon, kVersionKey, 1);
  return v;
}

int CKqConfigBase::WriteCurVersion(int nVersion) { return ZetWriteProfileInt(kCommon, kVersionKey, nVersion); }

// All or nothing: if one function is missing, the table is cleared and the module released. The
// order of kNames fixes the slots in m_pfn, so users of the table depend on it.
int CKqConfigBase::LoadRasDll() {
  HMODULE module = LoadLibrary("RasAPI32.DLL");
  if (!module) return 0;
  memset(&g_RasAPI, 0, sizeof g_RasAPI);
  static const char* const kNames[8] = {"RasEnumEntriesA", "RasGetEntryDialParamsA", "RasSetEntryDialParamsA",
                                        "RasDialA",        "RasHangUpA",             "RasGetErrorStringA",
                                        "RasEnumConnectionsA", "RasGetConnectStatusA"};
  for (int i = 0; i < 8; ++i) {
    g_RasAPI.m_pfn[i] = GetProcAddress(module, kNames[i]);
    if (!g_RasAPI.m_pfn[i]) {
      FreeLibrary(module);
      memset(&g_RasAPI, 0, sizeof g_RasAPI);
      return 0;
    }
  }
  // The new reference is taken before the old one is released, so the library stays mapped during
  // a repeated call and the object ends up with a single reference.
  if (m_hRasDll) FreeLibrary(m_hRasDll);
  m_hRasDll = module;
  return 1;
}

void CKqConfigBase::UnloadRasDll() {
  if (m_hRasDll) FreeLibrary(m_hRasDll);
  m_hRasDll = NULL;
}

int CKqConfigBase::GetCurServerInfoEx(LPCSTR pszSection, ServerInfo* pInfo, int nIndex) {
  if (!CKqTools::GetUseFZJH()) return GetCurServerInfo(pszSection, pInfo, nIndex);
  if (!pInfo) return -1;
  CStringArray sections;
  CWriteReadStandardConfig::ReadConfigSectionEntry(NULL, sections, GetProfileName());
  // With fewer than two sections there is nothing to balance over.
  if (sections.GetSize() < 2) return GetCurServerInfo(pszSection, pInfo, nIndex);
  // Gives 1 to size - 1, so the first section is never picked: with four sections, a tick count of
  // 1000 gives 1000 % 3 + 1 = 2.
  INT_PTR pos = (INT_PTR)(GetTickCount() % (DWORD)(sections.GetSize() - 1)) + 1;
  CString section = sections[pos];
  int n = nIndex > 0 ? nIndex : 0;
  pInfo->m_strName = ZetGetProfileString(section, Key("_Name", n), "");
  pInfo->m_strAddress = ZetGetProfileString(section, Key("_Address", n), "");
  if (pInfo->m_strAddress.IsEmpty()) return -1;
  pInfo->m_nPort = (int)ZetGetProfileInt(section, Key("_Port", n), 8001);
  pInfo->m_strHttpVirtualPath = ZetGetProfileString(section, Key("_HttpVirtualPath", n), "");
  // Remembers the pick only once an address was found, so later calls that follow _Cur_Server,
  // such as GetCurUserInfo with index -1, read from the same section.
  WriteCurrentServer(pszSection, section);
  return nIndex;
}
