// The control program services: threads, semaphores, named shared memory, the critical
// section, files and devices, date and time. Used by memoleaf and leafctl; needs no window system.
#pragma once

#include "platform/Types.h"

// Return codes.
inline constexpr APIRET NO_ERROR = 0;
inline constexpr APIRET ERROR_FILE_NOT_FOUND = 2;
inline constexpr APIRET ERROR_PATH_NOT_FOUND = 3;
inline constexpr APIRET ERROR_TOO_MANY_OPEN_FILES = 4;
inline constexpr APIRET ERROR_ACCESS_DENIED = 5;
inline constexpr APIRET ERROR_INVALID_HANDLE = 6;
inline constexpr APIRET ERROR_NOT_ENOUGH_MEMORY = 8;
inline constexpr APIRET ERROR_WRITE_FAULT = 29;
inline constexpr APIRET ERROR_READ_FAULT = 30;
inline constexpr APIRET ERROR_INVALID_PARAMETER = 87;
inline constexpr APIRET ERROR_INTERRUPT = 95;
inline constexpr APIRET ERROR_SEM_OWNER_DIED = 105;
inline constexpr APIRET ERROR_OPEN_FAILED = 110;
inline constexpr APIRET ERROR_BUFFER_OVERFLOW = 111;
inline constexpr APIRET ERROR_DISK_FULL = 112;
inline constexpr APIRET ERROR_INVALID_NAME = 123;
inline constexpr APIRET ERROR_INVALID_LEVEL = 124;
inline constexpr APIRET ERROR_ALREADY_EXISTS = 183;
inline constexpr APIRET ERROR_FILENAME_EXCED_RANGE = 206;
inline constexpr APIRET ERROR_NOT_OWNER = 288;
inline constexpr APIRET ERROR_TOO_MANY_SEM_REQUESTS = 291;
inline constexpr APIRET ERROR_THREAD_NOT_TERMINATED = 294;
inline constexpr APIRET ERROR_ALREADY_POSTED = 299;
inline constexpr APIRET ERROR_ALREADY_RESET = 300;
inline constexpr APIRET ERROR_SEM_BUSY = 301;
inline constexpr APIRET ERROR_INVALID_PDELTA = 304;
inline constexpr APIRET ERROR_INVALID_PCLASS = 307;
inline constexpr APIRET ERROR_INVALID_SCOPE = 308;
inline constexpr APIRET ERROR_INVALID_THREADID = 309;
inline constexpr APIRET ERROR_CRITSEC_UNDERFLOW = 313;
inline constexpr APIRET ERROR_INVALID_ADDRESS = 487;
inline constexpr APIRET ERROR_TIMEOUT = 640;

// Threads and process.
using PFNTHREAD = void (*)(ULONG argument);
inline constexpr ULONG CREATE_READY = 0;
inline constexpr ULONG STACK_SPARSE = 0;
inline constexpr ULONG DCWW_WAIT = 0;
inline constexpr ULONG DCWW_NOWAIT = 1;
inline constexpr ULONG PRTYS_THREAD = 2;
inline constexpr ULONG PRTYC_NOCHANGE = 0;
inline constexpr ULONG PRTYC_REGULAR = 2;
inline constexpr ULONG EXIT_THREAD = 0;
inline constexpr ULONG EXIT_PROCESS = 1;

APIRET DosCreateThread(TID* ptid, PFNTHREAD entry, ULONG argument, ULONG flags, ULONG cbStack);
APIRET DosWaitThread(TID* ptid, ULONG option);
// Changes the calling (id 0) or named thread's priority by delta within its class; raising it is
// best effort where the system forbids it.
APIRET DosSetPriority(ULONG scope, ULONG priorityClass, LONG delta, ULONG id);
APIRET DosSleep(ULONG milliseconds);
[[noreturn]] void DosExit(ULONG action, ULONG result);
// Routines that DosExit(EXIT_PROCESS) runs, in the order they were added, before the process
// ends without its static destructors. The argument tells why: TC_EXIT.
using PFNEXITLIST = void (*)(ULONG reason);
inline constexpr ULONG EXLST_ADD = 1;
inline constexpr ULONG EXLST_REMOVE = 2;
inline constexpr ULONG TC_EXIT = 0;
APIRET DosExitList(ULONG orderCode, PFNEXITLIST routine);
// Full path of the running executable, NUL-terminated, truncated to cb - 1 bytes.
APIRET DosQueryExecutablePath(ULONG cb, PCH buffer);

// Semaphores. Event semaphores are manual-reset: a posted event stays posted until reset.
// Shared ones are opened in another process of the same user by their handle value alone.
inline constexpr ULONG DC_SEM_SHARED = 0x01;
inline constexpr ULONG SEM_INDEFINITE_WAIT = 0xFFFFFFFFu;
inline constexpr ULONG SEM_IMMEDIATE_RETURN = 0;

APIRET DosCreateEventSem(PCSZ name, HEV* phev, ULONG attributes, BOOL posted);
APIRET DosOpenEventSem(PCSZ name, HEV* phev);
APIRET DosCloseEventSem(HEV hev);
APIRET DosPostEventSem(HEV hev);
APIRET DosResetEventSem(HEV hev, ULONG* postCount);
APIRET DosWaitEventSem(HEV hev, ULONG timeout);
// The number of posts since the last reset; 0 while the event is reset.
APIRET DosQueryEventSem(HEV hev, ULONG* postCount);

APIRET DosCreateMutexSem(PCSZ name, HMTX* phmtx, ULONG attributes, BOOL owned);
APIRET DosOpenMutexSem(PCSZ name, HMTX* phmtx);
APIRET DosCloseMutexSem(HMTX hmtx);
// A shared mutex whose owner process died is handed to the next requester, which gets NO_ERROR.
APIRET DosRequestMutexSem(HMTX hmtx, ULONG timeout);
APIRET DosReleaseMutexSem(HMTX hmtx);

