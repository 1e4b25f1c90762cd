// OLE pictures: OleLoadPicture and IPicture, and the stream over a global block they load from.
#pragma once
#include "windows.h"
#include "win/ole_picture.h"
