/*
 * Stores tweens in numbered slots and steps the top-level ones each frame. A handle holds a slot
 * and a generation, and Resolve finds the tween only while both still match. Killing works in two
 * stages: MarkKilled raises the generation at once, so handles go stale, and queues the slot;
 * Collect, run at both ends of Update, later destroys the object and makes the slot reusable.
 * Sequences own the fate of their children, which are killed and freed along with them.
 */
#include "tween/TweenManager.h"

#include <algorithm>
#include <exception>
#include <string>

#include "engine/Assert.h"
#include "engine/Log.h"
#include "tween/SequenceCore.h"
#include "tween/Tweener.h"

namespace tween {

TweenManager::TweenManager(uint64_t shakeSeed) : random_(shakeSeed) {}

// No callback runs here: whatever they captured may already be gone.
TweenManager::~TweenManager() = default;

TweenManager& TweenManager::Default() {
    static TweenManager instance;
    return instance;
}

template <class Core>
std::pair<Core*, uint32_t> TweenManager::Add(std::unique_ptr<Core> core) {
    uint32_t slot;
    if (!freeSlots_.empty()) {
        slot = freeSlots_.back();
        freeSlots_.pop_back();
    } else {
        slot = static_cast<uint32_t>(slots_.size());
        slots_.emplace_back();
        generations_.push_back(1);
    }
    core->slot = slot;
    Core* raw = core.get();
    slots_[slot] = std::move(core);
    active_.push_back(slot);
    // The generation is not reset on reuse. If slot 3 was killed at generation 1, its next tween
    // gets 2, and old handles still holding 1 find nothing.
    return {raw, generations_[slot]};
}

Tween TweenManager::AddTweener(std::unique_ptr<Plugin> plugin, float duration, Target target, Ease ease) {
    auto core = std::make_unique<Tweener>(*this, std::move(plugin));
    core->duration = std::max(0.0f, duration);
    core->target = std::move(target);
    core->ease = ease;
    auto [raw, generation] = Add(std::move(core));
    return Tween(this, raw->slot, generation);
}

Sequence TweenManager::NewSequence() {
    auto [raw, generation] = Add(std::make_unique<SequenceCore>(*this));
    return Sequence(this, raw->slot, generation);
}

TweenCore* TweenManager::Resolve(uint32_t slot, uint32_t generation) const {
    if (slot >= slots_.size() || generations_[slot] != generation) return nullptr;
    TweenCore* core = slots_[slot].get();
    return core != nullptr && !core->killed ? core : nullptr;
}

void TweenManager::Update(float scaledDt, float unscaledDt) {
    // A nested update would run Collect and could destroy a tween whose callback is still on the
    // call stack.
    ENGINE_ASSERT(!updating_, "TweenManager::Update was called from inside a tween callback; the frame loop calls it once per frame");
    updating_ = true;
    Collect();
    // Tweens created by callbacks during this update wait for the next one.
    size_t count = active_.size();
    for (size_t i = 0; i < count; ++i) {
        // Looked up by index each time, since a callback may create tweens and make both vectors
        // reallocate; the core itself does not move.
        TweenCore* core = slots_[active_[i]].get();
        if (core->killed || core->parent != nullptr || !core->playing) continue;
        if (!core->target.Alive()) {
            KillSilently(*core);
            continue;
        }
        core->AdvanceBy(core->unscaled ? unscaledDt : scaledDt);
    }
    Collect();
    updating_ = false;
}

void TweenManager::KillCore(TweenCore& core, bool complete) {
    if (core.killed) return;
    if (complete && core.parent == nullptr) {
        core.CompleteNow();
        // Completing may already have killed the tween, through autoKill or a callback. Marking it
        // again would raise the generation twice and queue the slot twice.
        if (core.killed) return;
    }
    MarkKilled(core, true);
}

void TweenManager::KillSilently(TweenCore& core) {
    if (!core.killed) MarkKilled(core, false);
}

void TweenManager::MarkKilled(TweenCore& core, bool runOnKill) {
    // Set before onKill runs, so a callback that kills the same tween again has no effect.
    core.killed = true;
    activeChanged_ = true;
    ++generations_[core.slot];
    if (auto* sequence = dynamic_cast<SequenceCore*>(&core)) {
        for (const auto& item : sequence->items())
            if (item.tween != nullptr && !item.tween->killed) MarkKilled(*item.tween, false);
    }
    // A nested tween is not queued, even when killed on its own: its sequence still points to it
    // and frees it in Free.
    if (core.parent == nullptr) pendingFree_.push_back(core.slot);
    if (!runOnKill || !core.onKill) return;
    try {
        core.onKill();
    } catch (const std::exception& e) {
        engine::Log::Exception(std::string("tween OnKill threw: ") + e.what());
    } catch (...) {
        engine::Log::Exception("tween OnKill threw a non-standard exception");
    }
}

void TweenManager::Free(uint32_t slot) {
    // The object is held here until the function returns, so the slot is already empty and
    // reusable when destructors of captured state run and perhaps call back into the manager.
    std::unique_ptr<TweenCore> core = std::move(slots_[slot]);
    if (!core) return;
    if (auto* sequence = dynamic_cast<SequenceCore*>(core.get())) {
        for (const auto& item : sequence->items())
            if (item.tween != nullptr) Free(item.tween->slot);
    }
    freeSlots_.push_back(slot);
}

void TweenManager::Collect() {
    // Only killing and nesting take a tween off the top level; most frames do neither.
    if (activeChanged_) {
        activeChanged_ = false;
        std::erase_if(active_, [this](uint32_t slot) {
            const TweenCore* core = slots_[slot].get();
            return core == nullptr || core->killed || core->parent != nullptr;
        });
    }
    // Freeing can run destructors of captured state that kill other tweens.
    while (!pendingFree_.empty()) {
        uint32_t slot = pendingFree_.back();
        // Popped before Free, because destructors may queue more slots; the same loop then handles
        // those too.
        pendingFree_.pop_back();
        Free(slot);
    }
}

int TweenManager::Kill(const void* key, bool complete) {
    // A null key means no target, so it must not match the tweens that have none.
    if (key == nullptr) return 0;
    int killed = 0;
    // By index: completing a tween may create new ones and grow the table.
    for (size_t slot = 0; slot < slots_.size(); ++slot) {
        TweenCore* core = slots_[slot].get();
        // Children that died with their sequence earlier in this walk are skipped and not counted:
        // a sequence in slot 0 and its child in slot 1, both with this key, return 1.
        if (core == nullptr || core->killed || core->target.key != key) continue;
        KillCore(*core, complete);
        ++killed;
    }
    return killed;
}

void TweenManager::KillAll(bool complete) {
    for (size_t slot = 0; slot < slots_.size(); ++slot) {
        TweenCore* core = slots_[slot].get();
        // Nested tweens are left to their sequence, whose kill takes them along without running
        // their onKill.
        if (core != nullptr && !core->killed && core->parent == nullptr) KillCore(*core, complete);
    }
}

bool TweenManager::IsTweening(const void* key) const {
    if (key == nullptr) return false;
    for (const auto& core : slots_)
        if (core && !core->killed && core->target.key == key) return true;
    return false;
}

int TweenManager::ActiveCount() const {
    int count = 0;
    // Counts from the slots because active_ may still list killed or newly nested tweens until the
    // next collection.
    for (const auto& core : slots_)
        if (core && !core->killed && core->parent == nullptr) ++count;
    return count;
}

}  // namespace tween
