// A list of sprites looked up by index or by name; a miss logs an error and gives none. The
// holder empties its slots and drops the list when it is destroyed. Main thread only.
#pragma once

#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <memory>
#include <string_view>

#include "platform/assets/Sprite.h"
#include "platform/core/Collections.h"
#include "platform/core/Component.h"
#include "platform/core/Object.h"

class PicHolder : public engine::Component {
public:
    static constexpr const char* kTypeName = "PicHolder";
    static void Register();

    using SpriteList = System::Collections::Generic::List<engine::Handle<engine::Sprite>>;

    // The list itself is handed out, so a script's changes to it reach the holder; none after
    // destruction or when a script sets none.
    const std::shared_ptr<SpriteList>& pics() const { return pics_; }
    void set_pics(std::shared_ptr<SpriteList> pics) { pics_ = std::move(pics); }

    engine::Sprite* GetSpriteByIndex(int32_t index) const;
    engine::Sprite* GetSpriteByName(std::string_view name) const;

    void OnDestroy() override;

    // {"pics": [a sprite's resource path, a reference to a live sprite ({"instanceID": id},
    // as copies carry them), or null for an empty slot, ...]}; a path or reference that names
    // no sprite leaves its slot empty.
    void LoadFields(const nlohmann::json& fields) override;
    nlohmann::json SaveFields() const override;

private:
    std::shared_ptr<SpriteList> pics_ = std::make_shared<SpriteList>();
};
