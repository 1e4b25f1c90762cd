// The MFC wrappers of the standard and common controls: thin CWnd classes whose members
// send the control's messages, one header each under afx/cmn/.
#pragma once

#include "afx/cmn/static.h"
#include "afx/cmn/button.h"
#include "afx/cmn/edit.h"
#include "afx/cmn/list_box.h"
#include "afx/cmn/combo_box.h"
#include "afx/cmn/combo_box_ex.h"
#include "afx/cmn/scroll_bar.h"
#include "afx/cmn/header_ctrl.h"
#include "afx/cmn/list_ctrl.h"
#include "afx/cmn/tree_ctrl.h"
#include "afx/cmn/tab_ctrl.h"
#include "afx/cmn/spin_button_ctrl.h"
#include "afx/cmn/progress_ctrl.h"
#include "afx/cmn/slider_ctrl.h"
#include "afx/cmn/tool_tip_ctrl.h"
#include "afx/cmn/tool_bar_ctrl.h"
#include "afx/cmn/status_bar_ctrl.h"
#include "afx/cmn/rich_edit_ctrl.h"

#include "afx/ctl_datetime.h"
