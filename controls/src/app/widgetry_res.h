// Ids of the library's own resources in Widgetry.rc.
#pragma once

#define IDC_WIDGETRY_HAND 16919  // the pointing hand over links and hot buttons
