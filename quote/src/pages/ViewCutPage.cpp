/*
 * Lets the framework create the cut page view by run-time class.
 */
#include "pages/ViewCutPage.h"

IMPLEMENT_DYNCREATE(CViewCutPage, CKqBaseView)
