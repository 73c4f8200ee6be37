// How long the UI thread was kept from its event loop: a 2 ms timer ticks and
// the longest gap between two ticks is kept.
#pragma once

#include "BenchTools.h"

#include <QTimer>

#include <algorithm>

namespace bench {

class StallMeter {
public:
    StallMeter()
    {
        timer_.setTimerType(Qt::PreciseTimer);
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            longest_ = std::max(longest_, MillisecondsSince(last_));
            last_ = Clock::now();
        });
    }
    // Starts a measurement afresh.
    void Start()
    {
        longest_ = 0;
        last_ = Clock::now();
        timer_.start(2);
    }
    // The longest gap since Start, the one still open included.
    double Stop()
    {
        timer_.stop();
        longest_ = std::max(longest_, MillisecondsSince(last_));
        return longest_;
    }

private:
    QTimer timer_;
    Clock::time_point last_;
    double longest_ = 0;
};

} // namespace bench
