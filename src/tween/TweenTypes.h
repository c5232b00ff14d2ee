#pragma once

namespace tween {

enum class LoopType {
    Restart,  // every loop runs from the start value to the end value
    Yoyo,     // odd loops run backwards
};

enum class RotateMode {
    Fast,           // each Euler angle takes its shortest way
    FastBeyond360,  // Euler angles move the whole difference, several turns if asked
};

inline constexpr int kInfiniteLoops = -1;

}  // namespace tween
