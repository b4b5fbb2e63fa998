/*
 * Holds the frame steps of three independent animation components, and registers them together
 * with the two delay types. Each keeps its own running state and advances it in Update. Rotate and
 * SeaAnim scale their step by the frame time, while the wave adds a fixed phase per frame, so its
 * pace follows the frame rate. Authored values come in through LoadFields and go out through
 * SaveFields; running state is not saved.
 */
#include "host/present/effects/EffectMotion.h"

#include <cmath>

#include "host/present/effects/EffectDelay.h"
#include "host/present/effects/EffectFields.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/render/MeshFilter.h"

void Rotate::Update() {
    // At 200 degrees per second, a frame of 0.02 s turns the object by 4 degrees.
    transform()->Rotate(engine::Vector3(0.0f, 0.0f, engine::Time::deltaTime() * speed));
}

void Rotate::LoadFields(const nlohmann::json& fields) {
    effect_fields::RequireObject(fields, kTypeName);
    effect_fields::ReadFloat(fields, kTypeName, "speed", speed);
}

nlohmann::json Rotate::SaveFields() const {
    return {{"speed", speed}};
}

bool WaveSimulator::IsInner(int index) {
    // Vertices are numbered row by row. Index 12 is row 1, column 1 and moves; index 11 is column
    // 0 and index 10 is in row 0, so both stay. Indices from 110 up count as border, which also
    // keeps extra vertices of a larger mesh still.
    const int column = index % kGridSide;
    return column != 0 && column != kGridSide - 1 && index > kGridSide - 1 &&
           index < kGridSide * (kGridSide - 1);
}

void WaveSimulator::Start() {
    iterator = 0.0f;
    meshCounter = 0;
    buf = 0.0f;
    const auto* filter = GetComponent<engine::MeshFilter>();
    const engine::Mesh* mesh = filter != nullptr ? filter->mesh() : nullptr;
    lastDy.assign(mesh != nullptr ? mesh->vertices().size() : 0, engine::Vector3::zero);
}

void WaveSimulator::Update() {
    auto* filter = GetComponent<engine::MeshFilter>();
    engine::Mesh* mesh = filter != nullptr ? filter->mesh() : nullptr;
    if (mesh == nullptr) {
        return;
    }
    std::vector<engine::Vector3> vertices = mesh->vertices();
    // A mesh replaced by one of another length keeps the displacements it has.
    lastDy.resize(vertices.size(), engine::Vector3::zero);
    const float dt = engine::Time::deltaTime();
    for (meshCounter = 0; static_cast<size_t>(meshCounter) < vertices.size(); ++meshCounter) {
        const int a = meshCounter;
        buf = static_cast<float>(a);
        if (!IsInner(a)) {
            lastDy[a] = engine::Vector3::zero;
            continue;
        }
        const float phase = dt + buf + iterator;
        // The vertex index is part of the phase, so neighbours differ and a wave appears. Index 12
        // with iterator 0 and dt 0.02 has phase 12.02, and the default settings give h of about
        // 0.115.
        const float h = wavesHeight * static_cast<float>(std::sin(static_cast<double>(phase))) *
                        static_cast<float>(std::cos(static_cast<double>(phase * wavesMode)));
        const engine::Vector3 dy(0.0f, h, 0.0f);
        // Taking off the last displacement keeps offsets from piling up: going from 0.10 to 0.15
        // raises the vertex by only 0.05 and leaves its rest height intact.
        vertices[a] = vertices[a] + dy - lastDy[a];
        lastDy[a] = dy;
    }
    // The vertices were edited in a copy, so they must be handed back, and the bounds must then
    // follow the new heights.
    mesh->set_vertices(vertices);
    mesh->RecalculateBounds();
    meshCounter = 0;
    iterator += speed;
}

void WaveSimulator::LoadFields(const nlohmann::json& fields) {
    effect_fields::RequireObject(fields, kTypeName);
    // Read into locals first, so a failed read leaves all three settings unchanged.
    float height = wavesHeight, step = speed, mode = wavesMode;
    effect_fields::ReadFloat(fields, kTypeName, "wavesHeight", height);
    effect_fields::ReadFloat(fields, kTypeName, "speed", step);
    effect_fields::ReadFloat(fields, kTypeName, "wavesMode", mode);
    wavesHeight = height;
    speed = step;
    wavesMode = mode;
}

nlohmann::json WaveSimulator::SaveFields() const {
    return {{"wavesHeight", wavesHeight}, {"speed", speed}, {"wavesMode", wavesMode}};
}

void SeaAnim::Start() {
    rendererCom = engine::HandleOf(GetComponent<engine::Renderer>());
    time = 0.0f;
    // Replaces any coefficient set before Start. A standardCoeff loaded later takes effect only
    // through ResumeElapseCoeff or AdjustAnimSpeed.
    elapseCoeff = standardCoeff;
}

void SeaAnim::Update() {
    time += engine::Time::deltaTime() * elapseCoeff;
    if (engine::Renderer* renderer = rendererCom.get()) {
        if (engine::Material* shared = renderer->sharedMaterial()) {
            shared->SetFloat(kTimeProperty, time);
        }
    }
    // Checked after the material was set, so the value that reaches the limit is still shown once;
    // the excess over maxTime is dropped.
    if (time >= maxTime) {
        time = 0.0f;
    }
}

void SeaAnim::LoadFields(const nlohmann::json& fields) {
    effect_fields::RequireObject(fields, kTypeName);
    float standard = standardCoeff, most = maxTime;
    effect_fields::ReadFloat(fields, kTypeName, "standardCoeff", standard);
    effect_fields::ReadFloat(fields, kTypeName, "maxTime", most);
    standardCoeff = standard;
    maxTime = most;
}

nlohmann::json SeaAnim::SaveFields() const {
    return {{"standardCoeff", standardCoeff}, {"maxTime", maxTime}};
}

void RegisterEffectComponents() {
    // EffectDelay itself is not registered; it is just the common base of these two types.
    engine::ComponentRegistry::Register<ZuDelay>(ZuDelay::kTypeName);
    engine::ComponentRegistry::Register<kvDelay>(kvDelay::kTypeName);
    engine::ComponentRegistry::Register<Rotate>(Rotate::kTypeName);
    engine::ComponentRegistry::Register<WaveSimulator>(WaveSimulator::kTypeName);
    engine::ComponentRegistry::Register<SeaAnim>(SeaAnim::kTypeName);
}
