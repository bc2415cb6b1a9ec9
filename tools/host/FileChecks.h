#pragma once

#include "HostError.h"

#include <filesystem>
#include <string>

// The host's rules for the files it is given: it reads only regular files (a pipe or a device would block or never
// end), and writes only a new path or over a regular file (never a device, a pipe, a folder or a link).
namespace FileChecks
{
inline void requireReadable (const std::string& path)
{
    std::error_code error;
    const auto status = std::filesystem::status (path, error);

    if (! std::filesystem::exists (status))
        throw HostError ("no such file: " + path);

    if (! std::filesystem::is_regular_file (status))
        throw HostError ("not a regular file: " + path);
}

inline void requireReplaceable (const std::string& path)
{
    std::error_code error;
    const auto status = std::filesystem::symlink_status (path, error);

    if (std::filesystem::exists (status) && ! std::filesystem::is_regular_file (status))
        throw HostError ("not a regular file, so not replaced: " + path);
}
} // namespace FileChecks
