// CCmdTarget, message maps and command-state updates (CCmdUI).
//
// A message map is a static table of entries per class, chained to the base class's
// table. Each entry carries a small thunk that cracks wParam/lParam into the handler's
// arguments and calls the member, so handlers keep the signatures callers know:
//   BEGIN_MESSAGE_MAP(CMyWnd, CWnd)
//     ON_WM_PAINT()
//     ON_COMMAND(ID_FILE_OPEN, &CMyWnd::OnFileOpen)
//   END_MESSAGE_MAP()
// Handlers named in ON_COMMAND and the other id-based entries are given as pointers to
// members (&Class::Member).
#pragma once

#include "afx.h"
#include "win/winuser.h"

class CCmdTarget;
class CCmdUI;
class CMenu;
class CWnd;

// Command codes given to OnCmdMsg besides the control notification codes.
#define CN_COMMAND 0
#define CN_UPDATE_COMMAND_UI ((UINT)(-1))
// Messages of the framework: reflected notifications are sent to the child at this
// offset from the original message number; WM_KICKIDLE runs idle work in modal loops.
#define WM_REFLECT_BASE 0xBC00
#define WM_KICKIDLE 0x036A
#define WM_IDLEUPDATECMDUI 0x0363
#define WM_INITIALUPDATE 0x0364
#define WM_SIZEPARENT 0x0361

struct AFX_CMDHANDLERINFO {
  CCmdTarget* pTarget;
};

namespace kr::afx {
// One message on its way to a handler.
struct MsgCall {
  UINT message = 0;
  WPARAM wParam = 0;
  LPARAM lParam = 0;
  UINT nID = 0;         // command, notification and update entries
  UINT nCode = 0;       // notification code
  void* pExtra = nullptr;  // CCmdUI* for updates, NMHDR* for notifications
  LRESULT* pResult = nullptr;  // notifications: the handler's result
  LRESULT result = 0;          // window messages: what the procedure returns
};
// Calls the handler; FALSE when the handler declined (the _EX forms) so routing goes on.
using MsgThunk = BOOL (*)(CCmdTarget* target, MsgCall& call);
}  // namespace kr::afx

struct AFX_MSGMAP_ENTRY {
  UINT nMessage;         // window message, WM_COMMAND, WM_NOTIFY, or WM_REFLECT_BASE + either
  UINT nCode;            // notification code, CN_COMMAND or CN_UPDATE_COMMAND_UI
  UINT nID;              // first command or control id
  UINT nLastID;          // last id of the range
  const UINT* pnRegistered;  // ON_REGISTERED_MESSAGE: the variable holding the number
  kr::afx::MsgThunk pfn;     // null ends the table
};

struct AFX_MSGMAP {
  const AFX_MSGMAP* (*pfnGetBaseMap)();
  const AFX_MSGMAP_ENTRY* lpEntries;
};

#define DECLARE_MESSAGE_MAP()                      \
 protected:                                        \
  static const AFX_MSGMAP* GetThisMessageMap();    \
  const AFX_MSGMAP* GetMessageMap() const override; \
                                                   \
 private:

#define BEGIN_MESSAGE_MAP(theClass, baseClass)                                           \
  const AFX_MSGMAP* theClass::GetMessageMap() const { return GetThisMessageMap(); }      \
  const AFX_MSGMAP* theClass::GetThisMessageMap() {                                      \
    typedef theClass ThisClass;                                                          \
    typedef baseClass TheBaseClass;                                                      \
    (void)sizeof(ThisClass*);                                                            \
    static const AFX_MSGMAP_ENTRY _messageEntries[] = {
#define END_MESSAGE_MAP()                                                        \
  { 0, 0, 0, 0, nullptr, nullptr }                                               \
  };                                                                             \
  static const AFX_MSGMAP messageMap = {&TheBaseClass::GetThisMessageMap, &_messageEntries[0]}; \
  return &messageMap;                                                            \
  }

// ---- entry builders --------------------------------------------------------------------
// A window message entry whose thunk runs `body` with `self` (ThisClass*) and `c` (MsgCall&).
#define KR_MSG_ENTRY(msg, body)                                                 \
  {(UINT)(msg), 0, 0, 0, nullptr, [](CCmdTarget* t, kr::afx::MsgCall& c) -> BOOL { \
     ThisClass* self = static_cast<ThisClass*>(t);                              \
     (void)self;                                                                \
     (void)c;                                                                   \
     body;                                                                      \
     return TRUE;                                                               \
   }},

#define KR_LO(l) ((int)(short)LOWORD(l))
#define KR_HI(l) ((int)(short)HIWORD(l))
#define KR_PT(l) CPoint(KR_LO(l), KR_HI(l))

