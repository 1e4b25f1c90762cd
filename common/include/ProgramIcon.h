// The main icon (icon group 128) of program files: CKqTools::OutputIconToFile writes the
// running program's main icon as an icon file, CKqTools::ChangeMainIconFrome puts the
// images of an icon file into the main icon of a Windows program file. Results of the
// replacement:
#pragma once

enum KqChangeIconResult {
  KQ_ICON_OK = 1,
  KQ_ICON_NO_PROGRAM = -1,        // the program file cannot be opened for reading and writing
  KQ_ICON_NO_ICON_FILE = -2,      // the icon file cannot be opened
  KQ_ICON_NO_RESOURCES = -3,      // the program file has no (readable) resource section
  KQ_ICON_NO_GROUP_TYPE = -4,     // no icon-group type in the resource root
  KQ_ICON_NO_MEMORY = -5,         // memory for the resource lists cannot be had
  KQ_ICON_NO_ICON_TYPE = -6,      // no icon type in the resource root
  KQ_ICON_NO_MAIN_GROUP = -7,     // no icon group 128, or one naming an icon that is not there
  KQ_ICON_SHAPE_DIFFERS = -8,     // the icon file's image count or type differs, or it is cut short
  KQ_ICON_IMAGE_TOO_LARGE = -9,   // an image is larger than the icon resource it replaces
};

// The id of the main icon group.
#define KQ_MAIN_ICON_GROUP 128
