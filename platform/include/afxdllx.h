// MFC extension libraries: a library that lends its resources to the program that loads it.
// Its DllMain initialises an AFX_EXTENSION_MODULE at attach and makes a CDynLinkLibrary,
// which puts the library on the resource chain (kr::afx::AddResourceLibrary), so that
// AfxFindResourceHandle, CMenu::LoadMenu and the other look-ups by id find its resources
// without naming it. AfxTermExtensionModule at detach deletes the module's records, and
// the library leaves the chain with them.
#pragma once

#include "afxwin.h"

class COleObjectFactory;

struct AFX_EXTENSION_MODULE {
  BOOL bInitialized = FALSE;
  HMODULE hModule = nullptr;
  HMODULE hResource = nullptr;
  CRuntimeClass* pFirstSharedClass = nullptr;
  COleObjectFactory* pFirstSharedFactory = nullptr;
};

// FALSE when hModule is not a loaded library; the entry point then fails the load. A second
// call for an initialised module answers TRUE and changes nothing.
BOOL AFXAPI AfxInitExtensionModule(AFX_EXTENSION_MODULE& state, HMODULE hModule);
// Deletes the CDynLinkLibrary records made for the module and clears it.
void AFXAPI AfxTermExtensionModule(AFX_EXTENSION_MODULE& state, BOOL bAll = FALSE);

class CDynLinkLibrary : public CCmdTarget {
 public:
  explicit CDynLinkLibrary(AFX_EXTENSION_MODULE& state, BOOL bSystem = FALSE);
  CDynLinkLibrary(HINSTANCE hModule, HINSTANCE hResource);
  ~CDynLinkLibrary() override;

  HMODULE m_hModule;
  HMODULE m_hResource;  // where the chain looks for the library's resources
  BOOL m_bSystem;
};
