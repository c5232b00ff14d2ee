/*
 * Gives a brick its look by borrowing a ShapePack from the pool and hanging it under the brick's
 * transform. Rounding and border flags live in the brick, so they outlast any visual: a setter
 * records the flag, then passes it on if a visual is bound, and ApplyTheme writes them into the
 * next one. Colour is not kept here; OwnerColorIndex supplies it when a visual or an owner
 * arrives.
 */
#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "gameplay/Brick.h"
#include "gameplay/Figure.h"
#include "gameplay/PoolManager.h"
#include "themes/ShapePack.h"
#include "themes/ThemeManager.h"

namespace {

// An invalid cap matches nothing, so a visual without one is replaced on every ApplyTheme.
bool SameSkin(const ShapePack& visual, const ShapePack& pack) {
    return visual.cap.valid() && visual.cap == pack.cap;
}

}  // namespace

void Brick::ApplyTheme() { ApplyTheme(ThemeManager::GetActivePack()); }

void Brick::ApplyTheme(ShapePack* pack) {
    if (!pack) return;
    if (ShapePack* current = shapePack.get(); current && SameSkin(*current, *pack)) return;
    ReleaseVisual();
    // The look is settled while a pooled visual still sleeps: its activation then wakes
    // only the pieces the flags show, each straight in its colour, instead of showing
    // its last brick's outline first and switching it piece by piece.
    ShapePack* visual = PoolManager::GetInstance<ShapePack>(pack->prefab, [this](ShapePack& waiting) {
        ApplyFlagsTo(waiting);
        waiting.SetColor(OwnerColorIndex());
    });
    // The old visual is already released by now, so a failed request leaves the brick bare; its
    // setters still record flags for the next theme.
    if (!visual) return;
    visual->Activate();
    engine::Transform* visualTransform = visual->transform();
    visualTransform->SetParent(transform(), false);
    visualTransform->SetLocalPositionAndRotation(engine::Vector3::zero(), engine::Quaternion::identity());
    visualTransform->SetLocalScale(engine::Vector3::one());
    shapePack = visual;
}

void Brick::ApplyFlagsTo(ShapePack& visual) const {
    visual.SetRounded(rounded);
    visual.SetBorders(topBorders, bottomBorders, leftBorders, rightBorders);
}

void Brick::ReleaseVisual() {
    if (ShapePack* visual = shapePack.get()) visual->Release();
    shapePack.Reset();
}

void Brick::ClearVisual() {
    if (ShapePack* visual = shapePack.get()) visual->Clear();
}

bool Brick::visible() const {
    const ShapePack* visual = shapePack.get();
    return visual && visual->visible();
}

// Without a visual the box is a cube of BRICK_SIZE around the brick's position, so
// Figure::GetBoundsVertical gets a usable height before a theme is applied.
render::Bounds Brick::bounds() const {
    if (const ShapePack* visual = shapePack.get()) return visual->bounds();
    const float half = BRICK_SIZE * 0.5f;
    return render::Bounds{transform()->position(), engine::Vector3(half, half, half)};
}

void Brick::SetFigure(Figure* figureNew) {
    figure_ = figureNew;
    if (ShapePack* visual = shapePack.get()) visual->SetColor(OwnerColorIndex());
}

// Fills only an empty owner and leaves the colour alone; SetFigure replaces the owner and
// recolours.
void Brick::AdoptOwner(Figure* owner) {
    if (!figure_) figure_ = owner;
}

void Brick::SetRounded(bool active) {
    rounded = active;
    if (ShapePack* visual = shapePack.get()) visual->SetRounded(active);
}

void Brick::SetRightBorders(bool active) {
    rightBorders = active;
    if (ShapePack* visual = shapePack.get()) visual->SetRightBorders(active);
}

void Brick::SetLeftBorders(bool active) {
    leftBorders = active;
    if (ShapePack* visual = shapePack.get()) visual->SetLeftBorders(active);
}

void Brick::SetTopBorders(bool active) {
    topBorders = active;
    if (ShapePack* visual = shapePack.get()) visual->SetTopBorders(active);
}

void Brick::SetBottomBorders(bool active) {
    bottomBorders = active;
    if (ShapePack* visual = shapePack.get()) visual->SetBottomBorders(active);
}

// Not stored: without a visual the index is dropped.
void Brick::SetColor(int colorIdx) {
    if (ShapePack* visual = shapePack.get()) visual->SetColor(colorIdx);
}

void Brick::Blink() {
    if (ShapePack* visual = shapePack.get()) visual->Blink();
}
