// The window-object framework: every window of memoleaf is an object whose client window's
// messages reach its virtual WindowProc through the one common window procedure.
#pragma once

#include "platform/Types.h"

#include <utility>

// The root of all framework objects. Fields of derived types start zeroed by their default
// member initialisers; Done is the first virtual operation.
class BaseObject {
public:
    virtual void Done() {}
    virtual ~BaseObject() = default;

    BaseObject(const BaseObject&) = delete;
    BaseObject& operator=(const BaseObject&) = delete;

protected:
    BaseObject() = default;
};

// Builds an object on the heap and runs its Init: constructors cannot dispatch to the virtual
// operations that Init calls, so the two steps are separate.
template <class T, class... Args>
T* MakeObject(Args&&... args) {
    T* object = new T();
    object->Init(std::forward<Args>(args)...);
    return object;
}

// Runs the object's Done, then frees it. Null is allowed.
void DisposeObject(BaseObject* object);

// Owns the window thread's anchor block and message queue and runs the message loop. One static
// instance exists; it is never made on the heap.
class ApplicationObject : public BaseObject {
public:
    ApplicationObject() = default;
    // Ends the process with exit code 254 when the message queue cannot be created.
    virtual void Init();
    // Dispatches messages until WM_QUIT.
    void Run();
    void Done() override;
};

class WindowObject : public BaseObject {
public:
    void Done() override;
    virtual void RegisterClass();
    virtual MRESULT WindowProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) = 0;
    virtual void CreateWindow() {}

    PCSZ ClassName = nullptr; // static text, outlives the object
    PCSZ Title = nullptr;     // valid only while the windows are created
    HWND FrameWindow = NULLHANDLE;
    HWND ClientWindow = NULLHANDLE;

protected:
    WindowObject() = default;
    // Registers the class and creates the invisible frame with its client, which is bound to this
    // object at its WM_CREATE; then calls CreateWindow. Creation is not checked.
    void Init(PCSZ title, PCSZ className, ULONG frameFlags);
};

// The one window procedure of every framework class.
MRESULT CommonWindowProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);

extern HAB AnchorBlock;
extern HMQ MessageQueue;
extern WindowObject* CreatingObject; // whose windows are being created; read at WM_CREATE
extern ULONG ResourceId;             // icon and accelerator table of the next frame
extern HMODULE ResourceModule;       // module they come from
extern HWND ParentWindow;            // parent of every standard window

// ResourceId until a window type sets it; each type sets its own before it constructs a window.
inline constexpr ULONG InitialResourceId = 11000;
inline constexpr ULONG MQ_EXIT_CODE = 254; // the window thread has no message queue

// Appends an item to the pull-down of the system menu of the client's frame: a separator when
// text is empty, otherwise a text item with the id.
void AddSystemMenuItem(USHORT id, PCSZ text, HWND client);
