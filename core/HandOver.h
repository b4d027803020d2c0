// The reply that ends a request the control server handed to the window thread.
#pragma once

// Called on the window thread when a handed-over request is finished; done is false when no
// window could carry it out (there is no note yet, or a file to load could not be read), so the
// server answers 0 instead of the number; cut tells that a loaded file did not fit whole.
void ReplyToServer(bool done = true, bool cut = false);

// Used by the control server around one hand-over.
void BeginHandOver();
bool HandOverDone();
bool HandOverCut();
