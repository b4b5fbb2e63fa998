// Input state of the simulated phone; one process-wide record touched on the main thread.
#include "platform/device/Input.h"

#include "platform/core/FrameLoop.h"

#include <algorithm>
#include <array>
#include <map>
#include <set>

#include "platform/core/Errors.h"

namespace engine {
namespace {

// Sizes the three flag arrays, and ValidButton and MouseButtonOf take their range from it.
constexpr int kMouseButtons = 3;

// Pairs the public touch with the bookkeeping for a late end. Queries hand out only the touch, so
// a pending end stays invisible until EndFrame applies it.
struct TouchRecord {
    Touch touch;
    // An end that arrived in the touch's first frame, shown in the next one.
    bool endDeferred = false;
    TouchPhase deferredPhase = TouchPhase::Ended;
};

// Held flags last until a release, while down and up flags last until EndFrame. A button pressed
// and released within one frame therefore reads down and up but not held.
struct InputState {
    // Kept in the order the touches began; finished touches stay here, and are still counted,
    // until EndFrame.
    std::vector<TouchRecord> records;
    std::vector<Touch> touches;  // the view handed out, rebuilt after every change
    Vector3 mouse;
    std::array<bool, kMouseButtons> mouseHeld{};
    std::array<bool, kMouseButtons> mouseDown{};
    std::array<bool, kMouseButtons> mouseUp{};
    // Mouse0 to Mouse2 never enter the key sets, because PressKey and ReleaseKey send them to the
    // button arrays.
    std::set<KeyCode> keysHeld;
    std::set<KeyCode> keysDown;
    std::set<KeyCode> keysUp;
    // The transparent comparator lets GetAxis look up a string_view without building a
    // std::string.
    std::map<std::string, float, std::less<>> axes;
    Vector3 acceleration{0.0f, 0.0f, -1.0f};
};

InputState& State() {
    static InputState state;
    return state;
}

// Must follow each change to the records, since touches() returns this copy and would otherwise
// show stale phases and positions. It refills the same vector, so references to the vector stay
// bound, but iterators and element references into it do not survive.
void RebuildView() {
    InputState& s = State();
    s.touches.clear();
    for (const TouchRecord& record : s.records) {
        s.touches.push_back(record.touch);
    }
}

// The pointer aims into the records vector, so it holds only until a record is added or erased.
TouchRecord* Find(int32_t fingerId) {
    for (TouchRecord& record : State().records) {
        if (record.touch.fingerId == fingerId) {
            return &record;
        }
    }
    return nullptr;
}

bool IsFinished(TouchPhase phase) {
    return phase == TouchPhase::Ended || phase == TouchPhase::Canceled;
}

// Shared by EndTouch and CancelTouch. The first end wins: a cancel after an end, deferred or not,
// changes nothing.
void Finish(int32_t fingerId, TouchPhase phase) {
    TouchRecord* record = Find(fingerId);
    if (record == nullptr || IsFinished(record->touch.phase) || record->endDeferred) {
        return;
    }
    // Overwriting Began here would hide the press from components that read phases later in the
    // frame, so the end waits for EndFrame.
    if (record->touch.phase == TouchPhase::Began) {
        record->endDeferred = true;
        record->deferredPhase = phase;
    } else {
        record->touch.phase = phase;
    }
    RebuildView();
}

bool ValidButton(int32_t button) {
    return button >= 0 && button < kMouseButtons;
}

// Mouse0..Mouse2 read the mouse buttons, as the engine's key queries do.
int MouseButtonOf(KeyCode key) {
    // Relies on the three mouse codes being consecutive: Mouse0 + 2 gives button 2, while Mouse0 +
    // 3 gives -1 and is treated as an ordinary key.
    int32_t code = static_cast<int32_t>(key);
    int32_t first = static_cast<int32_t>(KeyCode::Mouse0);
    return code >= first && code < first + kMouseButtons ? code - first : -1;
}

}  // namespace

int32_t Input::touchCount() {
    return static_cast<int32_t>(State().records.size());
}

Touch Input::GetTouch(int32_t index) {
    if (index < 0 || index >= touchCount()) {
        throw IndexOutOfRangeError("Index out of bounds.");
    }
    // Returns a copy, so a caller's Touch does not follow later moves or phase changes.
    return State().records[static_cast<size_t>(index)].touch;
}

const std::vector<Touch>& Input::touches() {
    return State().touches;
}

Vector3 Input::mousePosition() {
    return State().mouse;
}

Vector2 Input::pointerPosition() {
    const std::vector<Touch>& current = touches();
    if (!current.empty()) {
        // The front is the earliest-begun touch still recorded, even one that reads Ended this
        // frame. The pointer falls back to the mouse only after EndFrame drops the last touch.
        return current.front().position;
    }
    const Vector3 mouse = mousePosition();
    return {mouse.x, mouse.y};
}

bool Input::GetMouseButton(int32_t button) {
    return ValidButton(button) && State().mouseHeld[static_cast<size_t>(button)];
}
bool Input::GetMouseButtonDown(int32_t button) {
    return ValidButton(button) && State().mouseDown[static_cast<size_t>(button)];
}
bool Input::GetMouseButtonUp(int32_t button) {
    return ValidButton(button) && State().mouseUp[static_cast<size_t>(button)];
}

bool Input::GetKey(KeyCode key) {
    int button = MouseButtonOf(key);
    return button >= 0 ? GetMouseButton(button) : State().keysHeld.count(key) > 0;
}
bool Input::GetKeyDown(KeyCode key) {
    int button = MouseButtonOf(key);
    return button >= 0 ? GetMouseButtonDown(button) : State().keysDown.count(key) > 0;
}
bool Input::GetKeyUp(KeyCode key) {
    int button = MouseButtonOf(key);
    return button >= 0 ? GetMouseButtonUp(button) : State().keysUp.count(key) > 0;
}

bool Input::anyKey() {
    const InputState& s = State();
    // Both stores are checked because mouse buttons pressed through PressKey are not in the key
    // set.
    return !s.keysHeld.empty() ||
           std::any_of(s.mouseHeld.begin(), s.mouseHeld.end(), [](bool b) { return b; });
}

bool Input::anyKeyDown() {
    const InputState& s = State();
    return !s.keysDown.empty() ||
           std::any_of(s.mouseDown.begin(), s.mouseDown.end(), [](bool b) { return b; });
}

float Input::GetAxis(std::string_view name) {
    const auto& axes = State().axes;
    auto it = axes.find(name);
    return it == axes.end() ? 0.0f : it->second;
}

Vector3 Input::acceleration() {
    return State().acceleration;
}

void Input::BeginTouch(int32_t fingerId, Vector2 position) {
    // A finished touch still occupies its finger id until EndFrame, so beginning the same finger
    // again within that frame throws too.
    if (Find(fingerId) != nullptr) {
        throw ArgumentError("Input: finger " + std::to_string(fingerId) + " is already down");
    }
    TouchRecord record;
    record.touch.fingerId = fingerId;
    record.touch.position = position;
    record.touch.rawPosition = position;
    record.touch.phase = TouchPhase::Began;
    State().records.push_back(record);
    RebuildView();
}

void Input::MoveTouch(int32_t fingerId, Vector2 position) {
    TouchRecord* record = Find(fingerId);
    if (record == nullptr || IsFinished(record->touch.phase) || record->endDeferred) {
        return;
    }
    Touch& touch = record->touch;
    touch.deltaPosition += position - touch.position;
    touch.position = position;
    // A move in the first frame updates position and delta but leaves Began in place.
    if (touch.phase != TouchPhase::Began) {
        touch.phase = TouchPhase::Moved;
    }
    RebuildView();
}

void Input::EndTouch(int32_t fingerId) {
    Finish(fingerId, TouchPhase::Ended);
}
void Input::CancelTouch(int32_t fingerId) {
    Finish(fingerId, TouchPhase::Canceled);
}

void Input::SetMousePosition(Vector3 position) {
    State().mouse = position;
}

void Input::PressMouseButton(int32_t button) {
    if (!ValidButton(button)) {
        throw ArgumentError("Input: mouse button must be 0, 1 or 2");
    }
    InputState& s = State();
    auto index = static_cast<size_t>(button);
    // Only a change from up to down raises the flag; pressing a button already held does not
    // report a second down.
    if (!s.mouseHeld[index]) {
        s.mouseHeld[index] = true;
        s.mouseDown[index] = true;
    }
}

void Input::ReleaseMouseButton(int32_t button) {
    if (!ValidButton(button)) {
        throw ArgumentError("Input: mouse button must be 0, 1 or 2");
    }
    InputState& s = State();
    auto index = static_cast<size_t>(button);
    // Releasing a button that is not held leaves the up flag unset.
    if (s.mouseHeld[index]) {
        s.mouseHeld[index] = false;
        s.mouseUp[index] = true;
    }
}

void Input::PressKey(KeyCode key) {
    int button = MouseButtonOf(key);
    if (button >= 0) {
        PressMouseButton(button);
        return;
    }
    InputState& s = State();
    // insert reports true only for a key not yet held, so repeated presses give one down.
    if (s.keysHeld.insert(key).second) {
        s.keysDown.insert(key);
    }
}

void Input::ReleaseKey(KeyCode key) {
    int button = MouseButtonOf(key);
    if (button >= 0) {
        ReleaseMouseButton(button);
        return;
    }
    InputState& s = State();
    if (s.keysHeld.erase(key) > 0) {
        s.keysUp.insert(key);
    }
}

void Input::SetAxis(std::string_view name, float value) {
    State().axes.insert_or_assign(std::string(name), value);
}

void Input::SetAcceleration(Vector3 value) {
    State().acceleration = value;
}

void Input::EndFrame() {
    InputState& s = State();
    // Erasing comes before the loop below. In the other order, a deferred end would turn Ended and
    // be dropped at once, before any frame could read it.
    std::erase_if(s.records, [](const TouchRecord& r) { return IsFinished(r.touch.phase); });
    for (TouchRecord& record : s.records) {
        record.touch.deltaPosition = Vector2::zero;
        if (record.endDeferred) {
            // Begin and end in frame 1 read Began there; this sets Ended for frame 2, and the
            // EndFrame of frame 2 erases the record.
            record.touch.phase = record.deferredPhase;
            record.endDeferred = false;
        } else {
            record.touch.phase = TouchPhase::Stationary;
        }
    }
    RebuildView();
    s.mouseDown.fill(false);
    s.mouseUp.fill(false);
    s.keysDown.clear();
    s.keysUp.clear();
}

void Input::InstallInFrameLoop() {
    LoopSystem loop = FrameLoop::GetCurrentLoop();
    for (LoopSystem& phase : loop.subSystems) {
        // All phases are searched before anything is added, so an entry already placed under
        // another phase also counts as installed.
        for (const LoopSystem& system : phase.subSystems) {
            if (system.IsType(typeid(Input)))
                return;
        }
    }
    for (LoopSystem& phase : loop.subSystems) {
        if (phase.typeName == loop_names::kPostLateUpdate) {
            phase.subSystems.push_back(LoopSystem::Of<Input>("InputEndFrame", &Input::EndFrame));
            FrameLoop::SetLoop(std::move(loop));
            // The loop tree has just been moved from, so iteration must stop here. If no phase has
            // the wanted name, the function ends without installing anything.
            return;
        }
    }
}

void Input::Reset() {
    // Assigns into the same static object, so a reference from touches() stays bound and now sees
    // an empty list. The frame loop entry is not removed.
    State() = InputState{};
}

}  // namespace engine
