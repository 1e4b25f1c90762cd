// Key bindings of the page functions, their file and the key settings list.
#include "KeyManager.h"

#include <afxcmn.h>
#include <evalcore/expression.h>

#include <cstdio>
#include <vector>

// Binds page functions to typed shortcuts and to key combinations, and turns a key press into a
// call of the bound handler. The settings list is filled from m_funList, and SaveListCtrl copies
// its rows into the two maps. OnKeyDownEx then looks the pressed combination up in m_mapSysKey.
// SaveLoad keeps the list and both maps in one file. The three containers are static, so every
// manager works on the same bindings, and they hold raw pointers that Free deletes.
CMapStringToPtr CKeyManager::m_mapKey;
// Keyed by the virtual key in the high word and the modifier flags in the low bits, as
// GetVirtualKey builds it.
CMap<long, long, KeyFunction*, KeyFunction*> CKeyManager::m_mapSysKey;
// Owns its entries. Rows of the settings list point straight at them.
CArray<KeyPageInfo*, KeyPageInfo*> CKeyManager::m_funList;

namespace {
// The key bindings hash into 17 buckets, as the tables they are read from expect.
const bool g_sysKeyBuckets = [] {
  // The bucket count has to be set while the map is empty. The map is defined above in this same
  // file, so it is already constructed when this runs.
  CKeyManager::m_mapSysKey.InitHashTable(17);
  return true;
}();

// The high bit of the key state marks a key held down, which makes the signed result negative.
bool Down(int vk) { return ::GetKeyState(vk) < 0; }

// The position is the function id that AddFunToListCtrl assigns, 0 to 8, so inserting or
// reordering names would bind them to other functions.
const char* const kDefaultNames[] = {"成交明细", "分价表", "上证领先", "深证领先", "日线/分时走势切换",
                                     "自选板块", "日线周期-操作", "日线周期+操作", "个股资料"};
}  // namespace

// Flags come first, then the key, each as 16 bits. Both branches must keep that order and width or
// existing files no longer load.
void KeyInfo::Serialize(CArchive& ar) {
  if (ar.IsStoring()) ar << (WORD)m_nFlags << (WORD)m_nKey;
  else {
    WORD f = 0, k = 0;
    ar >> f >> k;
    m_nFlags = f;
    m_nKey = k;
  }
}

// Each flagged modifier must be down, but extra ones are not refused: a plain F5 binding also
// matches while Ctrl is held. The map lookup in OnKeyDownEx is exact instead.
int KeyInfo::IsKey(UINT vk) const {
  if (vk != m_nKey) return 0;
  if ((m_nFlags & KEY_SHIFT) && !Down(VK_SHIFT)) return 0;
  if ((m_nFlags & KEY_CTRL) && !Down(VK_CONTROL)) return 0;
  if ((m_nFlags & KEY_ALT) && !Down(VK_MENU)) return 0;
  return 1;
}

int KeyInfo::IsKey(const MSG* msg) const { return msg == nullptr ? 0 : IsKey((UINT)msg->wParam); }

// VK_F5 is 0x74 and VK_F1 is 0x70, so the number is 4 + 1 and the text "F5". Codes outside F1 to
// F12 give an empty string.
CString KeyInfo::GetCurKey(UINT vk) {
  CString s;
  if (vk >= VK_F1 && vk <= VK_F12) s.Format("F%u", vk - VK_F1 + 1);
  return s;
}

// Function key names are tried first, so "F5" gives VK_F5 and not the letter F. Other text gives
// the code of its first character, as "A" gives 0x41, and empty text gives 0.
UINT KeyInfo::GetCurKey(CString text) {
  for (UINT vk = VK_F1; vk <= VK_F12; ++vk)
    if (text.CompareNoCase(GetCurKey(vk)) == 0) return vk;
  return text.IsEmpty() ? 0 : (UINT)(unsigned char)text[0];
}

// Digits and letters are their own character, function keys their name; other codes have
// no text (the numeric keypad's codes would read as letters).
CString KeyInfo::GetStringByKey(UINT vk) {
  CString s;
  if ((vk >= 0x30 && vk <= 0x39) || (vk >= 0x41 && vk <= 0x5A)) s.Format("%c", (int)vk);
  else if (vk >= VK_F1 && vk <= VK_F12) s = GetCurKey(vk);
  return s;
}

