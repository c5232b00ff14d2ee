/*
 * Turns anchors, pivot, size and offset into a local rectangle and a matrix to the screen. Resolve
 * climbs the parents until it meets a canvas or an object whose parent has no rect, takes a root
 * frame there, and applies ResolveUnder at each level on the way back. Nothing is cached, so a
 * query repeats the climb and sees the fields as they are now.
 */
#include "render/ui/RectTransform.h"

#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "render/ui/Canvas.h"
#include "render/ui/Screen.h"

namespace uikit {

using engine::Vector2;

namespace {
// Creation and destruction both add to it, so swapping one rect for another shows even though as
// many are alive as before.
uint64_t existenceChangeCount = 0;
}  // namespace

RectTransform::RectTransform() { ++existenceChangeCount; }
RectTransform::~RectTransform() { ++existenceChangeCount; }
uint64_t RectTransform::ExistenceChangeCount() { return existenceChangeCount; }

void RectTransform::Stretch(float left, float bottom, float right, float top) {
    anchorMin = {0, 0};
    anchorMax = {1, 1};
    // With the anchors at the parent's corners, sizeDelta is added to the parent's size: insets of
    // 10 and 30 in a width of 200 give -40, so 160 remains.
    sizeDelta = {-(left + right), -(bottom + top)};
    // With the pivot anywhere, the centre moves by half the difference of the insets.
    anchoredPosition = {left * (1 - pivot.x) - right * pivot.x, bottom * (1 - pivot.y) - top * pivot.y};
}

void RectTransform::Place(Vector2 anchor, Vector2 size, Vector2 position) {
    anchorMin = anchorMax = pivot = anchor;
    sizeDelta = size;
    anchoredPosition = position;
}

namespace {

// Nearly every element is unrotated, and an unrotated one has no angle worth the
// trigonometry of reading it: z comes out as zero from that decomposition too.
float ZDegrees(const engine::Quaternion& rotation) {
    if (rotation.x == 0.0f && rotation.y == 0.0f && rotation.z == 0.0f && rotation.w > 0.0f) return 0.0f;
    return rotation.eulerAngles().z;
}

}  // namespace

RectTransform* RectTransform::parentRectTransform() const {
    engine::Transform* parent = transform()->parent();
    return parent ? parent->gameObject()->GetComponent<RectTransform>() : nullptr;
}

Canvas* RectTransform::canvas() const { return GetComponentInParent<Canvas>(true); }

render::Rect RectTransform::LocalRectIn(const render::Rect& parentRect) const {
    // Anchors at 0.25 and 0.75 in a width of 400 with a sizeDelta of 20 give 220; a pivot of 0.5
    // then puts x at -110, since local zero is the pivot.
    float w = (anchorMax.x - anchorMin.x) * parentRect.width + sizeDelta.x;
    float h = (anchorMax.y - anchorMin.y) * parentRect.height + sizeDelta.y;
    return {-pivot.x * w, -pivot.y * h, w, h};
}

Affine2D RectTransform::LocalToParent(const render::Rect& parentRect) const {
    Vector2 anchorAtPivot{anchorMin.x + (anchorMax.x - anchorMin.x) * pivot.x,
                          anchorMin.y + (anchorMax.y - anchorMin.y) * pivot.y};
    Vector2 position{parentRect.x + parentRect.width * anchorAtPivot.x + anchoredPosition.x,
                     parentRect.y + parentRect.height * anchorAtPivot.y + anchoredPosition.y};
    engine::Vector3 scale = transform()->localScale();
    float degrees = ZDegrees(transform()->localRotation());
    Affine2D m = Affine2D::Translation(position);
    if (degrees != 0.0f) m = m * Affine2D::Rotation(degrees);
    // Scale applies first, then rotation, then translation, so the element grows and turns about
    // its pivot.
    return m * Affine2D::Scale({scale.x * visualScale, scale.y * visualScale});
}

void RectTransform::SetRectInParent(const render::Rect& target, const render::Rect& parentRect) {
    anchorMin = anchorMax = {0, 1};
    sizeDelta = {target.width, target.height};
    Vector2 topLeft{parentRect.x, parentRect.yMax()};
    // Adding the pivot's share undoes the offset in LocalRectIn. Target x 10, width 100, pivot 0.5
    // and parent x -200 give 260; the pivot lands at 60 and the left edge at 10.
    anchoredPosition = {target.x + pivot.x * target.width - topLeft.x,
                        target.y + pivot.y * target.height - topLeft.y};
}

ResolvedRect RectTransform::RootFrame(const Canvas* canvas) {
    Vector2 screen = ScreenSize();
    float scale = canvas ? canvas->scaleFactor() : 1.0f;
    return {{0, 0, screen.x / scale, screen.y / scale}, Affine2D::Scale({scale, scale})};
}

ResolvedRect RectTransform::Resolve() const {
    // A canvas on the object itself outranks any parent, so a nested canvas also starts again from
    // the screen.
    if (const Canvas* own = GetComponent<Canvas>()) return RootFrame(own);
    if (RectTransform* parent = parentRectTransform()) return ResolveUnder(parent->Resolve());
    return ResolveUnder(RootFrame(nullptr));
}

ResolvedRect RectTransform::ResolveUnder(const ResolvedRect& parent) const {
    if (const Canvas* own = GetComponent<Canvas>()) return RootFrame(own);
    return {LocalRectIn(parent.local), parent.toScreen * LocalToParent(parent.local)};
}

bool RectTransform::Contains(Vector2 screenPoint) const {
    ResolvedRect r = Resolve();
    return r.local.Contains(r.toScreen.Inverse().Apply(screenPoint));
}

Vector2 RectTransform::ScreenToLocal(Vector2 screenPoint) const { return Resolve().toScreen.Inverse().Apply(screenPoint); }

}  // namespace uikit