#define ON_MESSAGE(message, memberFxn) \
  KR_MSG_ENTRY(message, c.result = (self->*(memberFxn))(c.wParam, c.lParam))
#define ON_REGISTERED_MESSAGE(nMessageVariable, memberFxn)                        \
  {0xC000, 0, 0, 0, &(nMessageVariable), [](CCmdTarget* t, kr::afx::MsgCall& c) -> BOOL { \
     c.result = (static_cast<ThisClass*>(t)->*(memberFxn))(c.wParam, c.lParam);   \
     return TRUE;                                                                 \
   }},
#define ON_THREAD_MESSAGE(message, memberFxn) \
  KR_MSG_ENTRY(message, (self->*(memberFxn))(c.wParam, c.lParam))
#define ON_REGISTERED_THREAD_MESSAGE(nMessageVariable, memberFxn)                 \
  {0xC000, 0, 0, 0, &(nMessageVariable), [](CCmdTarget* t, kr::afx::MsgCall& c) -> BOOL { \
     (static_cast<ThisClass*>(t)->*(memberFxn))(c.wParam, c.lParam);              \
     return TRUE;                                                                 \
   }},

// ---- commands --------------------------------------------------------------------------
#define KR_CMD_ENTRY(msg, code, id, last, body)                                        \
  {(UINT)(msg), (UINT)(code), (UINT)(id), (UINT)(last), nullptr,                       \
   [](CCmdTarget* t, kr::afx::MsgCall& c) -> BOOL {                                    \
     ThisClass* self = static_cast<ThisClass*>(t);                                     \
     (void)c;                                                                          \
     body;                                                                             \
   }},

#define ON_COMMAND(id, memberFxn) \
  KR_CMD_ENTRY(WM_COMMAND, CN_COMMAND, id, id, (self->*(memberFxn))(); return TRUE)
#define ON_COMMAND_EX(id, memberFxn) \
  KR_CMD_ENTRY(WM_COMMAND, CN_COMMAND, id, id, return (self->*(memberFxn))(c.nID))
#define ON_COMMAND_RANGE(id, idLast, memberFxn) \
  KR_CMD_ENTRY(WM_COMMAND, CN_COMMAND, id, idLast, (self->*(memberFxn))(c.nID); return TRUE)
#define ON_COMMAND_EX_RANGE(id, idLast, memberFxn) \
  KR_CMD_ENTRY(WM_COMMAND, CN_COMMAND, id, idLast, return (self->*(memberFxn))(c.nID))
#define ON_UPDATE_COMMAND_UI(id, memberFxn)                                             \
  KR_CMD_ENTRY(WM_COMMAND, CN_UPDATE_COMMAND_UI, id, id,                                \
               (self->*(memberFxn))(static_cast<CCmdUI*>(c.pExtra)); return TRUE)
#define ON_UPDATE_COMMAND_UI_RANGE(id, idLast, memberFxn)                               \
  KR_CMD_ENTRY(WM_COMMAND, CN_UPDATE_COMMAND_UI, id, idLast,                            \
               (self->*(memberFxn))(static_cast<CCmdUI*>(c.pExtra)); return TRUE)
#define ON_CONTROL(wNotifyCode, id, memberFxn) \
  KR_CMD_ENTRY(WM_COMMAND, wNotifyCode, id, id, (self->*(memberFxn))(); return TRUE)
#define ON_CONTROL_RANGE(wNotifyCode, id, idLast, memberFxn) \
  KR_CMD_ENTRY(WM_COMMAND, wNotifyCode, id, idLast, (self->*(memberFxn))(c.nID); return TRUE)
#define ON_NOTIFY(wNotifyCode, id, memberFxn)                                                      \
  KR_CMD_ENTRY(WM_NOTIFY, wNotifyCode, id, id,                                                     \
               (self->*(memberFxn))(static_cast<NMHDR*>(c.pExtra), c.pResult); return TRUE)
#define ON_NOTIFY_RANGE(wNotifyCode, id, idLast, memberFxn)                                        \
  KR_CMD_ENTRY(WM_NOTIFY, wNotifyCode, id, idLast,                                                 \
               (self->*(memberFxn))(c.nID, static_cast<NMHDR*>(c.pExtra), c.pResult); return TRUE)
#define ON_NOTIFY_EX(wNotifyCode, id, memberFxn) \
  KR_CMD_ENTRY(WM_NOTIFY, wNotifyCode, id, id,   \
               return (self->*(memberFxn))(c.nID, static_cast<NMHDR*>(c.pExtra), c.pResult))
