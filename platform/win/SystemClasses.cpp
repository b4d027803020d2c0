// Every class of the layer, registered once per process at the first WinInitialize. A control
// class adds its registration function here (see WindowClass.h).
#include "platform/win/ControlState.h"
#include "platform/win/WinPrivate.h"

void win::registerSystemClasses() {
    registerFrameClass();
    registerFrameControlClasses();
    registerMenuClass();
    registerMleClass();
    registerListBoxClass();
    registerButtonClass();
    registerStaticClass();
    registerEntryFieldClass();
}
