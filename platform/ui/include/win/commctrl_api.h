// The standard controls ("Button", "Edit", "Static", "ListBox", "ComboBox", "ScrollBar"),
// the common controls and the rich edit: class names, styles, messages, notifications,
// their structures and the few functions that go with them, one header a control family,
// all gathered here. The classes are registered for every module when platform_ui loads.
#pragma once

#include "win/commctrl_standard.h"
#include "win/commctrl_common.h"
#include "win/commctrl_listview.h"
#include "win/commctrl_treeview.h"
#include "win/commctrl_tab.h"
#include "win/commctrl_range.h"
#include "win/commctrl_toolbar.h"
#include "win/commctrl_richedit.h"
#include "win/commctrl_datetime.h"
#include "win/commctrl_rebar.h"
#include "win/commctrl_propsheet.h"
