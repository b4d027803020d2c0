// The start of a benchmark that works on real notes on the offscreen window layer: the
// application, the private semaphores and the desktop's size as memoleaf sets them up.
#pragma once

#include "control/ControlSetup.h"
#include "core/Framework.h"
#include "core/Globals.h"
#include "platform/Pm.h"

#include <benchmark/benchmark.h>

#include <cstdlib>

inline int RunOffscreenNoteBenchmarks(int argc, char** argv, ApplicationObject& application) {
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    application.Init();
    CreatePrivateSemaphores();
    SWP desktop{};
    WinQueryWindowPos(HWND_DESKTOP, &desktop);
    DesktopWidth = desktop.cx;
    DesktopHeight = desktop.cy;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    DosExit(EXIT_PROCESS, 0);
    return 0;
}
