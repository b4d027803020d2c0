// The reply that ends a request the control server handed to the window thread.
#pragma once

#include "platform/Types.h"

// Called on the window thread when a handed-over request is finished; done is false when no
// window could carry it out (there is no note yet, or a file to load could not be read), so the
// server answers 0 instead of the number; cut tells that a loaded file did not fit whole.
void ReplyToServer(bool done = true, bool cut = false);

// Used by the control server around one hand-over.
void BeginHandOver();
bool HandOverDone();
bool HandOverCut();

// The window that carries the hand-overs out: the New Note launcher's frame, or NULLHANDLE before
// it exists and from the start of shutdown on. Set on the window thread; it is also published in
// the control block for a second start to find, but the server posts only to this process's own
// copy: any process of the user may write the block, and a hand-over posted to a window that
// never answers would stop the server for good.
void SetHandOverWindow(HWND frame);
HWND HandOverWindow();
