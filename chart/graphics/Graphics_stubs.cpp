// Placeholder bodies of the scale's painters that other files take over. Each block names
// the file that replaces it; a block goes when that file lands.
#include "Graphics.h"

