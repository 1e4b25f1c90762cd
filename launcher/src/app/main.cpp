// The launcher's entry point: the framework runs the one application object.
#include "app/LauncherApp.h"

CLauncherApp theApp;

int main(int argc, char** argv) { return kr::afx::RunApplication(argc, argv); }
