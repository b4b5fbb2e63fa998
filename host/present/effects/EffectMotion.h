// Small animation components of effect and map objects: a spin about z, a wave over an 11 × 11
// grid mesh, the time parameter of a sea material, and the record of one trail point. Main
// thread only.
#pragma once

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/Vector3.h"
#include "platform/render/Renderer.h"

// Turns its object about its own z axis.
class Rotate : public engine::Component {
public:
    static constexpr const char* kTypeName = "Rotate";

    float speed = 200.0f;  // degrees per second

    void Update() override;
    // {"speed"}, optional.
    void LoadFields(const nlohmann::json& fields) override;
    nlohmann::json SaveFields() const override;
};

// Moves the inner vertices of its object's 11 × 11 grid mesh up and down as a wave; the border
// rows and columns stay fixed.
class WaveSimulator : public engine::Component {
public:
    static constexpr const char* kTypeName = "WaveSimulator";
    static constexpr int kGridSide = 11;

    float wavesHeight = 0.3f;
    float speed = 0.015f;     // phase added per frame
    float wavesMode = 0.2f;   // factor of the cosine's phase
    float buf = 0.0f;         // the current vertex index
    float iterator = 0.0f;    // the running phase
    int32_t meshCounter = 0;  // loop index
    // The displacement last added to each vertex.
    std::vector<engine::Vector3> lastDy;

    // Inner: row and column both between 1 and 9.
    static bool IsInner(int index);

    void Start() override;
    void Update() override;
    // {"wavesHeight", "speed", "wavesMode"}, each optional.
    void LoadFields(const nlohmann::json& fields) override;
    nlohmann::json SaveFields() const override;
};

// Drives "_AnimTime" of its renderer's shared material (so of every renderer that shares it).
class SeaAnim : public engine::Component {
public:
    static constexpr const char* kTypeName = "SeaAnim";
    static constexpr const char* kTimeProperty = "_AnimTime";

    engine::Handle<engine::Renderer> rendererCom;
    float time = 0.0f;
    float elapseCoeff = 0.0f;  // seconds of animation time per second
    float standardCoeff = 0.05f;
    float maxTime = 50000.0f;

    void SetElapseCoeff(float coefficient) { elapseCoeff = coefficient; }
    void ResumeElapseCoeff() { elapseCoeff = standardCoeff; }
    void AdjustAnimSpeed(float value) { elapseCoeff = standardCoeff * value; }

    void Start() override;
    void Update() override;
    // {"standardCoeff", "maxTime"}, each optional.
    void LoadFields(const nlohmann::json& fields) override;
    nlohmann::json SaveFields() const override;
};

// One point of a trail.
struct TronTrailSection {
    engine::Vector3 point;
    engine::Vector3 upDir;
    float time = 0.0f;

    TronTrailSection() = default;
    TronTrailSection(const engine::Vector3& p, float t) : point(p), time(t) {}
};

// Registers ZuDelay, kvDelay, Rotate, WaveSimulator and SeaAnim by their type names.
void RegisterEffectComponents();
