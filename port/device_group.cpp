/*
 * Finds the group owning a device file through stat, by name, or by number when unnamed.
 */
#include "port/device_group.h"

#include <grp.h>
#include <sys/stat.h>

std::optional<std::string> DeviceGroup(const std::string& path)
{
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) return std::nullopt;
    const group* owner = ::getgrgid(info.st_gid);
    return owner ? std::string(owner->gr_name) : std::to_string(info.st_gid);
}
