/*
 * Types a text by storing it whole, emptying the label and appending one character per repeated
 * Step. Begin resets the position and schedules the steps, Step stops the repetition at the last
 * character, and Update restarts when the label shows something foreign. curPos counts characters
 * and byte_pos_ bytes, so they must advance together.
 */
#include "host/ui/text/Typewriter.h"

#include <nlohmann/json.hpp>

#include "host/ui/WidgetFields.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/Errors.h"
#include "platform/core/Utf8.h"
#include "platform/ui/Text.h"

void Typewriter::Register() {
    engine::ComponentRegistry::Register<Typewriter>(kTypeName);
}

void Typewriter::Awake() {
    Showtext = engine::HandleOf(GetComponent<engine::Text>());
    if (isStart) {
        Play();
    }
}

engine::Text& Typewriter::RequireText() {
    engine::Text* text = Showtext.get();
    if (text == nullptr) {
        // Stopping before the throw keeps the repetition from raising the same error at each
        // period.
        Stop();
        throw engine::NullReferenceError();
    }
    return *text;
}

void Typewriter::Play() {
    Begin(RequireText());
}

void Typewriter::Begin(engine::Text& text) {
    curPos = 0;
    byte_pos_ = 0;
    sContent = text.text();
    length_ = engine::DecodeUtf8(sContent).size();
    text.set_text("");
    Schedule();
    isPlay = true;
}

void Typewriter::Schedule() {
    // Cancelling first leaves a single repetition running; a second one would type at double pace.
    CancelInvoke(kStepName);
    InvokeRepeating(kStepName, 0.0f, fSpeed, [this] { Step(); });
}

void Typewriter::Stop() {
    CancelInvoke(kStepName);
    isPlay = false;
}

void Typewriter::setSpeed(float speed) {
    fSpeed = speed;
    if (isPlay) {
        Schedule();
    }
}

void Typewriter::Step() {
    RequireText();
    // An empty text ends at its first step; a position past the end (cannot happen while the
    // repetition is cancelled with the last character) ends the same way instead of reading out
    // of range.
    const bool last = static_cast<size_t>(curPos) + 1 >= length_;
    if (last) {
        // Stops before endFunc runs, so a Play made inside endFunc is not cancelled afterwards.
        // For "abc" the third step has curPos 2, calls endFunc while "ab" is showing, then appends
        // "c".
        Stop();
        if (endFunc) {
            endFunc.Invoke();
        }
    }
    // Tested after endFunc with fresh values, because a restart there resets the positions and the
    // content. An empty text leaves here.
    if (static_cast<size_t>(curPos) >= length_ || byte_pos_ >= sContent.size()) {
        return;
    }
    engine::Text& text = RequireText();  // again: endFunc may have changed anything
    const std::string_view rest = std::string_view(sContent).substr(byte_pos_);
    const size_t bytes = engine::PrefixBytes(rest, 1);
    std::string shown = text.text();
    shown.append(rest.substr(0, bytes));
    byte_pos_ += bytes;
    ++curPos;
    text.set_text(std::move(shown));
}

void Typewriter::Update() {
    if (!isPlay) {
        return;
    }
    engine::Text& text = RequireText();
    // What Step has typed is a prefix of sContent, and an empty label is found too, so normal
    // typing does not restart.
    if (sContent.find(text.text()) == std::string::npos) {
        Begin(text);
    }
}

void Typewriter::LoadFields(const nlohmann::json& fields) {
    if (!widget_fields::CheckObject(fields, kTypeName)) {
        return;
    }
    widget_fields::Read(fields, "isStart", isStart);
    widget_fields::Read(fields, "fSpeed", fSpeed);
}

// Saves the settings alone; the typing progress is not kept.
nlohmann::json Typewriter::SaveFields() const {
    return {{"isStart", isStart}, {"fSpeed", fSpeed}};
}
