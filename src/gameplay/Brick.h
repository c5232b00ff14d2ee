#pragma once

#include <span>
#include <tuple>
#include <vector>

#include "engine/Component.h"
#include "engine/Connection.h"
#include "engine/Event.h"
#include "engine/Handle.h"
#include "engine/RoutineRunner.h"
#include "engine/math/Vector3.h"
#include "render/Bounds.h"
#include "storage/JsonFields.h"

class Figure;
class ShapePack;

// One cube of a figure: the unit the tower check destroys and the modes score. What
// it looks like is a pooled visual of the active theme, parented under it.
class Brick final : public engine::Component {
public:
    Brick() { SkipFramePasses(); }
    // Edge of the cube, and of the box collider every brick carries.
    static constexpr float BRICK_SIZE = 0.2f;

    struct BrickState {
        float x = 0.0f;
        float y = 0.0f;
        float z = 0.0f;
        float angleY = 0.0f;

        static constexpr auto JsonFields() {
            return std::tuple{Zentro::JsonField{"x", &BrickState::x}, Zentro::JsonField{"y", &BrickState::y},
                              Zentro::JsonField{"z", &BrickState::z},
                              Zentro::JsonField{"angleY", &BrickState::angleY}};
        }
    };

    static int counter;
    static std::vector<Brick*> bricksList;
    static std::span<Brick* const> bricks() { return bricksList; }
    // The bricks of bricks() that are on their way out, in no particular order: a
    // cleared layer's bricks wait a moment before they go.
    static std::span<Brick* const> destroyingBricks() { return destroyingList; }
    static void ApplyAllTheme();

    // Raised with the brick's world position when its object is destroyed.
    engine::Event<void(Brick*, engine::Vector3)> onDestroy;

    engine::Handle<ShapePack> shapePack;
    bool rounded = false;
    bool bottomBorders = false;
    bool rightBorders = false;
    bool leftBorders = false;
    bool topBorders = false;

    void ApplyTheme();
    // The visual is being drawn by a camera; false without a visual.
    bool visible() const;
    // World bounds of the visual's cube; without a visual, the brick's own cube.
    render::Bounds bounds() const;

    Figure* figure() const;
    void SetFigure(Figure* figureNew);
    // The owner as a template's bricks know it from the moment they exist, before the
    // figure's first frame colours them; an owner already set is kept.
    void AdoptOwner(Figure* owner);
    BrickState GetState() const;
    void SetRounded(bool active);
    void Clear();
    void SetColor(int colorIdx);
    void SetRightBorders(bool active);
    void SetLeftBorders(bool active);
    void SetTopBorders(bool active);
    void SetBottomBorders(bool active);
    void Blink();
    // Removes the brick unscored.
    void Dispose();
    // Removes the brick after waitTime real seconds; its onDestroy then scores it.
    void DelayedDestroy(float waitTime);
    bool isDestroying() const { return isDestroying_; }

protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;
    void OnApplicationQuit() override;

private:
    // The given pack's visual (the active one, looked up by the caller); none keeps the brick as it is.
    void ApplyTheme(ShapePack* pack);
    void ApplyFlagsTo(ShapePack& visual) const;
    void ClearVisual();
    void ReleaseVisual();
    engine::Routine DestroyAfter(float waitTime);
    int OwnerColorIndex() const;
    void MarkDestroying();

    static std::vector<Brick*> destroyingList;

    engine::Handle<Figure> figure_;
    engine::RoutineHandle delayedDestroy_;
    engine::Connection managerConnection_;
    bool isDestroying_ = false;
    // In bricksList: from Awake until OnDestroy.
    bool listed_ = false;
};
