// Makes the texts of its subtree rebuild after their dynamic font's glyph texture was rebuilt:
// while enabled it hears the engine's rebuild notice and, in its late step, tells the texts of
// its object and active descendants that use the font rebuilt last. Main thread only.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/ui/Font.h"

class UIFontDirty : public engine::Component {
public:
    static constexpr const char* kTypeName = "UIFontDirty";
    static void Register();

    bool isDirty = false;
    engine::Handle<engine::Font> dirtyFont;  // the font rebuilt last; none once handled

    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;

private:
    void OnFontTextureRebuilt(engine::Font* font);
};
