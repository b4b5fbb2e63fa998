// The value types of a 2D body as scripts and scene files see them: body type, freeze flags,
// interpolation mode and the force mode of AddForce. The numbers are stored in files.
#pragma once

namespace engine {

enum class RigidbodyType2D : int { Dynamic = 0, Kinematic = 1, Static = 2 };

// Flags; any combination of the three bits is valid.
enum class RigidbodyConstraints2D : int {
    None = 0,
    FreezePositionX = 1,
    FreezePositionY = 2,
    FreezePosition = 3,
    FreezeRotation = 4,
    FreezeAll = 7,
};

constexpr RigidbodyConstraints2D operator|(RigidbodyConstraints2D a, RigidbodyConstraints2D b) {
    return static_cast<RigidbodyConstraints2D>(static_cast<int>(a) | static_cast<int>(b));
}
constexpr RigidbodyConstraints2D operator&(RigidbodyConstraints2D a, RigidbodyConstraints2D b) {
    return static_cast<RigidbodyConstraints2D>(static_cast<int>(a) & static_cast<int>(b));
}
constexpr RigidbodyConstraints2D operator~(RigidbodyConstraints2D a) {
    return static_cast<RigidbodyConstraints2D>(~static_cast<int>(a) & 7);
}
constexpr bool HasFlag(RigidbodyConstraints2D value, RigidbodyConstraints2D flag) {
    return (static_cast<int>(value) & static_cast<int>(flag)) == static_cast<int>(flag);
}

// Kept for the scripts; nothing is drawn between fixed steps here, so it changes no motion.
enum class RigidbodyInterpolation2D : int { None = 0, Interpolate = 1, Extrapolate = 2 };

enum class ForceMode2D : int { Force = 0, Impulse = 1 };

}  // namespace engine
