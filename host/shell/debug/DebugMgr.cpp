/*
 * Collects log messages in a bounded text buffer and shows them in an on-screen console. Awake
 * claims the single instance and calls Wire, which finds the controls and subscribes to the log.
 * From then on each message runs through HandleLog into Append, and through SetText to the label
 * unless the console is paused. Pausing or hiding stops only the display, not the collecting.
 * OnDestroy ends the subscription and releases the instance.
 */
#include "host/shell/debug/DebugMgr.h"

#include "host/shell/debug/DebugMgrCacheWipe.h"
#include "host/shell/debug/DebugTexts.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/InputField.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/TaggedObjects.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"

using engine::Handle;
using engine::LogType;
using engine::SceneObject;

// A plain pointer that owns nothing: set by the first Awake and cleared when that same console is
// destroyed.
DebugMgr* DebugMgr::_inst = nullptr;

namespace {

// Characters of UTF-8 text: every byte that does not continue a sequence starts one.
size_t CountChars(const std::string& text) {
    size_t count = 0;
    for (unsigned char c : text) {
        // Continuation bytes have the form 10xxxxxx. In "é" (C3 A9) the mask leaves C0 for the
        // first byte, which counts, and 80 for the second, which does not.
        count += (c & 0xC0) != 0x80 ? 1 : 0;
    }
    return count;
}

// Bytes taken by the first `chars` characters (a cut never splits a sequence).
size_t BytesOfChars(const std::string& text, size_t chars) {
    size_t i = 0;
    while (i < text.size() && chars > 0) {
        ++i;
        // Steps over the rest of the current character: for "éa", one character takes 2 bytes and
        // two take 3. Asking for more characters than there are gives the text's full size.
        while (i < text.size() && (static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) {
            ++i;
        }
        --chars;
    }
    return i;
}

const char* TypeName(LogType type) {
    switch (type) {
        case LogType::Error:
            return "Error";
        case LogType::Assert:
            return "Assert";
        case LogType::Warning:
            return "Warning";
        case LogType::Log:
            return "Log";
        case LogType::Exception:
            return "Exception";
    }
    // Reached only by a value outside the listed kinds, which is then labelled as a plain log.
    return "Log";
}

// A missing object or component is logged and gives an empty handle, so the callers test the
// handle and the console works with the controls it has.
template <class T>
Handle<T> ComponentAt(engine::Transform& root, const char* path) {
    engine::Transform* found = root.Find(path);
    T* component =
        found && found->sceneObject() ? found->sceneObject()->GetComponent<T>() : nullptr;
    if (component == nullptr) {
        engine::Log::Error(std::string("DebugMgr: \"") + DebugTexts::kScrollView + "/" + path +
                           "\" is missing");
        return {};
    }
    return Handle<T>(std::static_pointer_cast<T>(component->shared_from_this()));
}

}  // namespace

void DebugMgr::Register() {
    engine::ComponentRegistry::Register<DebugMgr>(kTypeName);
}

DebugMgr* DebugMgr::Inst() {
    return _inst;
}

void DebugMgr::Awake() {
    // A second console returns before Wire, so it never subscribes, and its OnDestroy leaves the
    // first one's instance pointer alone.
    if (_inst != nullptr && _inst != this) {
        engine::Log::Warning(DebugTexts::kSingleton);
        return;
    }
    _inst = this;
    _sndProtoInfoQueue = std::make_unique<std::deque<std::shared_ptr<ProtoInfo>>>();
    _sndItemViewQueue = std::make_unique<std::deque<std::shared_ptr<ItemView>>>();
    Wire();
}

// A missing scroll view does not stop the wiring: the log subscription is still made and the
// buffer fills, with no label to show it.
void DebugMgr::Wire() {
    SceneObject* overlay = engine::TaggedObjects::FindWithTag(DebugTexts::kOverlayCanvasTag);
    engine::Transform* view =
        overlay ? overlay->transform()->Find(DebugTexts::kScrollView) : nullptr;
    ClearBuffer();
    if (view == nullptr) {
        engine::Log::Error(std::string("DebugMgr: no \"") + DebugTexts::kScrollView +
                           "\" under the object tagged \"" + DebugTexts::kOverlayCanvasTag + "\"");
    } else {
        _debugPanel = ComponentAt<engine::ScrollRect>(*view, "");
        _logs = ComponentAt<engine::Text>(*view, DebugTexts::kLogs);
        _autoScrollToggle = ComponentAt<engine::Toggle>(*view, DebugTexts::kAutoScrollToggle);
        pauseToggle = ComponentAt<engine::Toggle>(*view, DebugTexts::kPauseToggle);
        clearButton = ComponentAt<engine::Button>(*view, DebugTexts::kClearButton);
    }
    // The controls reach the console weakly (it holds them): a click after the console is
    // gone does nothing.
    const std::weak_ptr<engine::Object> self = weak_from_this();
    // One wrapper serves both kinds of event: args is empty for a click and carries the new state
    // for a toggle.
    auto with = [self](auto&& action) {
        return [self, action](auto... args) {
            auto object = self.lock();
            if (object && !object->IsDestroyed()) {
                action(static_cast<DebugMgr&>(*object), args...);
            }
        };
    };
    if (auto* clear = clearButton.get()) {
        clear->onClick()->AddListener(engine::Callback<void()>::FromFunctor(
            with([](DebugMgr& console) { console.ClearBuffer(); }), this));
    }
    if (view != nullptr) {
        if (auto hide = ComponentAt<engine::Button>(*view, DebugTexts::kHideButton)) {
            hide->onClick()->AddListener(engine::Callback<void()>::FromFunctor(
                with([](DebugMgr& console) { console.Deactive(); }), this));
        }
    }
    if (auto* toggle = pauseToggle.get()) {
        // Messages keep gathering during a pause, so switching it off redraws the label from the
        // whole buffer.
        toggle->onValueChanged()->AddListener(
            engine::Callback<void(bool)>::FromFunctor(with([](DebugMgr& console, bool on) {
                                                          console.pause = on;
                                                          if (!on)
                                                              console.SetText(console._sb);
                                                      }),
                                                      this));
    }
    // This binding holds a bare pointer to the console, so it must be removed before the console
    // goes; listening_ records that there is something to remove.
    engine::Log::messageReceived().AddListener(
        engine::Log::MessageEvent::CallbackType::Bind(this, &DebugMgr::HandleLog));
    listening_ = true;
    if (view != nullptr) {
        if (auto cache = ComponentAt<engine::Button>(*view, DebugTexts::kCacheButton)) {
            cache->onClick()->AddListener(engine::Callback<void()>::FromFunctor(
                with([](DebugMgr& console) { console.OnCacheButton(); }), this));
        }
    }
}

void DebugMgr::OnDestroy() {
    if (listening_) {
        // Removal passes a callback bound to the same object and method as the one added in Wire.
        engine::Log::messageReceived().RemoveListener(
            engine::Log::MessageEvent::CallbackType::Bind(this, &DebugMgr::HandleLog));
        listening_ = false;
    }
    if (_inst == this) {
        _inst = nullptr;
    }
}

// Null when the scroll view is gone or its transform is not a RectTransform.
engine::RectTransform* DebugMgr::DebugPanel() const {
    engine::ScrollRect* view = _debugPanel.get();
    return view ? dynamic_cast<engine::RectTransform*>(view->transform()) : nullptr;
}

bool DebugMgr::AutoScroll() const {
    engine::Toggle* toggle = _autoScrollToggle.get();
    return toggle != nullptr && toggle->isOn();
}

void DebugMgr::set_AutoScroll(bool value) {
    if (engine::Toggle* toggle = _autoScrollToggle.get()) {
        toggle->set_isOn(value);
    }
}

void DebugMgr::Active() {
    if (engine::ScrollRect* view = _debugPanel.get()) {
        view->set_verticalNormalizedPosition(0.0f);
        // The panel must be active before SetText runs, because SetText writes an empty string to
        // a label that is not visible in the hierarchy.
        view->sceneObject()->SetActive(true);
    }
    SetText(_sb);
}

// Empties only the label; _sb stays, so Active can show the collected text again.
void DebugMgr::Deactive() {
    if (engine::ScrollRect* view = _debugPanel.get()) {
        view->sceneObject()->SetActive(false);
    }
    SetText("");
}

void DebugMgr::SetText(const std::string& text) {
    engine::Text* logs = _logs.get();
    if (logs == nullptr) {
        return;
    }
    // Tests the whole hierarchy, so a hidden parent also counts as hidden.
    const bool shown = logs->sceneObject() != nullptr && logs->sceneObject()->activeInHierarchy();
    logs->set_text(shown ? text : std::string());
}

void DebugMgr::ClearBuffer() {
    _sb.clear();
    // The count must be reset with the text, or Append would trim by a stale length.
    sb_chars_ = 0;
    SetText("");
    if (engine::Text* logs = _logs.get()) {
        logs->SetAllDirty();
    }
}

void DebugMgr::OnCacheButton() {
    // Clicks one to nine only count; the tenth resets the counter and wipes the cache. No time
    // limit applies between clicks.
    if (++clickClearCount < 10) {
        return;
    }
    clickClearCount = 0;
    DebugMgrCacheWipe::DeleteCacheFiles();
    engine::Log::Info(DebugTexts::kCacheCleared);
}

// The limits count characters while erase needs bytes, hence BytesOfChars. If the limit were 100
// and the keep size 60, growing to 105 characters would drop the oldest 45. kBufferKeep must not
// exceed kBufferLimit, or the subtraction could go below zero.
void DebugMgr::Append(const std::string& entry) {
    _sb += entry;
    sb_chars_ += CountChars(entry);
    if (sb_chars_ > kBufferLimit) {
        _sb.erase(0, BytesOfChars(_sb, sb_chars_ - kBufferKeep));
        sb_chars_ = kBufferKeep;
    }
}

void DebugMgr::HandleLog(const std::string& message, const std::string& /*stackTrace*/,
                         LogType type) {
    if (type == LogType::Exception) {
        Append(std::string(DebugTexts::kExceptionOpen) + TypeName(type) + ": " + message +
               DebugTexts::kExceptionClose);
    } else {
        Append(std::string(TypeName(type)) + ": " + message + "\n");
    }
    // Drawn before an exception switches the pause on, so the exception's own text is on screen
    // when the display freezes.
    if (!pause) {
        SetText(_sb);
    }
    if (type == LogType::Exception) {
        if (engine::Toggle* toggle = pauseToggle.get()) {
            toggle->set_isOn(true);  // its listener sets the pause
        }
    }
    engine::ScrollRect* view = _debugPanel.get();
    if (view != nullptr && view->sceneObject()->activeInHierarchy() && AutoScroll()) {
        // Brings the layout up to date with the new text before the scroll position is set.
        engine::Canvas::ForceUpdateCanvases();
        // Tested again because an exception may have set the pause just above; the view then stays
        // where it is.
        if (!pause) {
            view->set_verticalNormalizedPosition(0.0f);
        }
    }
}
