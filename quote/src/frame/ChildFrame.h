// Every page template's frame class is CChildFrame, declared with the page frame.
#pragma once

#include "frame/KqChildFrame.h"
