#pragma once

#include <stdexcept>

// A failure the host reports to its user: a bundle that does not load, a file that cannot be read or
// written, a parameter ID or value that the plug-in does not know.
class HostError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};