// Ctrl and Alt with the key K give "Ctrl+Alt+K", the form that StrToKey reads.
CString KeyInfo::GetStringByKeys() const {
  CString s;
  if (m_nFlags & KEY_CTRL) s += "Ctrl+";
  if (m_nFlags & KEY_SHIFT) s += "Shift+";
  if (m_nFlags & KEY_ALT) s += "Alt+";
  return s + GetStringByKey(m_nKey);
}

// Clears the old binding first, so empty text leaves no key and no modifiers.
void KeyInfo::StrToKey(CString text) {
  m_nFlags = 0;
  m_nKey = 0;
  if (text.IsEmpty()) return;
  CStringArray parts;
  AnalyzeStr(text, "+", parts);
  for (INT_PTR i = 0; i < parts.GetSize(); ++i) {
    if (parts[i].CompareNoCase("Ctrl") == 0) m_nFlags |= KEY_CTRL;
    else if (parts[i].CompareNoCase("Shift") == 0) m_nFlags |= KEY_SHIFT;
    else if (parts[i].CompareNoCase("Alt") == 0) m_nFlags |= KEY_ALT;
  }
  // The last part names the key; the modifiers may stand in any order before it.
  if (parts.GetSize() > 0) m_nKey = (uint16_t)GetCurKey(parts[parts.GetSize() - 1]);
}

// The layout must equal that of KeyInfo::GetCode, under which AddKeyFun stores. Ctrl+F5 gives
// 0x740000 with KEY_CTRL added.
long CKeyManager::GetVirtualKey(UINT vk) {
  long code = (long)vk << 16;
  if (Down(VK_SHIFT)) code |= KEY_SHIFT;
  if (Down(VK_MENU)) code |= KEY_ALT;
  if (Down(VK_CONTROL)) code |= KEY_CTRL;
  return code;
}

// The lookup needs the exact combination, so Ctrl+F5 does not find a binding of plain F5. A
// handler's own result is passed on unchanged.
int CKeyManager::OnKeyDownEx(UINT vk, UINT repeat, UINT flags, CViewCutPage* page) {
  KeyFunction* fn = nullptr;
  if (!m_mapSysKey.Lookup(GetVirtualKey(vk), fn) || fn == nullptr) return kNotHandled;
  switch (fn->m_nFunction) {
    case funDetail: return OnF1Down(page, nullptr);
    case funPriceTable: return OnF2Down(page, nullptr);
    case funShLead: return OnF3Down(page);
    case funSzLead: return OnF4Down(page);
    case funDayMinute: return OnF5Down(page);
    case funOwnBlock: return OnF6Down(page);
    case funPeriodDown: return OnF7Down(page, repeat, flags);
    case funPeriodUp: return OnF8Down(page, repeat, flags);
    case funStockInfo: return OnF10Down(page);
    case funEnter: return OnEnter(page);
    case funEnd: return OnEnd(page);
    case funHome: return OnHome(page);
    case funPageDown: return OnPageDown(page);
    case funPageUp: return OnPageUp(page);
    case funDivide: return OnDivideDown(page);
    case funDot: return OnDotDown(page);
  }
  // An id bound in the map but absent from the switch, such as one read from a file, also counts
  // as not handled.
  return kNotHandled;
}

int CKeyManager::OnF1Down(CViewCutPage*, PageViewInfo*) { return 0; }
int CKeyManager::OnF2Down(CViewCutPage*, PageViewInfo*) { return 0; }
int CKeyManager::OnF3Down(CViewCutPage*) { return 0; }
int CKeyManager::OnF4Down(CViewCutPage*) { return 0; }
int CKeyManager::OnF5Down(CViewCutPage*) { return 0; }
int CKeyManager::OnF6Down(CViewCutPage*) { return 0; }
int CKeyManager::OnF7Down(CViewCutPage*, UINT, UINT) { return 0; }
int CKeyManager::OnF8Down(CViewCutPage*, UINT, UINT) { return 0; }
int CKeyManager::OnF10Down(CViewCutPage*) { return 0; }
int CKeyManager::OnEnter(CViewCutPage*) { return 0; }
int CKeyManager::OnEnd(CViewCutPage*) { return 0; }
int CKeyManager::OnHome(CViewCutPage*) { return 0; }
int CKeyManager::OnPageDown(CViewCutPage*) { return 0; }
int CKeyManager::OnPageUp(CViewCutPage*) { return 0; }
int CKeyManager::OnDivideDown(CViewCutPage*) { return 0; }
int CKeyManager::OnDotDown(CViewCutPage*) { return 0; }

