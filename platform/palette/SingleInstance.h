// One palette program per user and display: a second start hands its request (which palettes to
// show) to the first, which shows and raises them, and ends.
#pragma once

#include <QObject>
#include <QSocketNotifier>

#include <functional>
#include <memory>

namespace palette {

enum Wanted : char { kFonts = 'f', kColors = 'c', kBoth = 'b' };

class SingleInstance {
public:
    // Runs `show` here for each request, this one's first, when this is the first instance.
    explicit SingleInstance(std::function<void(Wanted)> show);
    ~SingleInstance();
    SingleInstance(const SingleInstance&) = delete;
    SingleInstance& operator=(const SingleInstance&) = delete;

    // False when another instance took the request: this one has nothing to show.
    bool first(Wanted wanted);

private:
    void accept();

    std::function<void(Wanted)> show_;
    int listening_ = -1;
    std::unique_ptr<QSocketNotifier> notifier_;
};

} // namespace palette
