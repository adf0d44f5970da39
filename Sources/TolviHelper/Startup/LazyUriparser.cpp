// The URL library's functions, bound on first use: only the verbs that read a URL call it.

#include "TolviHelper/Startup/LazyLibrary.h"

#include <uriparser/Uri.h>

TOLVI_LAZY_LIBRARY(urls, "liburiparser.so.1")

// NOLINTBEGIN(readability-inconsistent-declaration-parameter-name)
TOLVI_LAZY(urls, int, uriParseSingleUriExA,
           (UriUriA * uri, const char* first, const char* afterLast, const char** errorPos),
           (uri, first, afterLast, errorPos))
TOLVI_LAZY(urls, void, uriFreeUriMembersA, (UriUriA * uri), (uri))
// NOLINTEND(readability-inconsistent-declaration-parameter-name)