// Named shared memory. Names start with "\SHAREMEM\"; a block is private to the creating user
// (mode 0600, in a directory of the user's own) and a block whose creator has ended counts as
// absent.
inline constexpr ULONG PAG_READ = 0x0001;
inline constexpr ULONG PAG_WRITE = 0x0002;
inline constexpr ULONG PAG_COMMIT = 0x0010;

APIRET DosAllocSharedMem(PVOID* ppb, PCSZ name, ULONG cb, ULONG flags);
APIRET DosGetNamedSharedMem(PVOID* ppb, PCSZ name, ULONG flags);
APIRET DosFreeMem(PVOID pb);
// NO_ERROR while the creator of the block at pb (allocated or opened by name here) still holds
// it; ERROR_FILE_NOT_FOUND once it has freed it or ended.
APIRET DosQueryNamedSharedMemCreator(PVOID pb);
// Why the named block cannot be had, as a sentence for the user: another user holds the directory
// of the user's shared objects, or the block's name in it. An empty text when nothing of the sort
// stands in the way.
APIRET DosQuerySharedMemProblem(PCSZ name, ULONG cb, PCH buffer);

// While one thread holds the critical section, every other thread of the process blocks at its
// next platform call.
APIRET DosEnterCritSec();
APIRET DosExitCritSec();

// Files and devices. The names PRN and LPT1 to LPT3 open a pipe into the system spooler.
inline constexpr ULONG FILE_NORMAL = 0x0000;
inline constexpr ULONG FILE_DIRECTORY = 0x0010;
// Neither a regular file nor a directory: a FIFO, socket or device, which a read may never end.
inline constexpr ULONG FILE_SPECIAL = 0x0400;

inline constexpr ULONG OPEN_ACTION_FAIL_IF_EXISTS = 0x0000;
inline constexpr ULONG OPEN_ACTION_OPEN_IF_EXISTS = 0x0001;
inline constexpr ULONG OPEN_ACTION_REPLACE_IF_EXISTS = 0x0002;
inline constexpr ULONG OPEN_ACTION_FAIL_IF_NEW = 0x0000;
inline constexpr ULONG OPEN_ACTION_CREATE_IF_NEW = 0x0010;

inline constexpr ULONG OPEN_ACCESS_READONLY = 0x0000;
inline constexpr ULONG OPEN_ACCESS_WRITEONLY = 0x0001;
inline constexpr ULONG OPEN_ACCESS_READWRITE = 0x0002;
inline constexpr ULONG OPEN_SHARE_DENYREADWRITE = 0x0010;
inline constexpr ULONG OPEN_SHARE_DENYWRITE = 0x0020;
inline constexpr ULONG OPEN_SHARE_DENYREAD = 0x0030;
inline constexpr ULONG OPEN_SHARE_DENYNONE = 0x0040;

// Values DosOpen reports in *action.
inline constexpr ULONG FILE_EXISTED = 1;
inline constexpr ULONG FILE_CREATED = 2;
inline constexpr ULONG FILE_TRUNCATED = 3;

inline constexpr ULONG FIL_STANDARD = 1;
struct FILESTATUS3 {
    ULONG cbFile;   // size in bytes (saturated at 0xFFFFFFFF)
    ULONG attrFile; // FILE_NORMAL, FILE_DIRECTORY or FILE_SPECIAL
};

APIRET DosOpen(PCSZ name, HFILE* phf, ULONG* action, ULONG cbFile, ULONG attribute, ULONG openFlags,
               ULONG openMode, PVOID reserved);
APIRET DosRead(HFILE hf, PVOID buffer, ULONG cb, ULONG* actual);
APIRET DosWrite(HFILE hf, const void* buffer, ULONG cb, ULONG* actual);
// Standard output and standard error, open in every process.
inline constexpr HFILE HF_STDOUT = 1;
inline constexpr HFILE HF_STDERR = 2;

// Reports a failure that only shows at close (a spooler that refused the job).
APIRET DosClose(HFILE hf);
APIRET DosDelete(PCSZ name);
APIRET DosQueryPathInfo(PCSZ name, ULONG level, FILESTATUS3* info, ULONG cb);
// Replaces the file whole, atomically: afterwards it holds either its old content or all of the
// new one, also after a crash or a full disk. A symbolic link is written through; the file keeps
// its permissions, a new one is private to the user. ERROR_DISK_FULL, ERROR_PATH_NOT_FOUND or
// ERROR_WRITE_FAULT leave the old file as it was. A link that another user made, or whose target
// lies where another user could change it, is not written through: ERROR_NOT_OWNER.
APIRET DosReplaceFile(PCSZ name, const void* data, ULONG cb);
// Whether a stored file (a note's text) can be read, without reading it: NO_ERROR for a plain file
// that opens; ERROR_FILE_NOT_FOUND when nothing (or a directory) is at the name; ERROR_ACCESS_DENIED
// when it may not be read; ERROR_OPEN_FAILED for a FIFO, socket or device; ERROR_PATH_NOT_FOUND
// for a link whose target is missing; ERROR_NOT_OWNER for a link DosReplaceFile would not follow;
// ERROR_READ_FAULT for any other failure.
APIRET DosQueryStoredFile(PCSZ name);
// Deletes the hidden temporary files that a replacement killed half-way leaves in the directory;
// returns how many.
ULONG DosRemoveReplacementLeftovers(PCSZ directory);

APIRET DosGetDateTime(DATETIME* dt);
