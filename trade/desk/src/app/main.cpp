// The trading client's entry point: the framework runs the one application object.
#include "app/DealboardApp.h"

CDealboardApp theApp;

int main(int argc, char** argv) { return kr::afx::RunApplication(argc, argv); }
