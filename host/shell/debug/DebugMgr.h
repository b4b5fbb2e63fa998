// The debug console: captures every engine log message into a text buffer (the last 7,000
// characters once it passes 8,000) and shows it in the scroll view "UIDebug" of the overlay
// canvas, with buttons to clear and hide it, toggles for pausing and auto-scrolling, and a
// hidden button whose tenth press wipes the downloaded bundle cache. An exception pauses the
// display until the pause toggle is switched off; capture goes on meanwhile. One instance.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <string>

#include "platform/core/Callback.h"
#include "platform/core/Component.h"
#include "platform/core/Log.h"
#include "platform/core/Object.h"

namespace engine {
class Button;
class InputField;
class RectTransform;
class ScrollRect;
class SceneObject;
class Text;
class Toggle;
}  // namespace engine

class DebugMgr : public engine::Component {
public:
    static constexpr const char* kTypeName = "DebugMgr";
    static constexpr size_t kBufferLimit = 8000;  // characters before trimming
    static constexpr size_t kBufferKeep = 7000;   // characters kept by a trim

    // A request of the protocol tool and its reply, made by the scripts.
    class ProtoInfo {
    public:
        int32_t csProNr = 0;
        std::string sndState;
        int32_t scProNr = 0;
    };
    // Raised by the scripts with the request to send again; the host neither raises nor
    // listens to it.
    class ProtoResendEvent : public engine::Event<void(std::shared_ptr<ProtoInfo>)> {};
    // A row of the protocol tool; the host never makes one.
    class ItemView {
    public:
        engine::Handle<engine::SceneObject> go;
        engine::Handle<engine::Text> protoNrTxt;
        engine::Handle<engine::InputField> protoContentField;
        engine::Handle<engine::Button> resendBtn;
    };

    static void Register();
    // The console instance, or null.
    static DebugMgr* Inst();

    // The transform of the console's scroll view.
    engine::RectTransform* DebugPanel() const;
    bool AutoScroll() const;
    void set_AutoScroll(bool value);

    // Scrolls to the bottom, shows the panel and the whole buffer.
    void Active();
    // Hides the panel and empties the shown text; the buffer stays.
    void Deactive();

    // Shows the text while the text element is active in the hierarchy, else the empty text.
    void SetText(const std::string& text);
    // The engine log's listener.
    void HandleLog(const std::string& message, const std::string& stackTrace, engine::LogType type);

    const std::string& buffer() const { return _sb; }
    bool paused() const { return pause; }

    void Awake() override;
    void OnDestroy() override;

    std::shared_ptr<ProtoResendEvent> onRequestResend = std::make_shared<ProtoResendEvent>();

private:
    void Wire();
    void ClearBuffer();
    void OnCacheButton();
    void Append(const std::string& entry);

    static DebugMgr* _inst;

    engine::Handle<engine::ScrollRect> _debugPanel;
    engine::Handle<engine::Text> _logs;
    engine::Handle<engine::Toggle> _autoScrollToggle;
    engine::Handle<engine::Toggle> pauseToggle;
    engine::Handle<engine::Button> clearButton;
    std::string _sb;
    size_t sb_chars_ = 0;  // characters (not bytes) in _sb
    bool pause = false;
    int32_t clickClearCount = 0;
    bool listening_ = false;

    // Declared for the protocol tool panel; nothing else in the host touches them.
    engine::Handle<engine::ScrollRect> _toolPanel;
    engine::Handle<engine::SceneObject> _itemParent;
    engine::Handle<engine::SceneObject> _itemProto;
    std::unique_ptr<std::deque<std::shared_ptr<ProtoInfo>>> _sndProtoInfoQueue;
    std::unique_ptr<std::deque<std::shared_ptr<ItemView>>> _sndItemViewQueue;
    [[maybe_unused]] int32_t _sndProtoInfoQueueMaxSize = 13;
};
