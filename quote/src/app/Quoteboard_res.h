// Resource ids of the program's own script.
#pragma once

#define IDR_MAINFRAME 128        // icon, title string, accelerators of the main frame
#define IDR_QUOTEBOARD_PAGE 129  // the page templates' document string and icon
#define IDS_PRODUCT_TITLE 128
