// platform_posix_local.h -- what the POSIX platform files share among themselves
#pragma once

#include <string>

namespace platform {

// Where a symbolic link points, however long; empty when the path is no link or cannot be read.
std::string ReadLinkTarget(const std::string& path);

}  // namespace platform
