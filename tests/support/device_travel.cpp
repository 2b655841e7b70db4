/*
 * Tracks a device's position as milliseconds of travel between two end switches, moving it by the
 * clock time elapsed under a motor direction and clamping it to both ends.
 */
#include "support/device_travel.h"

#include <algorithm>

using std::chrono::milliseconds;

DeviceTravel::DeviceTravel(Clock clock, milliseconds travelTime)
    : clock_(std::move(clock)), travelTime_(travelTime), position_(travelTime),
      lastUpdate_(clock_())
{}

int DeviceTravel::Direction(bool d0, bool d1)
{
    if (d1 && !d0) return -1;
    if (d0 && !d1) return +1;
    return 0;
}

void DeviceTravel::Advance(int direction)
{
    const milliseconds now = clock_();
    // A clock that runs backwards moves nothing.
    const milliseconds elapsed = std::max(now - lastUpdate_, milliseconds{0});
    lastUpdate_ = now;
    position_ = std::clamp(position_ + direction * elapsed, milliseconds{0}, travelTime_);
}

void DeviceTravel::Place(milliseconds position)
{
    position_ = std::clamp(position, milliseconds{0}, travelTime_);
}
