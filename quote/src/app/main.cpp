// The client's entry point: the framework runs the one application object.
#include "app/QuoteboardApp.h"

CQuoteboardApp theApp;

int main(int argc, char** argv) { return kr::afx::RunApplication(argc, argv); }
