// ZetMessageBox: a message box laid out like the system's but built at run time from a
// dialog template in memory, in the program's own font, with an optional "do not ask
// again" check box whose answer is kept in "again.ini" of the settings folder.
#pragma once

#include <afxwin.h>

#include <vector>

// The type word's check box bits (the two wordings of "do not ask again"); a ticked box
// comes back OR-ed into the answer with its bit.
constexpr UINT ZMB_CHECK_ASK = 0x1000000;   // "下次不再询问!"
constexpr UINT ZMB_CHECK_TELL = 0x2000000;  // "下次不再提示!", when the first is not set

// One control of a box template, in pixels until the template is finished, then in
// dialog units.
struct ZetDlgItem {
  DWORD style = 0;
  DWORD exStyle = 0;
  short x = 0, y = 0, cx = 10, cy = 10;
  WORD id = 0;
  WORD atom = 0;  // 0x80 button, 0x82 static
  char text[1024] = "";
};

// What one box knows while it is being built and while it is up. Each call has its own,
// so a box opened from inside another (a help call, a second thread) does not disturb it.
struct ZetBoxState {
  DWORD style = 0;
  int nItems = 0;
  short x = 0, y = 0, cx = 0, cy = 0;
  HFONT font = nullptr;
  HICON icon = nullptr;
  HWND parent = nullptr;
  HINSTANCE instance = nullptr;
  int focusId = 1;
  DWORD helpId = 0;
  int nButtons = 0;
  int defButton = 1;
  BOOL cancelAllowed = FALSE;
  BOOL check1 = FALSE;  // "下次不再询问!"
  BOOL check2 = FALSE;  // "下次不再提示!"
  BOOL modeless = FALSE;  // its window owns this state and deletes it when it goes
  // Only a modeless box's: where its ticked check box is remembered when it ends.
  CString iniSection, iniKey, iniPath;
  WNDPROC iconProc = nullptr;  // the icon static's own procedure, under the drawing one
};

class CZetDialogTemplate {
 public:
  // Lays the box out for text and the type word (buttons, icon, default, Help, check box)
  // into state, measuring with state->font.
  CZetDialogTemplate(LPCSTR lpszText, UINT nType, BOOL bModeless, ZetBoxState* state);
  virtual ~CZetDialogTemplate();

  // The template block: header, caption, then each item on a 4-byte boundary. Its size is
  // exactly what is written.
  std::vector<BYTE> Build(LPCSTR lpszCaption) const;
  // Runs the box: modal, its end code; modeless, its window handle. 2 when the memory
  // for the block cannot be had.
  INT_PTR Run(LPCSTR lpszCaption);

  BOOL m_bModeless = FALSE;
  ZetDlgItem* m_pItems[20] = {};

 private:
  ZetBoxState* m_state;
  ZetDlgItem* Add(DWORD style, const RECT* rc, WORD id, WORD atom, LPCSTR text);
};

// The command id of the pressed button, OR-ed with 0x1000000 or 0x2000000 when the check
// box was ticked; 2 when "again.ini" says not to ask or the box could not be built; with
// bModeless, the box's window handle.
INT_PTR ZetMessageBox(HWND hOwner, LPCSTR lpszText, LPCSTR lpszCaption, UINT nType, UINT nHelpId = 0,
                      BOOL bModeless = FALSE, LPCSTR lpszSection = nullptr);
