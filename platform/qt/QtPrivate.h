// Private to the Qt adapter: where each piece lives.
#pragma once

#include <QTimer>
#include <QWidget>
#include <chrono>
#include <deque>
#include <map>
#include <memory>
#include <vector>

#include "platform/qt/View.h"
#include "platform/win/Backend.h"
#include "platform/win/Win.h"

namespace pmqt {

// The adapter's standing with the core: only it makes the key for what the toolkit tells the core.
class Adapter {
public:
    static ToolkitKey key() { return ToolkitKey{}; }
};

// ---- Views.cpp / ViewInput.cpp
std::unique_ptr<View> createGenericView(HWND hwnd, QWidget* parent);
void registerView(HWND hwnd, View* view); // nullptr forgets it
HWND topLevelWindowOf(HWND hwnd);
// Hands a mouse event to the core for target, at local (target's PM coordinates).
bool deliverMouse(HWND target, POINTL local, QMouseEvent* e, const std::function<void()>& nativeDefault);

// ---- FrameTracker.cpp: moving and sizing by hand, when the window manager's own move is not
// available (no button is down: WM_TRACKFRAME from a key, or a refused system move).
class FrameTracker {
public:
    explicit FrameTracker(QWidget& window, HWND frame) : window_(window), frame_(frame) {}
    void start(USHORT flags, bool byMouse);
    bool active() const { return active_; }
    // Each returns TRUE when the tracker took the event.
    bool mouseMoved(QPoint global);
    bool mouseButton(bool pressed);
    bool key(int qtKey);

private:
    void apply(QPoint delta);
    void finish();

    QWidget& window_;
    HWND frame_;
    bool active_ = false;
    bool byMouse_ = false;
    USHORT flags_ = 0;
    QRect start_;
    QPoint cursorStart_, keyDelta_;
    QSize minimum_; // the frame's minimum tracking size
    QPoint step_;   // pels per arrow key
};
// The frame's tracking sizes and key steps (WM_QUERYTRACKINFO); defaults for a window that gives
// none.
TRACKINFO trackInfo(HWND frame, USHORT flags);

class TopLevelView;

// ---- X11Placement.cpp: where a top-level view stands on X. Geometry comes from the server, never
// from the toolkit's possibly stale idea; the model wins while the window manager settles after a
// map or a request of ours; a move made outside goes into the model once X shows it steadily.
class X11Placement {
public:
    explicit X11Placement(TopLevelView& view);
    // The toolkit runs on X: the view leaves its geometry to this.
    static bool available();
    // On X with no window manager: the program's own requests stack the windows.
    static bool bareServer();
    // Of these native top-level windows, the ones at the bottom of the server's stacking first.
    // A window taken down from the middle of the stack makes the server work out everything
    // below it again; taken bottom first, each costs it next to nothing.
    static std::vector<WId> bottomFirst(const std::vector<WId>& windows);
    // Destroys native windows on X behind the toolkit's back, in the given order, with no round
    // trip: only for a process that is about to end.
    static void destroyNatively(const std::vector<WId>& windows);
    // The view asked for the model's geometry.
    void requested();
    // A by-hand move or size (FrameTracker) just ended.
    void trackerEnded();
    // The window manager moves or sizes the window for the user from now on, until the user lets
    // go of the mouse button.
    void systemMoveStarted();
    // The model's geometry is not to be sent to X now: the window manager moves the window for
    // the user, or holds it in a state of its own (its full screen, its maximise).
    bool geometryHeld() const { return systemMove_.isActive() || imposed_; }
    // The toolkit saw the window move or change size.
    void geometryChanged();
    // An event of the view's native window.
    void nativeEvent(const QByteArray& eventType, const void* message);
    // No window manager stands between the view and X: the server has the window exactly where
    // the toolkit put it, so the toolkit's geometry needs no look at the server.
    bool direct() const;
    // Maps or withdraws the view's native window on X itself, which costs no round trip where
    // the toolkit's own show asks the server twice; FALSE when not on X.
    bool mapNatively(bool on);
    // Gives the native window the frame's icon as the window manager reads it (_NET_WM_ICON),
    // straight from the shared icon: no toolkit icon and pixmaps kept per window. FALSE when not
    // on X.
    bool setIcon(HWND frame);
    // Stacks the native window right below `above`'s, before it is mapped; nothing where a
    // window manager does the stacking or `above` is null.
    void stackBelow(const TopLevelView* above);

private:
    QRect onServer() const;
    bool watching() const;
    void recheck();
    void systemMovePolled();
    void systemMoveEnded();
    void stateChanged();
    void beginSettling(std::chrono::milliseconds atLeast);
    void windowManagerActive();
    void settled();
    void reassert(const QRect& want);
    void mapped();
    void unmapped();