// Binding a known text again changes the id in place, so the last binding wins and the map keeps
// one KeyFunction for each text.
void CKeyManager::AddKeyFun(CString text, int id) {
  void* p = nullptr;
  if (m_mapKey.Lookup(text, p) && p != nullptr) {
    static_cast<KeyFunction*>(p)->m_nFunction = id;
    return;
  }
  auto* fn = new KeyFunction;
  fn->m_nFunction = id;
  m_mapKey.SetAt(text, fn);
}

void CKeyManager::AddKeyFun(uint16_t flags, uint16_t key, int id) {
  const long code = KeyInfo(flags, key).GetCode();
  KeyFunction* fn = nullptr;
  if (m_mapSysKey.Lookup(code, fn) && fn != nullptr) {
    fn->m_nFunction = id;
    return;
  }
  fn = new KeyFunction;
  fn->m_nFunction = id;
  m_mapSysKey.SetAt(code, fn);
}

// One entry can bind a typed shortcut, a key combination, both or neither; an empty one is
// skipped.
void CKeyManager::AddKeyFun(KeyPageInfo* info) {
  if (info == nullptr) return;
  if (!info->m_strShortcut.IsEmpty()) AddKeyFun(info->m_strShortcut, info->m_nID);
  if (!info->m_key.IsEmpty()) AddKeyFun(info->m_key.m_nFlags, info->m_key.m_nKey, info->m_nID);
}

void CKeyManager::RemoveKeyFun(CString text) {
  void* p = nullptr;
  if (!m_mapKey.Lookup(text, p)) return;
  delete static_cast<KeyFunction*>(p);
  m_mapKey.RemoveKey(text);
}

// Takes the full code with its modifier flags, not a bare virtual key.
void CKeyManager::RemoveKeyFun(UINT code) {
  KeyFunction* fn = nullptr;
  if (!m_mapSysKey.Lookup((long)code, fn)) return;
  delete fn;
  m_mapSysKey.RemoveKey((long)code);
}

// The containers do not delete what they point to, so each value is deleted before RemoveAll drops
// the pointers.
void CKeyManager::Free() {
  for (POSITION pos = m_mapKey.GetStartPosition(); pos != nullptr;) {
    CString k;
    void* p = nullptr;
    m_mapKey.GetNextAssoc(pos, k, p);
    delete static_cast<KeyFunction*>(p);
  }
  m_mapKey.RemoveAll();
  for (POSITION pos = m_mapSysKey.GetStartPosition(); pos != nullptr;) {
    long k = 0;
    KeyFunction* fn = nullptr;
    m_mapSysKey.GetNextAssoc(pos, k, fn);
    delete fn;
  }
  m_mapSysKey.RemoveAll();
  // Rows filled by AddFunToListCtrl still hold these pointers, so their list must not be saved
  // after this.
  for (INT_PTR i = m_funList.GetSize() - 1; i >= 0; --i) delete m_funList[i];
  m_funList.RemoveAll();
}

void CKeyManager::AddFunToListCtrl(CListCtrl* list) {
  if (list == nullptr || list->GetSafeHwnd() == nullptr) return;
  // The default names enter only an empty list, so functions loaded from a file are kept.
  if (m_funList.GetSize() == 0)
    for (int id = 0; id < 9; ++id) m_funList.Add(new KeyPageInfo(kDefaultNames[id], id));
  for (INT_PTR i = 0; i < m_funList.GetSize(); ++i) {
    KeyPageInfo* info = m_funList[i];
    const int row = list->InsertItem(list->GetItemCount(), info->m_strName);
    list->SetItemText(row, 1, info->m_key.GetStringByKeys());
    list->SetItemText(row, 2, info->m_strShortcut);
    // The row refers to the entry itself, not a copy; SaveListCtrl gets it back from here.
    list->SetItemData(row, (DWORD_PTR)info);
  }
}

// Binds from the entries behind the rows and not from the cell texts, so an edit must already be
// in its KeyPageInfo.
void CKeyManager::SaveListCtrl(CListCtrl* list) {
  if (list == nullptr || list->GetSafeHwnd() == nullptr) return;
  for (int row = 0; row < list->GetItemCount(); ++row)
    if (auto* info = reinterpret_cast<KeyPageInfo*>(list->GetItemData(row))) AddKeyFun(info);
}

