// The key manager: binds key combinations and typed shortcut texts to the page functions,
// keeps the bindings in the key file, fills and reads back the key settings list, and
// dispatches a key press to the function's handler. The tables are process-wide.
#pragma once

#include <afx.h>
#include <afxtempl.h>

#include <cstdint>

class CViewCutPage;
class CListCtrl;
struct PageViewInfo;

// Modifier flags of a key.
enum : uint16_t { KEY_SHIFT = 0x4, KEY_CTRL = 0x8, KEY_ALT = 0x10 };

class KeyInfo {
 public:
  KeyInfo() = default;
  explicit KeyInfo(long v) : m_nFlags((uint16_t)(v & 0xFFFF)), m_nKey((uint16_t)((unsigned long)v >> 16)) {}
  KeyInfo(uint16_t flags, uint16_t key) : m_nFlags(flags), m_nKey(key) {}
  int IsEmpty() const { return m_nFlags == 0 && m_nKey == 0; }
  void Copy(const KeyInfo& other) { *this = other; }
  void Serialize(CArchive& ar);

  // vk is the key and every modifier the flags name is down; other modifiers are not looked at.
  int IsKey(UINT vk) const;
  int IsKey(const MSG* msg) const;
  // The code the bindings table uses: key in the high, flags in the low 16 bits.
  long GetCode() const { return ((long)m_nKey << 16) | m_nFlags; }

  static CString GetCurKey(UINT vk);
  static UINT GetCurKey(CString text);
  static CString GetStringByKey(UINT vk);
  CString GetStringByKeys() const;
  // "Ctrl+Shift+F12" and the like; empty text gives an empty key.
  void StrToKey(CString text);

  uint16_t m_nFlags = 0;
  uint16_t m_nKey = 0;
};

struct KeyFunction {
  int32_t m_nFunction = -1;
};

class KeyPageInfo {
 public:
  KeyPageInfo() = default;
  KeyPageInfo(CString name, int id) : m_nID(id), m_strName(name) {}
  int32_t m_nID = -1;
  CString m_strName;
  CString m_strShortcut;
  KeyInfo m_key;
};

class CKeyManager {
 public:
  // Page functions, in handler order.
  enum funList {
    funDetail = 0,
    funPriceTable,
    funShLead,
    funSzLead,
    funDayMinute,
    funOwnBlock,
    funPeriodDown,
    funPeriodUp,
    funStockInfo,
    funEnter,
    funEnd,
    funHome,
    funPageDown,
    funPageUp,
    funDivide,
    funDot,
    funCount
  };
  // The answer for a key no function takes.
  static constexpr int kNotHandled = 2147483647;

  CKeyManager() = default;
  CKeyManager(const CKeyManager&) {}
  CKeyManager& operator=(const CKeyManager&) { return *this; }

  virtual int OnKeyDownEx(UINT vk, UINT repeat, UINT flags, CViewCutPage* page);
  virtual int OnF1Down(CViewCutPage* page, PageViewInfo* info = nullptr);
  virtual int OnF2Down(CViewCutPage* page, PageViewInfo* info = nullptr);
  virtual int OnF3Down(CViewCutPage* page);
  virtual int OnF4Down(CViewCutPage* page);
  virtual int OnF5Down(CViewCutPage* page);
  virtual int OnF6Down(CViewCutPage* page);
  virtual int OnF7Down(CViewCutPage* page, UINT repeat, UINT flags);
  virtual int OnF8Down(CViewCutPage* page, UINT repeat, UINT flags);
  virtual int OnF10Down(CViewCutPage* page);
  virtual int OnEnter(CViewCutPage* page);
  virtual int OnEnd(CViewCutPage* page);
  virtual int OnHome(CViewCutPage* page);
  virtual int OnPageDown(CViewCutPage* page);
  virtual int OnPageUp(CViewCutPage* page);
  virtual int OnDivideDown(CViewCutPage* page);
  virtual int OnDotDown(CViewCutPage* page);
  virtual ~CKeyManager() = default;

  static long GetVirtualKey(UINT vk);
  static void AddKeyFun(CString text, int id);
  static void AddKeyFun(uint16_t flags, uint16_t key, int id);
  static void AddKeyFun(KeyPageInfo* info);
  static void RemoveKeyFun(CString text);
  static void RemoveKeyFun(UINT code);
  static void Free();
  static void AddFunToListCtrl(CListCtrl* list);
  static void SaveListCtrl(CListCtrl* list);
  static void Serialize(CArchive& ar);
  // mode 1 loads, 0 stores; 1 on success. A damaged file is kept as "<path>.bad"; a store
  // goes to a temporary file beside the target and replaces it only when complete.
  static int SaveLoad(CString path, UINT mode);

  static CMapStringToPtr* GetMapKey() { return &m_mapKey; }
  static CMap<long, long, KeyFunction*, KeyFunction*>* GetMapSysKey() { return &m_mapSysKey; }
  static CArray<KeyPageInfo*, KeyPageInfo*>* GetFunList() { return &m_funList; }

  static CMapStringToPtr m_mapKey;
  static CMap<long, long, KeyFunction*, KeyFunction*> m_mapSysKey;
  static CArray<KeyPageInfo*, KeyPageInfo*> m_funList;
};
