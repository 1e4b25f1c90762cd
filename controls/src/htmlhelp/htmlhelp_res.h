// Ids of the help control's resources in htmlhelp.rc.
#pragma once

#define IDB_ZET_HTML_HOT 101      // toolbar images when the pointer is over a button
#define IDB_ZET_HTML_NORMAL 102   // toolbar images
#define IDS_ZET_HTML_NOFILE 16011  // "%1" is the help file's name
#define IDS_ZET_HTML_BUTTONS 16012 // button texts, each ended by "|"
