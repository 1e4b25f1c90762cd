// The outside updater "Patchrun": told by its event when it runs, else started on the
// program ("Dealboard.exe 0" for a program file Dealboard.exe).
#pragma once

void LaunchUpdater();
