// A four-part version number of the language library's kind; only its identity so far.
#pragma once

#include <memory>

namespace System {

class Version : public std::enable_shared_from_this<Version> {
public:
    int major = 0;
    int minor = 0;
    int build = -1;
    int revision = -1;
};

}  // namespace System
