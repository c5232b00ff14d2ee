#pragma once

#include <vector>

#include "tween/TweenCore.h"

namespace tween {

// A timeline of nested tweens and callbacks. Children start (read their start
// values) when the timeline first reaches them; going back in time restores them.
class SequenceCore final : public TweenCore {
public:
    struct Item {
        float time = 0.0f;
        TweenCore* tween = nullptr;  // null for a callback
        Callback callback;
    };

    explicit SequenceCore(TweenManager& manager);

    bool IsSequence() const override { return true; }

    void Append(TweenCore& child);
    void Join(TweenCore& child);
    void Insert(float time, TweenCore& child);
    void AppendInterval(float interval);
    void PrependInterval(float interval);
    void AppendCallback(Callback callback);
    void InsertCallback(float time, Callback callback);

    const std::vector<Item>& items() const { return items_; }

protected:
    bool Startup() override;
    bool Render(int loopIndex, float position) override;
    void RenderStart() override;

private:
    bool CanAdd(const TweenCore* child) const;
    void AddChild(float time, TweenCore& child);
    bool CrossLoopBoundary(int loopIndex);
    bool RenderSpan(float from, float to, bool runCallbacks);
    bool RenderChild(const Item& item, float to);

    std::vector<Item> items_;
    float lastInsertTime_ = 0.0f;
    // Timeline position last drawn; below zero before the first draw of a loop, so
    // callbacks at time zero run.
    float lastPosition_ = -1.0f;
    int renderedLoop_ = 0;
};

}  // namespace tween