#define ON_NOTIFY_EX_RANGE(wNotifyCode, id, idLast, memberFxn) \
  KR_CMD_ENTRY(WM_NOTIFY, wNotifyCode, id, idLast,             \
               return (self->*(memberFxn))(c.nID, static_cast<NMHDR*>(c.pExtra), c.pResult))

// ---- reflected to the control that sent them ---------------------------------------------
#define ON_NOTIFY_REFLECT(wNotifyCode, memberFxn)                                     \
  KR_CMD_ENTRY(WM_REFLECT_BASE + WM_NOTIFY, wNotifyCode, 0, 0,                        \
               (self->*(memberFxn))(static_cast<NMHDR*>(c.pExtra), c.pResult); return TRUE)
#define ON_NOTIFY_REFLECT_EX(wNotifyCode, memberFxn)           \
  KR_CMD_ENTRY(WM_REFLECT_BASE + WM_NOTIFY, wNotifyCode, 0, 0, \
               return (self->*(memberFxn))(static_cast<NMHDR*>(c.pExtra), c.pResult))
#define ON_CONTROL_REFLECT(wNotifyCode, memberFxn) \
  KR_CMD_ENTRY(WM_REFLECT_BASE + WM_COMMAND, wNotifyCode, 0, 0, (self->*(memberFxn))(); return TRUE)
#define ON_CONTROL_REFLECT_EX(wNotifyCode, memberFxn) \
  KR_CMD_ENTRY(WM_REFLECT_BASE + WM_COMMAND, wNotifyCode, 0, 0, return (self->*(memberFxn))())
#define ON_WM_CTLCOLOR_REFLECT()                                                               \
  KR_MSG_ENTRY(WM_REFLECT_BASE + WM_CTLCOLOR,                                                  \
               c.result = (LRESULT)self->CtlColor(CDC::FromHandle((HDC)c.wParam), c.nCode))
#define ON_WM_DRAWITEM_REFLECT() \
  KR_MSG_ENTRY(WM_REFLECT_BASE + WM_DRAWITEM, self->DrawItem((LPDRAWITEMSTRUCT)c.lParam))
#define ON_WM_MEASUREITEM_REFLECT() \
  KR_MSG_ENTRY(WM_REFLECT_BASE + WM_MEASUREITEM, self->MeasureItem((LPMEASUREITEMSTRUCT)c.lParam))
#define ON_WM_HSCROLL_REFLECT() \
  KR_MSG_ENTRY(WM_REFLECT_BASE + WM_HSCROLL, self->HScroll(LOWORD(c.wParam), (short)HIWORD(c.wParam)))
#define ON_WM_VSCROLL_REFLECT() \
  KR_MSG_ENTRY(WM_REFLECT_BASE + WM_VSCROLL, self->VScroll(LOWORD(c.wParam), (short)HIWORD(c.wParam)))

// Control notifications (codes of the standard controls).
#define ON_BN_CLICKED(id, memberFxn) ON_CONTROL(0, id, memberFxn)
#define ON_BN_DOUBLECLICKED(id, memberFxn) ON_CONTROL(5, id, memberFxn)
#define ON_BN_SETFOCUS(id, memberFxn) ON_CONTROL(6, id, memberFxn)
#define ON_BN_KILLFOCUS(id, memberFxn) ON_CONTROL(7, id, memberFxn)
#define ON_EN_SETFOCUS(id, memberFxn) ON_CONTROL(0x0100, id, memberFxn)
#define ON_EN_KILLFOCUS(id, memberFxn) ON_CONTROL(0x0200, id, memberFxn)
#define ON_EN_CHANGE(id, memberFxn) ON_CONTROL(0x0300, id, memberFxn)
#define ON_EN_UPDATE(id, memberFxn) ON_CONTROL(0x0400, id, memberFxn)
#define ON_EN_ERRSPACE(id, memberFxn) ON_CONTROL(0x0500, id, memberFxn)
#define ON_EN_MAXTEXT(id, memberFxn) ON_CONTROL(0x0501, id, memberFxn)
#define ON_EN_HSCROLL(id, memberFxn) ON_CONTROL(0x0601, id, memberFxn)
#define ON_EN_VSCROLL(id, memberFxn) ON_CONTROL(0x0602, id, memberFxn)
#define ON_LBN_SELCHANGE(id, memberFxn) ON_CONTROL(1, id, memberFxn)
#define ON_LBN_DBLCLK(id, memberFxn) ON_CONTROL(2, id, memberFxn)
#define ON_LBN_SELCANCEL(id, memberFxn) ON_CONTROL(3, id, memberFxn)
#define ON_LBN_SETFOCUS(id, memberFxn) ON_CONTROL(4, id, memberFxn)
#define ON_LBN_KILLFOCUS(id, memberFxn) ON_CONTROL(5, id, memberFxn)
#define ON_CBN_SELCHANGE(id, memberFxn) ON_CONTROL(1, id, memberFxn)
#define ON_CBN_DBLCLK(id, memberFxn) ON_CONTROL(2, id, memberFxn)
#define ON_CBN_SETFOCUS(id, memberFxn) ON_CONTROL(3, id, memberFxn)
#define ON_CBN_KILLFOCUS(id, memberFxn) ON_CONTROL(4, id, memberFxn)
#define ON_CBN_EDITCHANGE(id, memberFxn) ON_CONTROL(5, id, memberFxn)
#define ON_CBN_EDITUPDATE(id, memberFxn) ON_CONTROL(6, id, memberFxn)
#define ON_CBN_DROPDOWN(id, memberFxn) ON_CONTROL(7, id, memberFxn)
#define ON_CBN_CLOSEUP(id, memberFxn) ON_CONTROL(8, id, memberFxn)
#define ON_CBN_SELENDOK(id, memberFxn) ON_CONTROL(9, id, memberFxn)
#define ON_CBN_SELENDCANCEL(id, memberFxn) ON_CONTROL(10, id, memberFxn)
#define ON_STN_CLICKED(id, memberFxn) ON_CONTROL(0, id, memberFxn)
#define ON_STN_DBLCLK(id, memberFxn) ON_CONTROL(1, id, memberFxn)

