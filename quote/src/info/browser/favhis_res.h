// Resource ids of the browser's favourites and history panel.
#pragma once

#define IDD_FAV_HISTORY 145
#define IDC_FAV_HISTORY_TREE 1015
#define IDC_FAV_HISTORY_FAVORITES 10274
#define IDC_FAV_HISTORY_HISTORY 10275
#define IDC_FAV_HISTORY_OPTIONS 10276
#define IDC_FAV_HISTORY_ORGANIZE 10277
