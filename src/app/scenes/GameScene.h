#pragma once

namespace app {

class FigureLibrary;
class SegmentLibrary;

// Where the game scene puts things (world heights). The camera looks down at the
// tower's axis from above its side; its lower edge is where the tower's top counts as
// out of view (-7.4), the spawn line sits in the upper part of the view.
struct GameSceneLayout {
    static constexpr float CAMERA_PITCH = 20.0f;
    static constexpr float CAMERA_DISTANCE = 20.0f;
    static constexpr float CAMERA_SIZE = 3.4f;
    // The spawn line's place in the view, as a fraction of the view's height above its
    // lower edge; about ten layers above the framed top brick at the default size.
    static constexpr float SPAWN_VIEW_FRACTION = 0.8f;
    // The scene's first tower stands with its top brick where the default view frames it.
    static constexpr float TOWER_TOP_Y = -4.2f;
};

// The game scene (build index 1): camera, the turning container with its first tower
// segment, the preview frame, the border lines, the tutorial hand, the particles, the
// game modes and the GameplayManager, wired from figures.json and segments.json.
void BuildGameplayScene();

// The run's `--daily` challenge opens in its first game scene only; a test that plays
// it as a new run again forgets that it was opened.
void ResetDailyLaunch();

// The spawn line's height for an orthographic size.
float SpawnY(float cameraSize);

// The scene data, loaded from the asset folder once per process.
const FigureLibrary& GameFigures();
const SegmentLibrary& GameSegments();

}  // namespace app
