#pragma once

namespace app {

inline constexpr int kLoadingSceneIndex = 0;
inline constexpr int kGameSceneIndex = 1;

// Scene builders, registered under their build index by the runner.
void BuildLoadingScene();
void BuildGameScene();

}  // namespace app
