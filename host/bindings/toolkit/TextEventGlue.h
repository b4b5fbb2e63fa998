// The class table of an event that carries a text by reference (the input field's events, the
// press triggers' custom event): the scripts' text listeners take the text by value, so such an
// event publishes its own listener members over the text listener's type. An adapted listener
// keeps the script listener's target, so removing the same function finds it.
#pragma once

#include <string>

#include "host/bindings/toolkit/ToolkitGlue.h"
#include "host/callbacks/CallbackTypes.h"
#include "platform/core/Callback.h"
#include "platform/lua/LuaBinding.h"

namespace toolkit_glue {

template <class Event>
struct TextEventGlue {
    using Listener = callbacks::engine_Events_EventAction_string;
    using HostListener = engine::Callback<void(const std::string&)>;

    static void AddListener(Event& event, const Listener& listener) {
        event.AddListener(AdaptCallback<HostListener>(listener));
    }
    static void RemoveListener(Event& event, const Listener& listener) {
        event.RemoveListener(AdaptCallback<HostListener>(listener));
    }
    static void Invoke(Event& event, const std::string& text) { event.Invoke(text); }

    static void Register(engine::LuaState& state, const char* name) {
        using namespace engine::bind;
        Class<Event, engine::Event<void(const std::string&)>>(state, name)
            .template Function<SelfFn<&AddListener>>("AddListener")
            .template Function<SelfFn<&RemoveListener>>("RemoveListener")
            .template Function<Fn<&Event::RemoveAllListeners>>("RemoveAllListeners")
            .template Function<SelfFn<&Invoke>>("Invoke")
            .template New<Ctor<>>()
            .ToString()
            .End();
    }
};

}  // namespace toolkit_glue
