// The notes, their table and the settings belong to the window thread: the thread that made the
// application's message queue, and before that the process's first thread. Other threads reach
// them through a hand-over. Where MEMOLEAF_THREAD_CHECKS is set, an operation that changes them
// ends the program when another thread calls it.
#pragma once

#ifdef MEMOLEAF_THREAD_CHECKS
void ClaimWindowThread(); // the calling thread becomes the window thread
void RequireWindowThread(const char* operation);
#else
inline void ClaimWindowThread() {}
inline void RequireWindowThread(const char*) {}
#endif
