// The shortcut key map: bindings of key combinations to numbered shortcut functions, read
// from "ShortKeys.ini" in the settings folder, answered before the main frame's accelerators.
#pragma once

#include <afxwin.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

// One binding. The layout is the file's record: the dialog that edits the set shares it.
struct ShortKeyRecord {
  enum : uint8_t { kCtrl = 0x01, kShift = 0x02, kAlt = 0x04 };

  char szDescription[64] = {};
  uint32_t nCommand = 0;  // posted as WM_COMMAND; 0 posts nothing
  uint32_t nKeyCode = 0;  // virtual-key code
  uint8_t nModifiers = 0;

  // TRUE when the Ctrl, Shift and Alt keys held now are exactly the record's bits.
  BOOL ModifiersMatch() const;
};

class ShortKeyMap {
 public:
  // Builds the function table once, then reads the set (empty or null: the set named by
  // Config/CurrentSet). 1 when a set with at least one binding was read; otherwise 0 and
  // the bindings are kept as they were.
  int Load(LPCSTR pszSetName);

  // For a key-down or system-key-down message of a bound key: shows the description, posts
  // the command to the main window and answers TRUE, so the message is consumed.
  BOOL TranslateKey(const MSG* pMsg);

  CString GetDescription(uint32_t nFunction) const;
  uint32_t GetCommand(uint32_t nFunction) const;

  // The bindings of one key code, in the order of the set; null when none.
  const std::vector<ShortKeyRecord>* BindingsOf(uint32_t nKeyCode) const;

 private:
  void BuildFunctionTable();

  std::map<uint32_t, std::vector<ShortKeyRecord>> m_keys;
  std::map<uint32_t, std::string> m_descriptions;
  std::map<uint32_t, uint32_t> m_commands;
  bool m_bFunctionsBuilt = false;
};

// The program's one map, loaded by start-up and consulted by the main frame.
extern ShortKeyMap g_ShortKeyMap;

// "A", "7", "F5", "NUM3" → the virtual-key code; -1 for a name outside that grammar.
int KeyNameToCode(LPCSTR pszName);
