#include "gameplay/Shape.h"

#include <array>
#include <bit>
#include <cstring>
#include <iterator>

#include "engine/GameObject.h"
#include "engine/Transform.h"

namespace {

struct BorderFlags {
    bool t, b, l, r;

    uint8_t bits() const { return static_cast<uint8_t>(t | b << 1 | l << 2 | r << 3); }
    static BorderFlags FromBits(uint8_t bits) { return {(bits & 1) != 0, (bits & 2) != 0, (bits & 4) != 0, (bits & 8) != 0}; }
};

using Rule = bool (*)(const BorderFlags&);

struct PieceRule {
    Shape::Renderer Shape::*piece;
    Rule shown;
};

// Which outline piece shows for which neighbours: T/B a brick of the same figure
// above/below, L/R a neighbour in the same layer.
const PieceRule kPieceRules[Shape::kBorderPieceCount] = {
    {&Shape::borderTopOuter, [](const BorderFlags& f) { return f.t; }},
    {&Shape::borderTopInnerLeft, [](const BorderFlags& f) { return f.t || f.l; }},
    {&Shape::borderTopInnerRight, [](const BorderFlags& f) { return f.t || f.r; }},
    {&Shape::borderInner, [](const BorderFlags& f) { return f.l || f.r; }},
    {&Shape::borderRight, [](const BorderFlags& f) { return f.r; }},
    {&Shape::borderTopInnerCutL, [](const BorderFlags& f) { return f.l && !f.t; }},
    {&Shape::borderTopInnerCutR, [](const BorderFlags& f) { return f.r && !f.t; }},
    {&Shape::borderTopInnerCutNone, [](const BorderFlags& f) { return (f.l && f.r) || (f.t && (f.l || f.r)); }},
    {&Shape::borderTopInnerCutV, [](const BorderFlags& f) { return f.t && !f.l && !f.r; }},
    {&Shape::borderTopLeftCutH, [](const BorderFlags& f) { return f.l && !f.t; }},
    {&Shape::borderTopLeftCutV, [](const BorderFlags& f) { return f.t && !f.l; }},
    {&Shape::borderTopLeftCutHV, [](const BorderFlags& f) { return f.t && f.l; }},
    {&Shape::borderTopRightCutH, [](const BorderFlags& f) { return f.r && !f.t; }},
    {&Shape::borderTopRightCutV, [](const BorderFlags& f) { return f.t && !f.r; }},
    {&Shape::borderTopRightCutHV, [](const BorderFlags& f) { return f.t && f.r; }},
    {&Shape::borderBottomOuter, [](const BorderFlags& f) { return f.b; }},
    {&Shape::borderBottomInnerLeft, [](const BorderFlags& f) { return f.b || f.l; }},
    {&Shape::borderBottomInnerRight, [](const BorderFlags& f) { return f.b || f.r; }},
    {&Shape::borderLeft, [](const BorderFlags& f) { return f.l; }},
    {&Shape::borderBottomInnerCutL, [](const BorderFlags& f) { return f.l && !f.b; }},
    {&Shape::borderBottomInnerCutR, [](const BorderFlags& f) { return f.r && !f.b; }},
    {&Shape::borderBottomInnerCutNone, [](const BorderFlags& f) { return (f.l && f.r) || (f.b && (f.l || f.r)); }},
    {&Shape::borderBottomInnerCutV, [](const BorderFlags& f) { return f.b && !f.l && !f.r; }},
    {&Shape::borderBottomLeftCutH, [](const BorderFlags& f) { return f.l && !f.b; }},
    {&Shape::borderBottomLeftCutV, [](const BorderFlags& f) { return f.b && !f.l; }},
    {&Shape::borderBottomLeftCutHV, [](const BorderFlags& f) { return f.b && f.l; }},
    {&Shape::borderBottomRightCutH, [](const BorderFlags& f) { return f.r && !f.b; }},
    {&Shape::borderBottomRightCutV, [](const BorderFlags& f) { return f.b && !f.r; }},
    {&Shape::borderBottomRightCutHV, [](const BorderFlags& f) { return f.b && f.r; }},
};

constexpr uint32_t kAllPieces = (1u << Shape::kBorderPieceCount) - 1;
static_assert(Shape::kBorderPieceCount <= 32, "a piece is a bit of a 32-bit mask");

// The pieces each combination of flags shows, a bit per rule: settling a pooled
// visual's outline then visits only the pieces whose state changes.
uint32_t ShownMask(uint8_t flagBits) {
    static const auto masks = [] {
        std::array<uint32_t, 16> all{};
        for (uint8_t bits = 0; bits < all.size(); ++bits) {
            const BorderFlags flags = BorderFlags::FromBits(bits);
            for (int i = 0; i < Shape::kBorderPieceCount; ++i)
                if (kPieceRules[i].shown(flags)) all[bits] |= 1u << i;
        }
        return all;
    }();
    return masks[flagBits & 15u];
}

}  // namespace

const std::array<Shape::Renderer Shape::*, Shape::kBorderPieceCount>& Shape::BorderPieces() {
    static const auto pieces = [] {
        std::array<Renderer Shape::*, kBorderPieceCount> all{};
        for (int i = 0; i < kBorderPieceCount; ++i) all[i] = kPieceRules[i].piece;
        return all;
    }();
    return pieces;
}

