// Basic types of the platform layer's PM-style API: integer kinds, handles, message parameters
// and the small records every service shares.
#pragma once

#include <cstddef>
#include <cstdint>

using BYTE = std::uint8_t;
using CHAR = char;
using UCHAR = unsigned char;
using SHORT = std::int16_t;
using USHORT = std::uint16_t;
using LONG = std::int32_t;
using ULONG = std::uint32_t;
using BOOL = std::uint32_t;
using PSZ = char*;
using PCSZ = const char*;
using PCH = char*;
using PCHAR = char*;
using PCCH = const char*;
using PVOID = void*;
using APIRET = ULONG;

inline constexpr BOOL TRUE = 1;
inline constexpr BOOL FALSE = 0;

// Handles are 32 bits wide: window, semaphore and string handles are stored in 4-byte fields of
// profiles, the shared control block and drag items. 0 is never a valid handle.
using LHANDLE = std::uint32_t;
using HWND = LHANDLE;
using HAB = LHANDLE;
using HMQ = LHANDLE;
using HINI = LHANDLE;
using HMODULE = LHANDLE;
using HPS = LHANDLE;
using HPOINTER = LHANDLE;
using HACCEL = LHANDLE;
using HSTR = LHANDLE;
using HEV = LHANDLE;
using HMTX = LHANDLE;
using HFILE = LHANDLE;
using TID = ULONG;
using PID = ULONG;
using ERRORID = ULONG;
inline constexpr LHANDLE NULLHANDLE = 0;

// Message parameters and results are pointer-sized: many carry pointers. "Low" and "high" always
// mean bits 0-15 and 16-31.
using MPARAM = std::uintptr_t;
using MRESULT = std::uintptr_t;
inline constexpr MPARAM MPVOID = 0;

using PFNWP = MRESULT (*)(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);

constexpr MPARAM MPFROMLONG(LONG l) {
    return static_cast<MPARAM>(static_cast<std::intptr_t>(l));
}
constexpr MPARAM MPFROMULONG(ULONG l) {
    return static_cast<MPARAM>(l);
}
constexpr MPARAM MPFROMSHORT(USHORT s) {
    return static_cast<MPARAM>(s);
}
constexpr MPARAM MPFROM2SHORT(USHORT lo, USHORT hi) {
    return static_cast<MPARAM>(static_cast<ULONG>(lo) | (static_cast<ULONG>(hi) << 16));
}
constexpr MPARAM MPFROMHWND(HWND h) {
    return static_cast<MPARAM>(h);
}
inline MPARAM MPFROMP(const void* p) {
    return reinterpret_cast<MPARAM>(p);
}
constexpr LONG LONGFROMMP(MPARAM mp) {
    return static_cast<LONG>(static_cast<ULONG>(mp));
}
constexpr ULONG ULONGFROMMP(MPARAM mp) {
    return static_cast<ULONG>(mp);
}
constexpr USHORT SHORT1FROMMP(MPARAM mp) {
    return static_cast<USHORT>(mp & 0xFFFF);
}
constexpr USHORT SHORT2FROMMP(MPARAM mp) {
    return static_cast<USHORT>((mp >> 16) & 0xFFFF);
}
constexpr HWND HWNDFROMMP(MPARAM mp) {
    return static_cast<HWND>(mp);
}
inline void* PVOIDFROMMP(MPARAM mp) {
    return reinterpret_cast<void*>(mp);
}

constexpr MRESULT MRFROMLONG(LONG l) {
    return static_cast<MRESULT>(static_cast<std::intptr_t>(l));
}
constexpr MRESULT MRFROMSHORT(USHORT s) {
    return static_cast<MRESULT>(s);
}
constexpr MRESULT MRFROM2SHORT(USHORT lo, USHORT hi) {
    return MPFROM2SHORT(lo, hi);
}
inline MRESULT MRFROMP(const void* p) {
    return reinterpret_cast<MRESULT>(p);
}
constexpr LONG LONGFROMMR(MRESULT mr) {
    return static_cast<LONG>(static_cast<ULONG>(mr));
}
constexpr USHORT SHORT1FROMMR(MRESULT mr) {
    return static_cast<USHORT>(mr & 0xFFFF);
}
constexpr USHORT SHORT2FROMMR(MRESULT mr) {
    return static_cast<USHORT>((mr >> 16) & 0xFFFF);
}
inline void* PVOIDFROMMR(MRESULT mr) {
    return reinterpret_cast<void*>(mr);
}

struct POINTL {
    LONG x;
    LONG y;
};

// PM rectangle: inclusive-exclusive, origin lower left.
struct RECTL {
    LONG xLeft;
    LONG yBottom;
    LONG xRight;
    LONG yTop;
};

// Window position record. Its layout is stored raw in profiles (36 bytes, every field 32 bits,
// little-endian, in this order), so it must not change.
struct SWP {
    ULONG fl;              // SWP_* flags as the layer reports them
    LONG cy;               // height, pels
    LONG cx;               // width, pels
    LONG y;                // bottom edge, PM coordinates relative to the parent
    LONG x;                // left edge, PM coordinates relative to the parent
    HWND hwndInsertBehind; // as returned; ignored when read back
    HWND hwnd;             // the window described
    ULONG ulReserved1;
    ULONG ulReserved2;
};
static_assert(sizeof(SWP) == 36, "SWP is stored raw in profiles");

// Message record filled by WinGetMsg and WinPeekMsg.
struct QMSG {
    HWND hwnd;
    ULONG msg;
    MPARAM mp1;
    MPARAM mp2;
    ULONG time; // milliseconds since an arbitrary start
    POINTL ptl; // pointer position on the desktop when the message was queued
    ULONG reserved;
};

struct DATETIME {
    UCHAR hours;
    UCHAR minutes;
    UCHAR seconds;
    UCHAR hundredths;
    UCHAR day;
    UCHAR month;
    USHORT year; // full year, e.g. 2026
    SHORT timezone;
    UCHAR weekday; // 0 = Sunday
};
