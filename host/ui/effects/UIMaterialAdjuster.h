// Material adjusters: UIMaterialAdjuster draws the images and texts of its object (or of its
// whole subtree) with one material, handing the graphics of nested adjusters to them; its list
// is made at wake and again when Recursive changes, and the material is put back on the canvas
// renderers once per frame, since a graphic's own rebuild replaces it. UIGrayScale is the
// adjuster that greys its subtree out with a material of its own. Main thread only.
#pragma once

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/render/Material.h"
#include "platform/ui/Graphic.h"

class UIMaterialAdjuster : public engine::Component {
public:
    static constexpr const char* kTypeName = "UIMaterialAdjuster";

    engine::Handle<engine::Material> adjusterMaterial;

    bool Recursive() const { return recursive; }
    // Collects again and reports an add to the nearest adjuster above.
    void set_Recursive(bool value);
    // The graphics this adjuster draws, in list order (destroyed ones included until the next
    // collection).
    const std::vector<engine::Handle<engine::Graphic>>& comps() const { return comps_; }
    bool collected() const { return collected_; }

    // Makes the list: not recursive, the own object's image, then its text; recursive, every
    // image of the subtree (inactive ones included) in hierarchy order, then every text, without
    // those listed by the other adjusters of the subtree.
    void InitEffectComonent();
    // Tells the nearest ancestor carrying an adjuster: an add takes this adjuster's graphics out
    // of its list, a removal puts them back.
    void CallToParentComponent(bool isAdd);
    void CallFromChild(UIMaterialAdjuster* comChild, bool isAdd);

    void Awake() override;
    void Update() override;
    void OnDisable() override;
    void OnDestroy() override;

    // {"Recursive": bool}; the material is set from code or scripts.
    void LoadFields(const nlohmann::json& fields) override;
    nlohmann::json SaveFields() const override;

protected:
    bool recursive = true;
    std::vector<engine::Handle<engine::Graphic>> comps_;
    bool collected_ = false;
};

class UIGrayScale : public UIMaterialAdjuster {
public:
    static constexpr const char* kTypeName = "UIGrayScale";

    // Makes its grey material from "UI/GrayScale" (none, with an error, without the shader),
    // then collects and reports as every adjuster does.
    void Awake() override;
    // Reports the removal, drops the list and destroys its material.
    void OnDestroy() override;

private:
    engine::Handle<engine::Material> own_;
};
