// The expression controller on a character model: it binds the texture lookup of each face part
// to its configuration when it is enabled, updates the parts once per frame after animation, and
// has every part release its texture when it is destroyed. Missing or destroyed elements of
// `baseParts` are skipped by binding, updating and releasing; the live parts are served.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "host/present/facial/BasePart.h"
#include "host/present/facial/CharacterExpTexConfig.h"
#include "platform/core/Component.h"

namespace FacialExpression {

class FacialExpression : public engine::Component {
public:
    static constexpr const char* kTypeName = "FacialExpression.FacialExpression";

    std::vector<engine::Handle<BasePart>> baseParts;
    std::shared_ptr<CharacterExpTexConfig> characterExpTexConfig;

    // Whether the set-up at the last enabling succeeded; false after disabling.
    bool AllSetup() const { return all_setup_; }
    // The configuration's character name, or "" without one.
    std::string character() const;

    virtual void InitPart();
    virtual void UpdatePart();
    virtual bool Setup();
    virtual bool SetupObjRefs() { return true; }
    // Every element of `baseParts` is a live part (true for an empty list).
    virtual bool HasSetupObjRefs();

    void UnBindDelegate();
    void ReleaseTex();
    std::shared_ptr<ExpTexInfo> GetTexInfo(bool common, const std::string& part, int32_t index);

    // The component needs a renderer on its object: one is added with it when there is none.
    void Awake() override;
    void OnEnable() override;
    void LateUpdate() override;
    void OnDisable() override;
    void OnDestroy() override;

    // {"baseParts": [reference, ...], "characterExpTexConfig": reference to the settings asset}
    void LoadFields(const nlohmann::json& fields) override;
    nlohmann::json SaveFields() const override;

protected:
    // The live parts in list order.
    std::vector<BasePart*> LiveParts() const;

private:
    bool all_setup_ = false;
};

}  // namespace FacialExpression
