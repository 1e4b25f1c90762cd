// Every window class the controls provide, registered when the library loads.
#include "ctl_internal.h"
#include "win/commctrl_datetime.h"
#include "win/commctrl_rebar.h"

namespace kr::ui::ctl {
// Builds a table of window class names, procedures and styles, and registers each row while the
// library's static data is being initialised, before ordinary code can create one of these
// controls. The lambda behind g_registered walks kClasses and hands a filled WNDCLASSEXA to
// RegisterSystemClass for each row. A new control needs its procedure declared and a row in the
// table.
LRESULT CALLBACK HotKeyProc(HWND, UINT, WPARAM, LPARAM);
LRESULT CALLBACK AnimateProc(HWND, UINT, WPARAM, LPARAM);
namespace {

struct ClassEntry {
  LPCSTR name;
  WNDPROC proc;
  UINT style;
};

// CS_DBLCLKS is what makes Windows send double-click messages to these windows; without it a
// procedure sees two plain presses.
constexpr UINT kControl = CS_DBLCLKS | CS_PARENTDC;

// Must stay above g_registered, since the initialiser reads it. Two names may share one procedure,
// as both rich edit names do.
const ClassEntry kClasses[] = {
    {"Button", ButtonProc, kControl},
    {"Static", StaticProc, kControl},
    {"Edit", EditProc, kControl},
    {"RichEdit20A", edit::RichEditProc, kControl},
    {"RICHEDIT50W", edit::RichEditProc, kControl},
    {"ListBox", ListBoxProc, kControl},
    {"ComboLBox", ListBoxProc, kControl},  // a combo box's list: hooks and look managers tell it apart by name
    {"ComboBox", ComboProc, kControl},
    {"ComboBoxEx32", ComboExProc, kControl},
    {"ScrollBar", ScrollBarProc, kControl},
    {"SysTabControl32", TabProc, kControl},
    {"msctls_updown32", UpDownProc, kControl},
    {"msctls_progress32", ProgressProc, kControl},
    {"msctls_trackbar32", TrackProc, kControl},
    {"msctls_statusbar32", StatusProc, kControl},
    {"ToolbarWindow32", toolbar::ToolbarProc, kControl},
    {"tooltips_class32", TipProc, CS_SAVEBITS},
    {"SysHeader32", HeaderProc, kControl},
    {"SysListView32", listview::ListViewProc, kControl},
    {"SysTreeView32", TreeProc, kControl},
    {kLabelEditClass, LabelEditProc, kControl},
    {DATETIMEPICK_CLASSA, dt::PickerProc, kControl},
    {MONTHCAL_CLASSA, dt::MonthCalProc, kControl},
    {WC_IPADDRESSA, IpProc, kControl},
    {kIpFieldClass, IpFieldProc, kControl},
    {REBARCLASSNAMEA, RebarProc, kControl},
    {"msctls_hotkey32", HotKeyProc, kControl},
    {"SysAnimate32", AnimateProc, kControl},
};

const bool g_registered = [] {
  for (const ClassEntry& c : kClasses) {
    // Zeroed, so a class has no background brush and its procedure must paint its own background.
    WNDCLASSEXA wc{};
    wc.cbSize = sizeof wc;
    wc.style = c.style;
    wc.lpfnWndProc = c.proc;
    wc.lpszClassName = c.name;
    wc.hCursor = StandardCursor(IDC_ARROW);
    RegisterSystemClass(wc);
  }
  return true;
}();

}  // namespace
}  // namespace kr::ui::ctl
