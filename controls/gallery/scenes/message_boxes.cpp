// Each button set of the in-memory message box, with an icon each, and one box with every
// part at once (icon, Help, the "do not ask again" check box).
#include "ZetMessageBox.h"
#include "gallery.h"
#include "kr/uiscript.h"

GALLERY_SCENE(MessageBoxes) {
  struct Box {
    UINT type;
    const char* name;
    const char* text;
  } const boxes[] = {
      {MB_OK | MB_ICONINFORMATION, "msgbox_ok", "数据已保存。"},
      {MB_OKCANCEL | MB_ICONQUESTION, "msgbox_ok_cancel", "是否清除自选股中的全部股票?"},
      {MB_ABORTRETRYIGNORE | MB_ICONSTOP, "msgbox_abort_retry_ignore", "读取日线数据失败。"},
      {MB_YESNOCANCEL | MB_ICONQUESTION, "msgbox_yes_no_cancel", "板块已修改, 是否保存?"},
      {MB_YESNO | MB_ICONEXCLAMATION | MB_DEFBUTTON2, "msgbox_yes_no", "确实要删除这条预警吗?"},
      {MB_RETRYCANCEL | MB_ICONEXCLAMATION, "msgbox_retry_cancel", "连接行情服务器失败。"},
      {0x8 | MB_ICONINFORMATION, "msgbox_continue_abort", "下载尚未完成, 继续下载?"},
      {MB_YESNO | MB_ICONQUESTION | MB_HELP | 0x2000000, "msgbox_help_check",
       "新版本已经发布, 是否现在升级?\n升级过程中行情将暂停接收。"},
  };
  for (const Box& b : boxes) {
    SCOPED_TRACE(b.name);
    kr::UiScript script;
    bool shot = false;
    script.Dialog([&](HWND dlg) {
      gallery::Shot(dlg, b.name);
      shot = true;
      PostMessageA(dlg, WM_COMMAND, IDOK, 0);
    });
    ZetMessageBox(nullptr, b.text, "行情", b.type);
    EXPECT_TRUE(shot);
  }
}
