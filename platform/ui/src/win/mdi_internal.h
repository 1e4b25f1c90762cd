// The MDI client's record, shared by the client window and the default frame and child
// procedures.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "wnd_private.h"

namespace kr::ui::mdi {

struct Client {
  HWND hwnd = nullptr;
  HWND frame = nullptr;
  HMENU windowMenu = nullptr;
  UINT firstId = 0;
  std::vector<HWND> children;  // creation order: the order of the window menu's list
  HWND active = nullptr;
  // The maximised child whose system menu and buttons are in buttonsMenu (the frame's menu).
  HWND maxChild = nullptr;
  HMENU buttonsMenu = nullptr;
  // The frame's own title; while a child is maximised the frame shows "title - [child]".
  std::string frameText;
  bool separatorAdded = false;  // the separator before the list is the client's
};

// The record of an MDI client window (nullptr for any other window).
std::shared_ptr<Client> ClientOf(HWND client);
// The client of an MDI child (its parent), or nullptr.
std::shared_ptr<Client> ClientOfChild(HWND child);

// Makes child the active one (nullptr: none); the deactivated and the activated child hear
// WM_NCACTIVATE and WM_MDIACTIVATE.
void Activate(Client& c, HWND child);
// A child was sized (WM_SIZE type): maximising puts its menu into the frame's, anything
// else takes it out again.
void ChildSized(Client& c, HWND child, WPARAM type);
// A child's title changed: the window menu and a maximised child's frame title follow.
void ChildRetitled(Client& c, HWND child);
// The frame's own title (DefFrameProc's WM_SETTEXT); shown with the maximised child's.
void SetFrameText(Client& c, const char* text);
// The rectangle (client coordinates of the MDI client) a maximised child takes: its client
// area covers the MDI client's, its frame lies outside.
RECT MaximizedRect(const Client& c, HWND child);
// The window list in the window menu, rebuilt from the children.
void RefreshWindowMenu(Client& c);
// The children the window menu lists (at most nine), and the one behind a list command.
std::vector<HWND> Listed(const Client& c);
HWND ListedChild(const Client& c, UINT id);
// The list's last command, which offers every child when there are more than it shows.
bool IsMoreWindowsCommand(const Client& c, UINT id);
// The children in z-order, topmost first, that can be activated.
std::vector<HWND> ZOrder(const Client& c);

}  // namespace kr::ui::mdi
