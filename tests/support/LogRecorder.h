// The log's messages as a test sees them, recorded from `Start` until the recorder goes.
#pragma once

#include <string>
#include <vector>

#include "platform/core/Log.h"

namespace test_support {

struct LogMessage {
    engine::LogType type;
    std::string text;
};

class LogRecorder {
public:
    LogRecorder() = default;
    LogRecorder(const LogRecorder&) = delete;
    LogRecorder& operator=(const LogRecorder&) = delete;
    ~LogRecorder() {
        if (started_) {
            engine::Log::messageReceived().RemoveListener(listener_);
        }
    }

    // A fixture starts the recorder once it has reset the runtime, so that messages an earlier
    // test left queued are not taken for its own.
    void Start() {
        listener_ = engine::Log::MessageEvent::CallbackType::FromFunctor(
            [this](const std::string& text, const std::string&, engine::LogType type) {
                messages.push_back({type, text});
            },
            this);
        engine::Log::messageReceived().AddListener(listener_);
        started_ = true;
    }

    // The texts of one type, in order.
    std::vector<std::string> Logged(engine::LogType type) const {
        std::vector<std::string> texts;
        for (const auto& message : messages) {
            if (message.type == type) {
                texts.push_back(message.text);
            }
        }
        return texts;
    }

    std::vector<LogMessage> messages;

private:
    engine::Log::MessageEvent::CallbackType listener_;
    bool started_ = false;
};

}  // namespace test_support