// ---- CCmdTarget ------------------------------------------------------------------------
class CCmdTarget : public CObject {
  DECLARE_DYNAMIC(CCmdTarget)

 public:
  CCmdTarget() = default;
  ~CCmdTarget() override = default;

  // Looks for a handler of command nID in this object's map; nCode is CN_COMMAND, a
  // control notification code, CN_UPDATE_COMMAND_UI (pExtra the CCmdUI*) or
  // MAKELONG(code, WM_NOTIFY) (pExtra an AFX_NOTIFY*). With pHandlerInfo it only asks.
  virtual BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo);
  virtual void OnFinalRelease() { delete this; }

  // The wait cursor while an operation runs: calls nest per thread, and the cursor before
  // the outermost Begin comes back with its End.
  void BeginWaitCursor();
  void EndWaitCursor();
  void RestoreWaitCursor();

  // Used by the framework: finds the first entry of the map chain that matches.
  static const AFX_MSGMAP_ENTRY* FindEntry(const AFX_MSGMAP* map, UINT nMessage, UINT nCode, UINT nID);

 protected:
  static const AFX_MSGMAP* GetThisMessageMap();
  virtual const AFX_MSGMAP* GetMessageMap() const;
};

// What a WM_NOTIFY carries to OnCmdMsg.
struct AFX_NOTIFY {
  LRESULT* pResult;
  NMHDR* pNMHDR;
};

// ---- CCmdUI ------------------------------------------------------------------------------
// The state of one menu item, tool-bar button or other command user interface, asked of
// the command's handlers before it is shown (menus) or at idle (bars).
class CCmdUI {
 public:
  CCmdUI() = default;
  virtual ~CCmdUI() = default;

  virtual void Enable(BOOL bOn = TRUE);
  virtual void SetCheck(int nCheck = 1);  // 0 off, 1 on, 2 indeterminate
  virtual void SetRadio(BOOL bOn = TRUE);
  virtual void SetText(LPCTSTR lpszText);
  void ContinueRouting() { m_bContinueRouting = TRUE; }

  // Routes the update to pTarget; an item without a handler is disabled when
  // bDisableIfNoHndler. Returns TRUE when a handler ran.
  BOOL DoUpdate(CCmdTarget* pTarget, BOOL bDisableIfNoHndler);

  UINT m_nID = 0;
  UINT m_nIndex = 0;
  CMenu* m_pMenu = nullptr;
  CMenu* m_pSubMenu = nullptr;
  CWnd* m_pOther = nullptr;
  UINT m_nIndexMax = 0;
  CMenu* m_pParentMenu = nullptr;
  BOOL m_bEnableChanged = FALSE;
  BOOL m_bContinueRouting = FALSE;
};

namespace kr::afx {
// Asks pTarget for the state of each item of pMenu (not of its popups).
void UpdateMenuCmdUI(CMenu* pMenu, CCmdTarget* pTarget, BOOL bDisableIfNoHndler);
}  // namespace kr::afx
