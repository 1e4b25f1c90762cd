// The client's own address scheme "pelion://" and the identity placeholders of the
// browser tabs, as text rules apart from any window: what an address asks the client to
// do, and which pages may ask at all.
#pragma once

#include <afx.h>

namespace kr::quote::html {

// The values the placeholders take. Left empty, a placeholder is emptied.
struct UrlIdentity {
  CString enterpriseDigest;  // $ENTGUID$
  CString userDigest;        // $MD5USER$
  CString passwordDigest;    // $MD5PWD$
  CString user;              // $USER$
  CString token;             // $TOKEN$
  CString httpHost;          // $HTTPHOST$
};

// True when the address holds one of the six placeholders (case-sensitive).
bool HasPlaceholder(const CString& address);
// Every placeholder replaced in order, each value searched by the later ones too.
CString FillPlaceholders(const CString& address, const UrlIdentity& identity);

// The host and port of a web address, lower case ("host" or "host:port"); empty for
// anything that is not http or https.
CString UrlAuthority(const CString& address);
// Whether a page at this address may drive the client or receive the identity: a web
// page of one of the trusted authorities ("host" or "host:port", compared without case;
// a bare host also matches its port 80), a file inside the program folder, a resource of
// the program, or about:.
bool IsTrustedPage(const CString& pageAddress, const CString* trustedAuthorities, int count,
                   const CString& programFolder);

// What a scheme address asks for.
struct SchemeAction {
  enum Kind { kNone, kCommand, kPage, kReport, kPopup, kInnerBrowser, kOuterBrowser, kInstrument };
  Kind kind = kNone;
  CString text;         // command name, page name, address or stock code
  unsigned market = 0;  // kReport: the market type
};

// True when the address is one of the scheme's ("pelion://" anywhere, without case).
bool IsSchemeUrl(const CString& address);
// "$random$" replaced by the number (as unsigned decimal); the address lower-cased first
// when asked, as the scheme reads it.
CString ReplaceRandom(const CString& address, unsigned number);
// The action of a scheme address (already lower-cased with its random number in), or
// kNone when it asks nothing or asks for something not allowed: "outterie" only opens web
// addresses, "popwnd" and "innerie" web addresses or files inside the program folder.
SchemeAction ParseSchemeUrl(const CString& address, const CString& programFolder);

}  // namespace kr::quote::html
