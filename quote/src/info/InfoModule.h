// What information windows ask of the modules of the active page frame: the registered
// "Info Module Operate Message" and its records. A frame that holds no information module
// answers 0.
#pragma once

#include <afxwin.h>

#include <cstdint>

// The registered message; wParam the operation, lParam an InfoModuleOperation.
extern const UINT g_InfoModuleOperateMessage;

// Seven 32-bit words, as the frames read them.
struct InfoModuleOperation {
  enum Flags : uint32_t { kNoCreate = 1, kOnlyVisible = 2, kActivate = 4 };
  uint32_t m_hWnd = 0;      // the sender (its window handle)
  int32_t m_nPosition = 0;  // position key: 1, 2, 4, 8 or 0
  int32_t m_nModule = 0;    // module command id
  uint32_t m_nFlags = 0;
  uint32_t m_nMessage = 0;  // the message the module is sent
  uint32_t m_wParam = 0;    // the operation
  uint32_t m_lParam = 0;    // its data; kept beside the record while it is a pointer
  void* m_pData = nullptr;
};

// Adds or removes a labelled item of the information trees.
struct InfoTreeItemOp {
  CString m_strParent;
  CString m_strItem;
  int32_t m_nKind = -1;
  CString m_strLocation;  // a favourites file
  int32_t m_bExpand = 0;
  int32_t m_bRemove = 0;
};

// The tree modules that keep the favourites and searches of the information trees.
constexpr int kInfoTreeModules[3] = {30749, 30750, 30751};

// Sends operation wParam with data to module of frame (nothing without a frame); the
// frame's answer.
LRESULT SendInfoModuleOperation(CWnd* frame, CWnd* sender, int position, int module, uint32_t flags,
                                uint32_t operation, void* data);
// Operation 2 with the item to each of the three tree modules.
void TellInfoTreeModules(CWnd* frame, CWnd* sender, const InfoTreeItemOp& op);
