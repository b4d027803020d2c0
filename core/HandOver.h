// The reply that ends a request the control server handed to the window thread.
#pragma once

// Called on the window thread when a handed-over request is finished; done is false when no
// window could carry it out (there is no note yet), so the server answers 0 instead of the number.
void ReplyToServer(bool done = true);

// Used by the control server around one hand-over.
void BeginHandOver();
bool HandOverDone();
