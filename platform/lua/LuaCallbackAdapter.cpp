/*
 * Lets host callbacks hold script functions and recognises, from a raw address, which callback
 * targets are adapters. An adapter enters its address in one shared set when built and leaves it
 * when destroyed, and Find consults that set. Adapters and bindings take separate holder counts on
 * the same references, so disposing an adapter gives back its own counts and leaves those of its
 * bindings. Destructors queue their counts on the state's list, whereas Dispose gives them back
 * directly.
 */
#include "platform/lua/LuaCallbackAdapter.h"

#include <unordered_set>

#include "platform/lua/LuaException.h"
#include "platform/lua/LuaState.h"

namespace engine {
namespace {

std::unordered_set<const void*>& LiveAdapters() {
    static std::unordered_set<const void*> live;
    return live;
}

bool Present(const LuaRef* ref) {
    return ref != nullptr && ref->present();
}

}  // namespace

void DelayRelease(const std::shared_ptr<LuaRef>& ref) {
    if (!ref || !ref->present()) {
        return;
    }
    if (LuaState* state = ref->state()) {
        state->DelayDispose(ref);
    }
}

LuaCallbackAdapter::LuaCallbackAdapter(std::shared_ptr<LuaFunction> function,
                                       std::shared_ptr<LuaTable> selfTable)
    : func_(std::move(function)), self_(std::move(selfTable)) {
    if (Present(func_.get())) {
        func_->AddRef();
    }
    if (Present(self_.get())) {
        self_->AddRef();
    }
    LiveAdapters().insert(this);
}

// The adapter's own holds, like a callback's, go back through the delayed-release list.
LuaCallbackAdapter::~LuaCallbackAdapter() {
    LiveAdapters().erase(this);
    DelayRelease(func_);
    DelayRelease(self_);
}

bool LuaCallbackAdapter::present() const {
    return Present(func_.get()) || Present(self_.get());
}

bool LuaCallbackAdapter::Equals(const LuaCallbackAdapter* a, const LuaCallbackAdapter* b) {
    if (a == b) {
        return true;
    }
    if (a == nullptr || b == nullptr) {
        return false;
    }
    // Two distinct adapters whose functions are both released are unequal, even if everything else
    // matches.
    return Present(a->func_.get()) && LuaRef::Equals(a->func_.get(), b->func_.get()) &&
           LuaRef::Equals(a->self_.get(), b->self_.get());
}

void LuaCallbackAdapter::Dispose() {
    method = LuaAdapterMethod::None;
    if (Present(func_.get())) {
        func_->Dispose();
    }
    if (Present(self_.get())) {
        self_->Dispose();
    }
    // Once these are null, the destructor's DelayRelease calls return early and no count is given
    // back twice.
    func_.reset();
    self_.reset();
}

LuaCallbackAdapter* LuaCallbackAdapter::Find(const void* target) {
    auto& live = LiveAdapters();
    // The lookup compares addresses only, so a target of another kind is never dereferenced.
    if (target == nullptr || live.find(target) == live.end()) {
        return nullptr;
    }
    return static_cast<LuaCallbackAdapter*>(const_cast<void*>(target));
}

LuaFunction& LuaCallbackAdapter::Function() const {
    if (!func_) {
        throw LuaException("the callback adapter has been disposed");
    }
    return *func_;
}

// The adapter must not be null. Members initialise in declaration order, so adapter_ is set before
// func_ and self_ are copied from it; these copies survive a later Dispose of the adapter.
LuaAdapterBinding::LuaAdapterBinding(std::shared_ptr<LuaCallbackAdapter> adapter)
    : adapter_(std::move(adapter)), func_(adapter_->func()), self_(adapter_->self()) {
    if (Present(func_.get())) {
        func_->AddRef();
    }
    if (Present(self_.get())) {
        self_->AddRef();
    }
}

LuaAdapterBinding::~LuaAdapterBinding() {
    DelayRelease(func_);
    DelayRelease(self_);
}

}  // namespace engine