// Three sections, each led by its count: functions, shortcuts, key combinations. Loading adds to
// what is there, which is why SaveLoad calls Free first; otherwise the functions would be listed
// twice.
void CKeyManager::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    ar << (int32_t)m_funList.GetSize();
    for (INT_PTR i = 0; i < m_funList.GetSize(); ++i) {
      KeyPageInfo* info = m_funList[i];
      ar << info->m_nID;
      ar.WriteCString(info->m_strName);
      ar.WriteCString(info->m_strShortcut);
      info->m_key.Serialize(ar);
    }
    ar << (int32_t)m_mapKey.GetCount();
    for (POSITION pos = m_mapKey.GetStartPosition(); pos != nullptr;) {
      CString k;
      void* p = nullptr;
      m_mapKey.GetNextAssoc(pos, k, p);
      ar.WriteCString(k);
      ar << static_cast<KeyFunction*>(p)->m_nFunction;
    }
    ar << (int32_t)m_mapSysKey.GetCount();
    for (POSITION pos = m_mapSysKey.GetStartPosition(); pos != nullptr;) {
      long k = 0;
      KeyFunction* fn = nullptr;
      m_mapSysKey.GetNextAssoc(pos, k, fn);
      ar << (int32_t)k << fn->m_nFunction;
    }
    return;
  }
  int32_t n = 0;
  ar >> n;
  // A negative count would skip the loop and misread the rest. One too large ends in the archive's
  // own exception when the data runs out.
  if (n < 0) AfxThrowArchiveException(CArchiveException::badIndex, ar.m_strFileName);
  for (int32_t i = 0; i < n; ++i) {
    auto* info = new KeyPageInfo;
    // Until it is in m_funList nothing else owns the entry, so a failed read must delete it here.
    try {
      ar >> info->m_nID;
      ar.ReadCString(info->m_strName);
      ar.ReadCString(info->m_strShortcut);
      info->m_key.Serialize(ar);
    } catch (...) {
      delete info;
      throw;
    }
    m_funList.Add(info);
  }
  ar >> n;
  if (n < 0) AfxThrowArchiveException(CArchiveException::badIndex, ar.m_strFileName);
  for (int32_t i = 0; i < n; ++i) {
    CString text;
    int32_t id = 0;
    ar.ReadCString(text);
    ar >> id;
    AddKeyFun(text, id);
  }
  ar >> n;
  if (n < 0) AfxThrowArchiveException(CArchiveException::badIndex, ar.m_strFileName);
  for (int32_t i = 0; i < n; ++i) {
    int32_t code = 0, id = 0;
    ar >> code >> id;
    const KeyInfo key((long)code);
    AddKeyFun(key.m_nFlags, key.m_nKey, id);
  }
}

// Mode 1 loads and any other mode stores. Returns 1 on success and 0 on failure; archive and file
// exceptions are caught here.
int CKeyManager::SaveLoad(CString path, UINT mode) {
  if (mode == 1) {
    // Runs before the file is opened, so a missing file leaves no bindings at all.
    Free();
    CFile file;
    if (!file.Open(path, CFile::modeRead | CFile::shareDenyNone | CFile::typeBinary)) return 0;
    bool ok = true;
    try {
      CArchive ar(&file, CArchive::load, 4096);
      Serialize(ar);
      ar.Close();
    } catch (CException* e) {
      e->Delete();
      ok = false;
    }
    file.Close();
    if (ok) return 1;
    // Kept for a look, not lost: the next store writes a fresh file at the path.
    Free();
    ::MoveFileEx(path, path + ".bad", MOVEFILE_REPLACE_EXISTING);
    return 0;
  }
  // The data goes to a temporary file that replaces the real one only once complete, so a failed
  // store leaves the previous file in place.
  const CString temp = path + ".tmp";
  {
    CFile file;
    if (!file.Open(temp, CFile::modeCreate | CFile::modeWrite | CFile::typeBinary)) return 0;
    bool ok = true;
    try {
      CArchive ar(&file, CArchive::store, 4096);
      Serialize(ar);
      // Closing flushes the buffered bytes and can itself fail, on a full disk for example, so it
      // belongs inside the try.
      ar.Close();
      file.Close();
    } catch (CException* e) {
      e->Delete();
      ok = false;
    }
    if (!ok) {
      // Abort closes the file without throwing, and the file has to be closed before it can be
      // deleted.
      file.Abort();
      ::DeleteFile(temp);
      return 0;
    }
  }
  if (!::MoveFileEx(temp, path, MOVEFILE_REPLACE_EXISTING)) {
    ::DeleteFile(temp);
    return 0;
  }
  return 1;
}
