#pragma once

#include "engine/Component.h"
#include "engine/Connection.h"
#include "engine/Handle.h"
#include "engine/math/Vector3.h"

namespace uikit {
class Image;
}

// The finite mode's vertical gauge: a pointer climbs down the body as the level is
// played and the finish flag bounces when it is reached.
class UIGameProgress : public engine::Component {
public:
    static constexpr float POINTER_X = 68.5f;
    static constexpr float POINTER_TOP_Y = 567.0f;
    static constexpr float POINTER_TRAVEL = 1055.0f;
    static constexpr float POINTER_MOVE_TIME = 0.5f;

    engine::Handle<uikit::Image> finish;
    engine::Handle<uikit::Image> pointer;
    engine::Handle<uikit::Image> body;

    void SetProgress(float progress);
    void Finish();
    // Active exactly when the main mode is a finite one.
    void UpdateActive();
    // Without a finite mode of its own, the manager points its finite slot at the
    // classic mode, which must not count as finite.
    static bool MainModeIsFinite();

protected:
    void Awake() override;
    void OnEnable() override;

private:
    engine::ScopedConnection flexUpdated_;
};

// Marks the object holding the level progress bar, which UIRoot shows and hides.
class UILevelProgress : public engine::Component {};
