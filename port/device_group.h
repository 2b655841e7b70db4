// The group that owns a device file: the group a user must belong to before
// the device lets them in (lp for /dev/parport0, dialout for /dev/ttyACM0).
#pragma once

#include <optional>
#include <string>

// The group's name, or its number when the system has no name for it; none,
// with errno set, when the file cannot be looked at.
std::optional<std::string> DeviceGroup(const std::string& path);
