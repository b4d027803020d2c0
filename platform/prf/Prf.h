// INI profiles in the OS/2 binary format: applications of keys of binary values.
// Application and key names are NUL-terminated and case-sensitive.
#pragma once

#include "platform/Types.h"

// The user's own profile; read only, answers "PM_National" from the locale.
inline constexpr HINI HINI_USERPROFILE = 0xFFFFFFFFu;

// Opens the profile at a full path, creating it when missing. A failed open returns NULLHANDLE,
// and every call on NULLHANDLE is harmless (reads give the defaults, writes store nothing).
HINI PrfOpenProfile(HAB hab, PCSZ fileName);
// Writes what is still pending and releases the handle.
BOOL PrfCloseProfile(HINI hini);

// Copies at most *pcb bytes of the value and sets *pcb to the bytes copied; a longer value is cut
// and still read. A missing key leaves the buffer untouched, sets *pcb to 0 and returns FALSE. A
// null key gives the application's key list, a null application the list of applications (names
// NUL-separated, a final extra NUL); *pcb then counts the list without that final NUL.
BOOL PrfQueryProfileData(HINI hini, PCSZ app, PCSZ key, PVOID buffer, ULONG* pcb);
// Copies the stored string or, when the key is missing, the default; always NUL-terminates within
// cb. Returns the bytes written including the NUL. With a null key or application it copies the
// list as PrfQueryProfileData does and returns its length without the final NUL.
ULONG PrfQueryProfileString(HINI hini, PCSZ app, PCSZ key, PCSZ defaultValue, PVOID buffer, ULONG cb);
// Reads a decimal string (leading blanks and a sign allowed, 0 when there are no digits); the
// default when the key is missing.
LONG PrfQueryProfileInt(HINI hini, PCSZ app, PCSZ key, LONG defaultValue);
// Size of the value, or of the key list (null key) or application list (null application),
// counting the list's final NUL. A missing key or application gives 0 and FALSE.
BOOL PrfQueryProfileSize(HINI hini, PCSZ app, PCSZ key, ULONG* pcb);

// Null data deletes the key; a null key with null data deletes the whole application, and a null
// application with them empties the profile. Data of length 0 stores an empty value. Values are
// at most 65535 bytes. Writes reach the file shortly after a burst of them, and at close.
BOOL PrfWriteProfileData(HINI hini, PCSZ app, PCSZ key, const void* data, ULONG cb);
// Stores the string with its NUL; a null string deletes the key.
BOOL PrfWriteProfileString(HINI hini, PCSZ app, PCSZ key, PCSZ data);

// Writes what is pending to the file now; TRUE when the file holds every write.
BOOL PrfFlushProfile(HINI hini);
// The value as the profile's file on disk holds it now (it differs from what PrfQueryProfileData
// gives while a write is pending or failing), with the rules of PrfQueryProfileData; a null buffer
// gives the size in *pcb. FALSE when the key is missing in the file or the file cannot be read.
BOOL PrfQueryStoredData(HINI hini, PCSZ app, PCSZ key, PVOID buffer, ULONG* pcb);
// When the profile's file could not be read as a profile at open, it was kept under another name
// and an empty profile took its place: copies that name (NUL-terminated, cut to cb) and returns
// TRUE. FALSE when the file was sound.
BOOL PrfQueryDamagedCopy(HINI hini, PSZ buffer, ULONG cb);
