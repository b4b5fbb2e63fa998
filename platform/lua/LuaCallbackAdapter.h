// The base of every adapter that lets a host callback run a script function (optionally with a
// self table passed first). The runtime's callback operations recognise adapters among the
// targets of a callback's entries through the live-adapter lookup, so no platform code needs to
// know the host's callback types.
//
// Main thread only.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/lua/LuaRef.h"

namespace engine {

enum class LuaAdapterMethod : uint8_t { None, Call, CallWithSelf };

class LuaCallbackAdapter : public std::enable_shared_from_this<LuaCallbackAdapter> {
public:
    explicit LuaCallbackAdapter(std::shared_ptr<LuaFunction> function,
                                std::shared_ptr<LuaTable> selfTable = nullptr);
    virtual ~LuaCallbackAdapter();
    LuaCallbackAdapter(const LuaCallbackAdapter&) = delete;
    LuaCallbackAdapter& operator=(const LuaCallbackAdapter&) = delete;

    const std::shared_ptr<LuaFunction>& func() const { return func_; }
    const std::shared_ptr<LuaTable>& self() const { return self_; }
    LuaAdapterMethod method = LuaAdapterMethod::None;

    // Absent when its function and its self table are both released (or missing).
    bool present() const;
    // Same object, or equal function and self table references with a present function.
    static bool Equals(const LuaCallbackAdapter* a, const LuaCallbackAdapter* b);

    // Gives back the adapter's holds on its references and forgets them; later invocations fail
    // before the script stack is touched.
    void Dispose();

    // The live adapter whose address an entry's target holds, or nullptr.
    static LuaCallbackAdapter* Find(const void* target);

protected:
    // The function to run; throws when the adapter holds none.
    LuaFunction& Function() const;

private:
    std::shared_ptr<LuaFunction> func_;
    std::shared_ptr<LuaTable> self_;
};

// One host callback's hold on an adapter: made for every callback bound to an adapter (also one
// bound to a reused adapter), it takes one holder count on the function and the self table and
// hands both back through the delayed-release list when the last copy of that callback goes.
class LuaAdapterBinding {
public:
    explicit LuaAdapterBinding(std::shared_ptr<LuaCallbackAdapter> adapter);
    ~LuaAdapterBinding();
    LuaAdapterBinding(const LuaAdapterBinding&) = delete;
    LuaAdapterBinding& operator=(const LuaAdapterBinding&) = delete;

    LuaCallbackAdapter* adapter() const { return adapter_.get(); }

private:
    std::shared_ptr<LuaCallbackAdapter> adapter_;
    std::shared_ptr<LuaFunction> func_;
    std::shared_ptr<LuaTable> self_;
};

// Hands one holder count of ref to its state's delayed-release list (given back at once when the
// state is gone, which frees nothing any more).
void DelayRelease(const std::shared_ptr<LuaRef>& ref);

}  // namespace engine
