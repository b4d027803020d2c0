// The system's own pointers. Their handles are their SPTR_ numbers, apart from the handles
// WinLoadPointer gives out; they are shared, so a "copy" is the same handle and is never freed.
#include "platform/win/WinPrivate.h"

using namespace win;

HPOINTER WinQuerySysPointer(HWND, LONG id, BOOL) {
    apiEntry();
    switch (id) {
    case SPTR_ARROW:
    case SPTR_TEXT:
    case SPTR_WAIT:
    case SPTR_MOVE:
    case SPTR_FILE: return static_cast<HPOINTER>(id);
    default: setError(PMERR_INVALID_PARAMETER); return NULLHANDLE;
    }
}
