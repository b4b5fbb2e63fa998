// Reveals the text of its object one character per step: a repeating delayed call appends the
// next character every fSpeed seconds and runs endFunc just before the last one appears. A text
// that something else replaces while typing restarts the typing with the new text. Characters
// are code points of the UTF-8 text, so a step never splits one. Main thread only.
#pragma once

#include <cstdint>
#include <string>

#include "host/callbacks/CallbackTypes.h"
#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/ui/Text.h"

class Typewriter : public engine::Component {
public:
    static constexpr const char* kTypeName = "Typewriter";
    static void Register();

    bool isStart = false;                   // start typing at wake
    engine::Handle<engine::Text> Showtext;  // the object's own text, taken at wake
    std::string sContent;                   // the whole text being typed
    int32_t curPos = 0;                     // characters shown so far
    bool isPlay = false;
    float fSpeed = 0.1f;               // seconds per character
    callbacks::System_Action endFunc;  // runs when the last character is due

    // Types the text shown now from its first character (again, when typing already).
    void Play();
    // Stores the period; while typing the steps go on at once at the new period.
    void setSpeed(float speed);

    void Awake() override;
    void Update() override;

    // {"isStart": bool, "fSpeed": seconds}, each optional.
    void LoadFields(const nlohmann::json& fields) override;
    nlohmann::json SaveFields() const override;

private:
    static constexpr const char* kStepName = "Typewriter.Step";

    engine::Text& RequireText();
    void Begin(engine::Text& text);
    void Schedule();
    void Stop();
    void Step();

    size_t length_ = 0;    // characters of sContent
    size_t byte_pos_ = 0;  // bytes of sContent shown so far
};
