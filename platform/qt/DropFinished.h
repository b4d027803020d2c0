// Whether the program that took a drop has finished with it. The desktop's drag protocol ends a
// drop with a "finished" message from the target, which may come after the toolkit's drag call
// returned; the toolkit does not report it, so this watches for it.
#pragma once

#include <QAbstractNativeEventFilter>

#include <cstdint>

namespace pmqt {

class DropFinished final : public QAbstractNativeEventFilter {
public:
    // Watches from now on; create it before the drag starts.
    DropFinished();
    ~DropFinished() override;
    DropFinished(const DropFinished&) = delete;
    DropFinished& operator=(const DropFinished&) = delete;

    // Serves the toolkit's events until the target has finished, or for at most `ms`; returns
    // whether it finished. Without the X11 drag protocol (offscreen) returns at once, FALSE.
    bool wait(int ms);
    // Whether the target reported that it took the drop (the flag of its "finished" message).
    bool accepted() const { return accepted_; }

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

private:
    std::uint32_t finishedAtom_ = 0; // 0: not on X11
    bool finished_ = false;
    bool accepted_ = false;
};

} // namespace pmqt
