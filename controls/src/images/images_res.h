// Ids of the image sets' own resources in images.rc.
#pragma once

#define IDB_ZET_MENU_IMAGES 16129           // the 22 standard 9 x 9 glyphs, 4 bits per pixel
#define IDS_ZET_TOOLBAR_INTERNAL_ERROR 16008  // an exception while copying an image
#define IDS_ZET_CANNOT_COPY_IMAGE 16010       // the clipboard refused the image
