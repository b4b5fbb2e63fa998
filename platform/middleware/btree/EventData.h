//  Only identity and the destroyed test so far; the code that drives it completes this class.
#pragma once

#include "platform/core/Object.h"

namespace middleware::btree {

class EventData : public engine::Object {
public:
    using engine::Object::Object;
};

}  // namespace middleware::btree

namespace middleware::btree {

// Event data carrying one value of T.
template <class T>
class EventDataOf : public EventData {
public:
    T value{};
};

}  // namespace middleware::btree