    TopLevelView& view_;
    bool mapped_ = false;                               // X has the window mapped
    bool reparented_ = false;                           // a window manager's frame holds it
    QTimer settle_;                                     // runs while the model wins over X
    std::chrono::steady_clock::time_point settleUntil_; // settling lasts at least until then
    int reasserts_ = 0;                                 // model geometry re-sent while settling
    QTimer recheck_;                                    // confirms an outside move
    QRect seen_;                                        // where X had the window at the last look
    QTimer systemMove_;                                 // runs while the window manager moves it for the user
    bool imposed_ = false; // the window manager holds it full screen or maximised
};

// ---- FrameView.cpp: the real top-level window of a top-level PM window (a frame, mostly),
// drawn in the PM style, with the views of its tree as flat children.
class TopLevelView final : public QWidget, public View {
public:
    explicit TopLevelView(HWND hwnd);
    ~TopLevelView() override;
    QWidget* widget() override { return this; }
    void refresh() override { update(); }

    // Brings the view to the model's window; a show is only noted (showPending).
    void sync();
    // The model shows the window and it is not on the screen yet.
    bool showPending() const { return showPending_; }
    // Puts the window on the screen, right below `above` (null: on top) where no window manager
    // stacks it.
    void showNow(const TopLevelView* above);
    // The view is on the screen: the toolkit's visibility, unless the native window was withdrawn
    // on X behind the toolkit's back (see showOnScreen).
    bool onScreen() const { return isVisible() && !withdrawn_; }
    void refreshWindow(HWND hwnd);
    void forget(HWND hwnd);
    bool track(USHORT flags);
    void focusTo(HWND hwnd);
    View* child(HWND hwnd);

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void keyReleaseEvent(QKeyEvent* e) override;
    void moveEvent(QMoveEvent*) override;
    void resizeEvent(QResizeEvent*) override;
    void changeEvent(QEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void showEvent(QShowEvent* e) override;
    bool nativeEvent(const QByteArray& eventType, void* message, qintptr* result) override;

private:
    friend class X11Placement;
    void showOnScreen(bool on, const TopLevelView* above = nullptr);
    void syncTree(HWND parent, QPoint origin, LONG parentCy, bool visible, std::map<HWND, bool>& seen);
    QRect modelGeometry();
    void expectEcho(const QRect& requested);
    void report(const QRect& r);
    void geometryFromToolkit();
    bool afterTracker(bool taken);
    HWND hitTest(QPoint p, POINTL& local);
    HWND keyTarget();
    void mouse(QMouseEvent* e);

    std::map<HWND, std::unique_ptr<View>> children_;
    std::deque<QRect> requested_; // geometries we asked for and whose echo we expect
    HWND pressed_ = NULLHANDLE;   // the window that got the button press: motion goes to it
    FrameTracker tracker_;
    X11Placement placement_;
    bool withdrawn_ = false;                  // hidden on X only, the toolkit still has it shown
    bool showPending_ = false;                // see showPending
    const TopLevelView* showBelow_ = nullptr; // where the toolkit's show in progress puts the window
};

// ---- FramePainter.cpp
void paintFrame(QPainter& p, HWND frame, const QRect& area);

} // namespace pmqt
