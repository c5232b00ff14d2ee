#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/Assert.h"
#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Handle.h"
#include "engine/Template.h"
#include "engine/Transform.h"

// Reuses theme visuals of bricks: a released instance waits, inactive, under one
// object that survives scene loads, until a brick asks for the same template again.
class PoolManager {
public:
    // A visual the pool can hand out. It is a scene component, so the pool holds it
    // through a weak handle: an instance destroyed with its scene drops out of the pool.
    class IPoolable : public engine::Component {
    public:
        ~IPoolable() override;
        // Build index of the scene the instance was last activated in.
        virtual int sceneIndex() const = 0;
        virtual bool active() const = 0;
        // Deactivates the instance and gives it back (through OnReleased): the pool
        // learns of instances becoming free only there.
        virtual void Release() = 0;
        virtual void Activate() = 0;

    private:
        friend class PoolManager;
        // The template the pool made it from: a release reopens the search of that
        // template's pool only.
        engine::Template pooledFrom_;
        // Idle when its pool was offered (OfferIdleOf), and not handed out since.
        bool offered_ = false;
    };

    // How a pool's idle instances are offered to templates that can restyle them: those
    // of a pool that is leaving (destroyed next) are taken first, spares after them.
    enum class Offer : uint8_t { None, Spares, Leaving };

    struct PoolContainer {
        engine::Template prefab;
        std::vector<engine::Handle<IPoolable>> pool;
        int counter = 0;
        // Every live entry before this index is in use, so a search for a free one
        // starts here: a tower of bricks asks for hundreds of visuals at once.
        size_t searchFrom = 0;
        // The count of poolables gone when dead entries were last dropped.
        uint64_t goneSeen = 0;
        // A template of the same family that has none idle re-dresses one of the
        // instances offered here instead of building one (OfferIdleOf, EndOffers).
        Offer offered = Offer::None;
        // Every offered instance before this index has been taken or handed out.
        size_t offerFrom = 0;
    };

    static std::vector<PoolContainer> poolContainers;

    // The object that parents every released instance; made on first use.
    static engine::GameObject* container();

    // An active instance of the template, detached from any parent. T is the poolable
    // component the template's root carries. Logs "Prefab can't be null" and returns
    // nullptr for an empty template.
    template <class T>
    static T* GetInstance(const engine::Template& prefab) {
        return GetInstance<T>(prefab, [](T&) {});
    }

    // As above; `prepare` runs on the instance just before it is activated. A released
    // instance is still inactive then, so whatever `prepare` switches off (outline
    // pieces a brick does not show) is never woken by the activation.
    template <class T, class Prepare>
    static T* GetInstance(const engine::Template& prefab, Prepare&& prepare) {
        static_assert(std::is_base_of_v<IPoolable, T>, "GetInstance needs a PoolManager::IPoolable type");
        T* typed = nullptr;
        auto prepareTyped = [&](IPoolable& instance) {
            typed = dynamic_cast<T*>(&instance);
            ENGINE_ASSERT(typed, "the pooled template's root carries a different poolable component than requested");
            prepare(*typed);
        };
        if (!GetPoolable(prefab, prepareTyped)) return nullptr;
        return typed;
    }

    static void OnReleased(engine::Transform* transform);
    // The same for the poolable itself, which spares looking it up among its object's components.
    static void OnReleased(IPoolable& instance);
    static void ReleaseFromScene(int sceneIndex);
    // The instances of the template idle now may be re-dressed for a template that can
    // restyle them, until EndOffers or DestroyUnusedOf(prefab).
    static void OfferIdleOf(const engine::Template& prefab, Offer offer = Offer::Leaving);
    // Instances offered and not taken stay in their pools as they were.
    static void EndOffers();
    static void DestroyUnused();
    // As DestroyUnused, for the instances of one template only.
    static void DestroyUnusedOf(const engine::Template& prefab);
    // Forgets every pool (the engine that owned the instances is gone).
    static void Reset();

private:
    static IPoolable* GetPoolable(const engine::Template& prefab, const std::function<void(IPoolable&)>& prepare);
    static PoolContainer& ContainerFor(const engine::Template& prefab);
    static IPoolable* MakeInstance(PoolContainer& poolContainer);
    // An idle instance of an offered pool, re-dressed for this one; nullptr when none fits.
    static IPoolable* RestyleOffered(PoolContainer& poolContainer);
    static IPoolable* Adopt(PoolContainer& poolContainer, engine::GameObject& made);
    static size_t FirstFreeIndex(PoolContainer& poolContainer);
    static size_t FirstOfferedIndex(PoolContainer& poolContainer);
    static void DropDead(PoolContainer& poolContainer);
    static void DestroyFree(PoolContainer& poolContainer);
    static IPoolable* FirstFree(PoolContainer& poolContainer);
    // The instance's own pool searches from the start again; all of them do without an
    // instance the pool made.
    static void ForgetSearches(const IPoolable* released);

    static uint64_t gone;
    static engine::Handle<engine::GameObject> containerObject;
};
