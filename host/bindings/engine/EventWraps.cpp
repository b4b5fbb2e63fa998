// The engine's event classes, one per listener type of the callback list: engine::Event over
// exactly the listener's signature, so a listener made from a script function is added and
// removed as it is (removal finds the entry the factory's shared adapter made). The script name
// follows the listener's: "EventAction_int" listens to "Event_int".
#include <cstring>
#include <string>

#include "host/callbacks/CallbackTypes.h"
#include "host/bindings/engine/EngineWraps.h"
#include "platform/core/Callback.h"
#include "platform/lua/LuaBinding.h"

namespace {

// The second parameter is filled in from the listener, so users name the listener alone. This
// general form has no body: a listener whose signature does not return void fails to compile.
template <class Listener, class Signature = typename Listener::Signature>
struct EventGlue;

// Splits the signature into its argument types, which Invoke needs in order to declare its
// parameters.
template <class Listener, class... A>
struct EventGlue<Listener, void(A...)> {
    using EventType = engine::Event<void(A...)>;

    // Taking the exact listener type, and not a general callable, tells the binding which type to
    // make from a script function. RemoveListener takes the same type, so both calls receive the
    // same kind of listener.
    static void AddListener(EventType& self, const Listener& listener) {
        self.AddListener(listener);
    }
    static void RemoveListener(EventType& self, const Listener& listener) {
        self.RemoveListener(listener);
    }
    // The arguments arrive by value and are moved on, so a string or byte buffer is not copied a
    // second time on its way to the event.
    static void Invoke(EventType& self, A... args) { self.Invoke(std::move(args)...); }

    static std::string ScriptName() {
        constexpr const char* kListenerPrefix = "EventAction";
        // Adding the prefix length, 11, to the pointer skips "EventAction": for "EventAction_bool"
        // it lands on "_bool", giving "Event_bool". The name must begin with that prefix, since
        // nothing here checks it.
        return std::string("Event") + (Listener::kScriptName + std::strlen(kListenerPrefix));
    }

    static void Register(engine::LuaState& state) {
        using namespace engine::bind;
        // Kept in a local so that the pointer from c_str() stays valid through the whole chain
        // below.
        const std::string name = ScriptName();
        // The class type depends on the template parameter, so the member templates called on it
        // need the template keyword to parse. New takes no arguments: a script starts with an
        // empty event and adds listeners afterwards.
        Class<EventType>(state, name.c_str())
            .template Function<SelfFn<&AddListener>>("AddListener")
            .template Function<SelfFn<&RemoveListener>>("RemoveListener")
            .template Function<Fn<&EventType::RemoveAllListeners>>("RemoveAllListeners")
            .template Function<SelfFn<&Invoke>>("Invoke")
            .template New<Ctor<>>()
            .ToString()
            .End();
    }
};

}  // namespace

// Defines one Register by handing over to the glue for its listener. The macro adds the callbacks
// namespace itself, so the second argument is written without it.
#define GAMEHOST_EVENT_WRAP(Wrap, Listener)              \
    void Wrap::Register(engine::LuaState& state) {       \
        EventGlue<callbacks::Listener>::Register(state); \
    }

// Each use gives a body to one Register declared in EngineWraps.h. A new event needs the struct
// there, a listener type in callbacks and a line here; without the line, a call to its Register
// fails at link time. The two names in a line must belong together, as the compiler accepts any
// listener with a void signature.
GAMEHOST_EVENT_WRAP(engine_Events_EventWrap, engine_Events_EventAction)
GAMEHOST_EVENT_WRAP(engine_Events_Event_boolWrap, engine_Events_EventAction_bool)
GAMEHOST_EVENT_WRAP(engine_Events_Event_stringWrap, engine_Events_EventAction_string)
GAMEHOST_EVENT_WRAP(engine_Events_Event_floatWrap, engine_Events_EventAction_float)
GAMEHOST_EVENT_WRAP(engine_Events_Event_engine_Vector2Wrap,
                    engine_Events_EventAction_engine_Vector2)
GAMEHOST_EVENT_WRAP(engine_Events_Event_intWrap, engine_Events_EventAction_int)
GAMEHOST_EVENT_WRAP(engine_Events_Event_engine_TextureWrap,
                    engine_Events_EventAction_engine_Texture)
GAMEHOST_EVENT_WRAP(engine_Events_Event_engine_SceneObjectWrap,
                    engine_Events_EventAction_engine_SceneObject)
GAMEHOST_EVENT_WRAP(engine_Events_Event_engine_Collision2DWrap,
                    engine_Events_EventAction_engine_Collision2D)
GAMEHOST_EVENT_WRAP(engine_Events_Event_engine_Collider2DWrap,
                    engine_Events_EventAction_engine_Collider2D)
GAMEHOST_EVENT_WRAP(engine_Events_Event_DebugMgr_ProtoInfoWrap,
                    engine_Events_EventAction_DebugMgr_ProtoInfo)
GAMEHOST_EVENT_WRAP(engine_Events_Event_engine_AssetBundleWrap,
                    engine_Events_EventAction_engine_AssetBundle)
GAMEHOST_EVENT_WRAP(engine_Events_Event_engine_ObjectWrap, engine_Events_EventAction_engine_Object)
GAMEHOST_EVENT_WRAP(engine_Events_Event_engine_ObjectsWrap,
                    engine_Events_EventAction_engine_Objects)
GAMEHOST_EVENT_WRAP(engine_Events_Event_engine_SpriteRendererWrap,
                    engine_Events_EventAction_engine_SpriteRenderer)
GAMEHOST_EVENT_WRAP(engine_Events_Event_bytesWrap, engine_Events_EventAction_bytes)
GAMEHOST_EVENT_WRAP(engine_Events_Event_engine_SpriteWrap, engine_Events_EventAction_engine_Sprite)
GAMEHOST_EVENT_WRAP(engine_Events_Event_engine_SocketErrorWrap,
                    engine_Events_EventAction_engine_SocketError)
GAMEHOST_EVENT_WRAP(engine_Events_Event_PacketWrap, engine_Events_EventAction_Packet)
GAMEHOST_EVENT_WRAP(engine_Events_Event_engine_Scene_engine_LoadSceneModeWrap,
                    engine_Events_EventAction_engine_Scene_engine_LoadSceneMode)
GAMEHOST_EVENT_WRAP(engine_Events_Event_engine_SceneWrap, engine_Events_EventAction_engine_Scene)
GAMEHOST_EVENT_WRAP(engine_Events_Event_engine_Scene_engine_SceneWrap,
                    engine_Events_EventAction_engine_Scene_engine_Scene)

#undef GAMEHOST_EVENT_WRAP
