// A boolean in exactly one byte of job data: 0 is false, any other value true, true is stored
// as 1.
#pragma once

#include <cstdint>

namespace KVRS::Rendering {

struct bytebool {
    uint8_t m_Value = 0;

    bytebool() = default;
    bytebool(bool o) : m_Value(o ? 1 : 0) {}

    bool value() const { return m_Value != 0; }
    void set_value(bool v) { m_Value = v ? 1 : 0; }
    operator bool() const { return m_Value != 0; }
};

static_assert(sizeof(bytebool) == 1);

}  // namespace KVRS::Rendering
