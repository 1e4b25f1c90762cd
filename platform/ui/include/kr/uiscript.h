// Answers for modal UI under test. A test fills a UiScript with the answers that message
// boxes, popup menus and modal dialogs should get, in the order they will be asked; each
// modal call takes the next answer of its kind. Without an installed script (or with no
// answer of the right kind left) a headless process never waits: message boxes take
// their default button, popup menus are dismissed (0), modal dialogs are cancelled. Every
// modal call and what it got is logged to the lines Log() returns, and to stderr while a
// script is installed or the process is headless (a user's run on a screen is left quiet).
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "win/wintypes.h"

namespace kr {

class UiScript {
 public:
  // Installs this script for the process; the destructor removes it. One at a time.
  UiScript();
  ~UiScript();
  UiScript(const UiScript&) = delete;
  UiScript& operator=(const UiScript&) = delete;

  // The next message box returns id (IDOK, IDYES ...).
  UiScript& MsgBox(int id);
  // The next message box stays up, on the screen and in its own loop, until a message ends
  // it (a posted WM_COMMAND with a button's id, a key, a click). whenIdle, when set, runs
  // each time the box has handled everything queued: a test advances its manual clock
  // there so that the box's timers fire. Without whenIdle the box waits for another thread.
  UiScript& MsgBoxUntilEnded(std::function<void(HWND box)> whenIdle = nullptr);
  // The next popup menu chooses the item with this command id.
  UiScript& PopupMenu(UINT id);
  // The next popup menu chooses by captions from the top of the popup down through its
  // submenus (GBK; '&' marks, a trailing "(&X)" and the text after a tab may be left out).
  UiScript& PopupMenuPath(std::vector<std::string> captions);
  // The next popup menu is dismissed (returns 0).
  UiScript& DismissMenu();
  // The next modal dialog runs act once it is initialised and shown (WM_INITDIALOG has
  // returned). act drives it (sets texts, presses keys, calls EndDialog); when the
  // dialog is still open after act and its pending messages, it is cancelled.
  UiScript& Dialog(std::function<void(HWND dialog)> act);
  // The next file or folder dialog answers this path; an empty path cancels it.
  UiScript& FilePath(std::string path);

  // Answers not yet taken.
  size_t Pending() const;

  // ---- for the modal calls --------------------------------------------------------
  enum class Kind { MsgBox, PopupMenu, Dialog, FilePath };
  struct Answer {
    Kind kind = Kind::MsgBox;
    int id = 0;  // message box answer or popup command id; 0 with an empty path: dismiss
    std::vector<std::string> path;
    std::function<void(HWND)> act;
    std::string text;
    bool untilEnded = false;  // message box: shown until a message ends it; act runs when idle
  };
  // Takes the next answer when it is of this kind; false (nothing taken) otherwise.
  static bool Take(Kind kind, Answer* out);
  static bool Installed();

  // For a modal loop that is not the dialog manager's, run on a dialog (CWnd::RunModalLoop,
  // or a class's own loop): call it once, when the loop first goes idle with the dialog
  // shown. The dialog's window object says through ContinueModal whether its loop goes
  // on. With a Dialog answer, act runs between two passes over what is queued (through the
  // thread's PreTranslateMessage); a dialog still going on after that is cancelled
  // (CDialog::EndDialog, or EndModalLoop, with IDCANCEL). Headless without an answer it is
  // cancelled at once. CWnd::RunModalLoop asks only while a script is installed: without
  // one it is a program's own loop and waits for its messages, headless or not. Wait: no answer on a real display, the loop waits for the user.
  // Done: the loop ends with the window's modal result. Quit: WM_QUIT came (posted
  // again); the loop returns -1.
  enum class ModalStep { Wait, Done, Quit };
  static ModalStep AnswerModalLoop(HWND dialog);

  // The log of modal UI: one line per call, GBK.
  static void Log(const std::string& line);
  static std::vector<std::string> LogLines();
  static void ClearLog();

  // True unless the process shows real windows (the display in use is not the headless one).
  static bool Headless();
};

}  // namespace kr
