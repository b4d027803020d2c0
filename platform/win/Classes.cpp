// Window classes: the program's (WinRegisterClass) and the layer's own, and per-window class state.
#include "platform/win/WinPrivate.h"

using namespace win;

namespace {

BOOL registerClass(PCSZ className, PFNWP proc, ULONG classStyle, ULONG cbWindowData, bool system) {
    if (!className || !*className || !proc) {
        setError(PMERR_INVALID_PARAMETER);
        return FALSE;
    }
    Lock lock(state().lock);
    auto& classes = state().classes;
    auto it = classes.find(className);
    if (it != classes.end()) {
        WindowClass& cls = *it->second;
        if (cls.system) {
            // The layer's classes are shared by every window; the program cannot replace them.
            if (system) return TRUE;
            setError(PMERR_INVALID_CLASS);
            return FALSE;
        }
        // Registering again (the framework does so at every construction) updates the class.
        cls.proc = proc;
        cls.style = classStyle;
        cls.cbWindowData = cbWindowData;
        return TRUE;
    }
    classes.emplace(className, std::make_unique<WindowClass>(
                                   WindowClass{className, proc, classStyle, cbWindowData, system}));
    return TRUE;
}

} // namespace

BOOL WinRegisterClass(HAB, PCSZ className, PFNWP proc, ULONG classStyle, ULONG cbWindowData) {
    apiEntry();
    return registerClass(className, proc, classStyle, cbWindowData, false);
}

BOOL WinRegisterSystemClass(PCSZ className, PFNWP proc, ULONG classStyle, ULONG cbWindowData) {
    apiEntry();
    return registerClass(className, proc, classStyle, cbWindowData, true);
}

BOOL WinSetClassData(HWND hwnd, std::unique_ptr<ClassData> data) {
    std::unique_ptr<ClassData> old;
    WindowEntry w(hwnd);
    if (!w) return FALSE;
    old = std::exchange(w->classData, std::move(data));
    w.lock().unlock();
    return TRUE;
}

ClassData* WinQueryClassData(HWND hwnd) {
    WindowEntry w(hwnd);
    return w ? w->classData.get() : nullptr;
}
