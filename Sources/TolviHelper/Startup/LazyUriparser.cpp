// The URL library's functions, bound on first use: only the verbs that read a URL call it.

#include "TolviHelper/Startup/LazyLibrary.h"

#include <uriparser/Uri.h>

namespace {

void* urls() {
    static void* const handle = tolvi::LazyLibrary::open("liburiparser.so.1");
    return handle;
}

} // namespace

// NOLINTBEGIN(readability-inconsistent-declaration-parameter-name)
TOLVI_LAZY(urls, int, uriParseSingleUriExA,
           (UriUriA * uri, const char* first, const char* afterLast, const char** errorPos),
           (uri, first, afterLast, errorPos))
TOLVI_LAZY(urls, void, uriFreeUriMembersA, (UriUriA * uri), (uri))
// NOLINTEND(readability-inconsistent-declaration-parameter-name)
