#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "engine/Component.h"
#include "engine/Handle.h"
#include "render/Bounds.h"
#include "render/Material.h"
#include "render/scene/MeshRenderer.h"

// The drawn body of a brick visual: the cube and the outline pieces that the four
// border flags select, so that the bricks of one figure read as one outlined body.
// The theme's pack builds the renderers and hands them over; any piece may be absent.
class Shape : public engine::Component {
public:
    Shape() { SkipFramePasses(); }
    using Renderer = engine::Handle<render::MeshRenderer>;

    Renderer objectRenderer;

    Renderer borderTopOuter;
    Renderer borderTopInnerLeft;
    Renderer borderTopInnerRight;
    Renderer borderInner;
    Renderer borderRight;
    Renderer borderTopInnerCutL;
    Renderer borderTopInnerCutR;
    Renderer borderTopInnerCutNone;
    Renderer borderTopInnerCutV;
    Renderer borderTopLeftCutH;
    Renderer borderTopLeftCutV;
    Renderer borderTopLeftCutHV;
    Renderer borderTopRightCutH;
    Renderer borderTopRightCutV;
    Renderer borderTopRightCutHV;

    Renderer borderBottomOuter;
    Renderer borderBottomInnerLeft;
    Renderer borderBottomInnerRight;
    Renderer borderLeft;
    Renderer borderBottomInnerCutL;
    Renderer borderBottomInnerCutR;
    Renderer borderBottomInnerCutNone;
    Renderer borderBottomInnerCutV;
    Renderer borderBottomLeftCutH;
    Renderer borderBottomLeftCutV;
    Renderer borderBottomLeftCutHV;
    Renderer borderBottomRightCutH;
    Renderer borderBottomRightCutV;
    Renderer borderBottomRightCutHV;

    bool topBordersEnabled = false;
    bool bottomBorderEnabled = false;
    bool rightBordersEnabled = false;
    bool leftBordersEnabled = false;

    static constexpr int kBorderPieceCount = 29;
    // Every border piece field, in declaration order, for code that fills or walks them all.
    static const std::array<Renderer Shape::*, kBorderPieceCount>& BorderPieces();
    // Whether a piece shows under the given flags (T, B, L, R), by its field.
    static bool PieceShown(Renderer Shape::*piece, bool top, bool bottom, bool left, bool right);

    // The cube is being drawn by a camera (false without a cube renderer).
    bool isVisible() const;
    // World bounds of the cube; empty at the object's position without a cube renderer.
    render::Bounds bounds() const;
    render::MaterialPtr sharedMaterial() const;
    // On the cube and every present border piece: a brick and its outline share a colour.
    void SetSharedMaterial(const render::MaterialPtr& material);
    // The cube's mesh and the pieces' in BorderPieces() order, on those present.
    void SetMeshes(const render::MeshPtr& body, std::span<const render::MeshPtr, kBorderPieceCount> pieces);

    void Clear();
    void UpdateBorders();
    void SetRightBorders(bool active);
    void SetLeftBorders(bool active);
    void SetTopBorders(bool active);
    void SetBottomBorders(bool active);
    // All four at once: each piece is switched once, straight to its final state.
    void SetBorders(bool top, bool bottom, bool left, bool right);

private:
    // The pieces are parts of the visual, built with it and switched and coloured only
    // through the shape. A pooled visual is handed out again and again, and each piece
    // asked is a trip to memory: the shape remembers what it last gave its pieces and
    // asks only those whose state changes. What it remembers holds for the pieces it
    // was given then; other pieces put in the fields make it forget.
    uint64_t PiecesPrint() const;
    bool SamePieces();

    uint64_t applied_ = 0;
    bool appliedKnown_ = false;
    uint8_t appliedFlags_ = 0;
    // Worn by every present piece, as far as the shape knows; none when it does not.
    render::MaterialPtr wornByAll_;
};
