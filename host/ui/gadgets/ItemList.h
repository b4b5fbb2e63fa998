// A list of template objects set in the template, for the scripts to read; no behaviour.
#pragma once

#include <nlohmann/json_fwd.hpp>

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/SceneObject.h"

class ItemList : public engine::Component {
public:
    static constexpr const char* kTypeName = "ItemList";
    static void Register();

    std::vector<engine::Handle<engine::SceneObject>> prefabItem;

    // {"prefabItem": [reference or null, ...]}, optional.
    void LoadFields(const nlohmann::json& fields) override;
    nlohmann::json SaveFields() const override;
};
