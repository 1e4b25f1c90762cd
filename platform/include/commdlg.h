// The common dialogs: open and save file names, colours, fonts and printers.
#pragma once
#include "windows.h"
#include "win/commdlg.h"