bool Shape::PieceShown(Renderer Shape::*piece, bool top, bool bottom, bool left, bool right) {
    const BorderFlags flags{top, bottom, left, right};
    for (const PieceRule& rule : kPieceRules) {
        if (rule.piece == piece) return rule.shown(flags);
    }
    return false;
}

bool Shape::isVisible() const {
    const render::MeshRenderer* cube = objectRenderer.get();
    return cube && cube->isVisible();
}

render::Bounds Shape::bounds() const {
    if (const render::MeshRenderer* cube = objectRenderer.get()) return cube->bounds();
    return render::Bounds{transform()->position(), engine::Vector3::zero()};
}

render::MaterialPtr Shape::sharedMaterial() const {
    const render::MeshRenderer* cube = objectRenderer.get();
    return cube ? cube->sharedMaterial() : nullptr;
}

// A digest of the piece fields' bytes: other handles in them give another digest, short
// of a 64-bit collision, so the shape never trusts what it did to other pieces. A
// handle's words are folded into one before the mixing, and alternate pieces go to two
// lanes: the digest is taken twice for every brick handed out, and a single chain of
// multiplications over every word was most of the cost of settling its look.
uint64_t Shape::PiecesPrint() const {
    static_assert(sizeof(Renderer) % sizeof(uint64_t) == 0, "a handle is read as whole words");
    constexpr size_t kWords = sizeof(Renderer) / sizeof(uint64_t);
    uint64_t lanes[2] = {0x9E3779B97F4A7C15ull, 0xC2B2AE3D27D4EB4Full};
    for (size_t i = 0; i < std::size(kPieceRules); ++i) {
        const auto* bytes = reinterpret_cast<const unsigned char*>(&(this->*kPieceRules[i].piece));
        uint64_t folded = 0;
        for (size_t w = 0; w < kWords; ++w) {
            uint64_t word = 0;
            std::memcpy(&word, bytes + w * sizeof word, sizeof word);
            folded ^= std::rotl(word, static_cast<int>(w * 23));
        }
        uint64_t& lane = lanes[i % 2];
        lane = (lane ^ folded) * 0xFF51AFD7ED558CCDull;
        lane ^= lane >> 32;
    }
    return (lanes[0] ^ std::rotl(lanes[1], 29)) * 0xC4CEB9FE1A85EC53ull;
}

bool Shape::SamePieces() {
    const uint64_t now = PiecesPrint();
    if (now == applied_) return true;
    applied_ = now;
    appliedKnown_ = false;
    wornByAll_.reset();
    return false;
}

void Shape::SetSharedMaterial(const render::MaterialPtr& material) {
    if (render::MeshRenderer* cube = objectRenderer.get()) cube->SetSharedMaterial(material);
    // Hidden pieces that wear it already have nothing to update; in a sleeping visual
    // every piece is hidden.
    if (SamePieces() && material && material == wornByAll_ && !gameObject()->activeInHierarchy()) return;
    for (const PieceRule& rule : kPieceRules) {
        render::MeshRenderer* piece = (this->*rule.piece).get();
        // A hidden piece that already wears the material has nothing to update: most
        // pieces of a pooled visual coloured again the way it was last time.
        if (!piece || (piece->sharedMaterial() == material && !piece->isActiveAndEnabled())) continue;
        piece->SetSharedMaterial(material);
    }
    wornByAll_ = material;
}

void Shape::SetMeshes(const render::MeshPtr& body, std::span<const render::MeshPtr, kBorderPieceCount> pieces) {
    if (render::MeshRenderer* cube = objectRenderer.get(); cube && cube->mesh() != body) cube->SetMesh(body);
    for (size_t i = 0; i < std::size(kPieceRules); ++i) {
        render::MeshRenderer* piece = (this->*kPieceRules[i].piece).get();
        if (piece && piece->mesh() != pieces[i]) piece->SetMesh(pieces[i]);
    }
}

void Shape::UpdateBorders() {
    const BorderFlags flags{topBordersEnabled, bottomBorderEnabled, leftBordersEnabled, rightBordersEnabled};
    if (render::MeshRenderer* cube = objectRenderer.get()) cube->SetEnabled(true);
    const bool known = SamePieces() && appliedKnown_;
    const uint32_t shown = ShownMask(flags.bits());
    uint32_t asked = known ? shown ^ ShownMask(appliedFlags_) : kAllPieces;
    for (; asked != 0; asked &= asked - 1) {
        const int i = std::countr_zero(asked);
        if (render::MeshRenderer* piece = (this->*kPieceRules[i].piece).get()) piece->SetEnabled((shown >> i & 1u) != 0);
    }
    appliedFlags_ = flags.bits();
    appliedKnown_ = true;
}

void Shape::Clear() {
    topBordersEnabled = false;
    bottomBorderEnabled = false;
    rightBordersEnabled = false;
    leftBordersEnabled = false;
    UpdateBorders();
}

void Shape::SetRightBorders(bool active) {
    rightBordersEnabled = active;
    UpdateBorders();
}

void Shape::SetLeftBorders(bool active) {
    leftBordersEnabled = active;
    UpdateBorders();
}

void Shape::SetTopBorders(bool active) {
    topBordersEnabled = active;
    UpdateBorders();
}

void Shape::SetBorders(bool top, bool bottom, bool left, bool right) {
    topBordersEnabled = top;
    bottomBorderEnabled = bottom;
    leftBordersEnabled = left;
    rightBordersEnabled = right;
    UpdateBorders();
}

void Shape::SetBottomBorders(bool active) {
    bottomBorderEnabled = active;
    UpdateBorders();
}
