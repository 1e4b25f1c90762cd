// A command chosen from the main frame's caption as the trader does: a menu button pressed,
// then an item of the menu it draws picked by its text.
#pragma once

#include <filesystem>
#include <string>

#include "dui/caption/PzDuiCaptionWindow.h"
#include "dui/hosts/PzDuiCaptionBar.h"
#include "dui/menus/MenuControls.h"
#include "dui/menus/MenuWnd.h"
#include "frame/MainFrame.h"
#include "kr/test/pump.h"
#include "kr_test_support.h"
#include "kr/ui_testinput.h"

namespace clientsim {

// Empty when the item was chosen, else what was missing. Makes the caption bar when the frame
// has none with its skin (the fixtures' main frames start without one), from the skins the build packed beside the
// programs (a test's program folder is its own); the menus by resource id need the menu
// library loaded.
inline std::string ChooseCaptionItem(CMainFrame* main, const char* button, const char* text) {
  namespace ti = kr::ui::testinput;
  auto* made = kr::quote::FrameCaptionBar().GetCaptionWindow();
  if (!made || !made->GetManager().FindControl("mbtn_system")) {
    const std::string bin = std::filesystem::path(kr::test::SelfExecutable()).parent_path().string();
    DuiLib::CPaintManagerUI::SetResourcePath((bin + "/Images/").c_str());
    DuiLib::CPaintManagerUI::SetResourceZip("NewRes.res");
    if (!kr::quote::CreateCaptionBar(main, CMainFrame::kCaptionBarId, 0x50002800)) return "no caption bar";
    main->RecalcLayout();
    kr::test::PumpPending();
  }
  kr::quote::dui::CPzDuiCaptionWindow* caption = kr::quote::FrameCaptionBar().GetCaptionWindow();
  if (!caption) return "no caption window";
  DuiLib::CControlUI* pressed = caption->GetManager().FindControl(button);
  if (!pressed) return std::string("no button ") + button;
  const RECT r = pressed->GetPos();
  ti::Click(ti::ClientPoint(caption->GetHWND(), (r.left + r.right) / 2, (r.top + r.bottom) / 2));
  kr::test::PumpPending();
  // The caption draws the menu in a window of its own, which holds the focus while it shows.
  auto* drawn = dynamic_cast<kr::quote::dui::CBaseMenuWnd*>(DuiLib::CWindowWnd::FromHandle(::GetFocus()));
  if (!drawn) return std::string(button) + " showed no menu";
  auto* list = static_cast<DuiLib::CContainerUI*>(drawn->GetManager().FindControl("menu_list_def"));
  for (int i = 0; list && i < list->GetCount(); ++i) {
    auto* e = static_cast<kr::quote::dui::CMenuElementUI*>(list->GetItemAt(i)->GetInterface("MenuElement"));
    if (!e || e->GetItemText() != text) continue;
    const RECT ir = e->GetPos();
    ti::Click(ti::ClientPoint(drawn->GetHWND(), (ir.left + ir.right) / 2, (ir.top + ir.bottom) / 2));
    kr::test::PumpPending();
    return "";
  }
  ::SendMessageA(drawn->GetHWND(), WM_CLOSE, 0, 0);
  kr::test::PumpPending();
  return std::string(button) + "'s menu has no " + text;
}

}  // namespace clientsim
