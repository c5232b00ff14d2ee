#include "gameplay/PoolManager.h"

#include <algorithm>
#include <string>

#include "engine/Log.h"

std::vector<PoolManager::PoolContainer> PoolManager::poolContainers;
engine::Handle<engine::GameObject> PoolManager::containerObject;
uint64_t PoolManager::gone = 0;

PoolManager::IPoolable::~IPoolable() { ++gone; }

engine::GameObject* PoolManager::container() {
    if (!containerObject) {
        engine::GameObject* made = engine::GameObject::Create("PoolManager");
        engine::DontDestroyOnLoad(made);
        containerObject = made;
    }
    return containerObject.get();
}

PoolManager::IPoolable* PoolManager::GetPoolable(const engine::Template& prefab,
                                                 const std::function<void(IPoolable&)>& prepare) {
    if (!prefab.valid()) {
        engine::Log::Error("Prefab can't be null");
        return nullptr;
    }
    PoolContainer& poolContainer = ContainerFor(prefab);
    if (poolContainer.goneSeen != gone) {
        DropDead(poolContainer);
        poolContainer.goneSeen = gone;
    }
    IPoolable* instance = FirstFree(poolContainer);
    if (!instance) instance = RestyleOffered(poolContainer);
    if (!instance) instance = MakeInstance(poolContainer);
    if (!instance) return nullptr;
    instance->offered_ = false;
    prepare(*instance);
    instance->Activate();
    instance->transform()->SetParent(nullptr);
    return instance;
}

// The first free instance in pool order, as a search from the start would find it.
PoolManager::IPoolable* PoolManager::FirstFree(PoolContainer& poolContainer) {
    const size_t index = FirstFreeIndex(poolContainer);
    return index < poolContainer.pool.size() ? poolContainer.pool[index].get() : nullptr;
}

// Its index, or the pool's size when none is free.
size_t PoolManager::FirstFreeIndex(PoolContainer& poolContainer) {
    auto& pool = poolContainer.pool;
    for (size_t i = poolContainer.searchFrom; i < pool.size(); ++i) {
        IPoolable* pooled = pool[i].get();
        // Destroyed this frame: dropped once it is collected.
        if (!pooled || pooled->active()) continue;
        poolContainer.searchFrom = i + 1;
        return i;
    }
    poolContainer.searchFrom = pool.size();
    return pool.size();
}

// Its index, or the pool's size when no offered instance is idle.
size_t PoolManager::FirstOfferedIndex(PoolContainer& poolContainer) {
    auto& pool = poolContainer.pool;
    for (size_t i = poolContainer.offerFrom; i < pool.size(); ++i) {
        IPoolable* pooled = pool[i].get();
        if (!pooled || !pooled->offered_ || pooled->active()) continue;
        poolContainer.offerFrom = i;
        return i;
    }
    poolContainer.offerFrom = pool.size();
    return pool.size();
}

// A theme switch re-skins a whole tower while the visuals of an earlier theme wait to
// be destroyed: re-dressing those costs a fraction of building new ones.
PoolManager::IPoolable* PoolManager::RestyleOffered(PoolContainer& poolContainer) {
    const engine::Template& prefab = poolContainer.prefab;
    if (!prefab.restylable()) return nullptr;
    for (Offer wanted : {Offer::Leaving, Offer::Spares}) {
        for (auto& donor : poolContainers) {
            if (donor.offered != wanted || &donor == &poolContainer || !prefab.CanRestyle(donor.prefab)) continue;
            const size_t index = FirstOfferedIndex(donor);
            if (index == donor.pool.size()) continue;
            engine::GameObject* object = donor.pool[index]->gameObject();
            donor.pool[index]->offered_ = false;
            // The entries after it move up: the searches go on from its place.
            donor.pool.erase(donor.pool.begin() + static_cast<std::ptrdiff_t>(index));
            donor.searchFrom = std::min(donor.searchFrom, index);
            prefab.Restyle(*object);
            return Adopt(poolContainer, *object);
        }
    }
    return nullptr;
}

// Only a release makes an entry free, and only in its own pool: a theme switch hands
// out a visual after each release, and searching every pool from the start each time
// would visit every visual handed out before it.
void PoolManager::ForgetSearches(const IPoolable* instance) {
    for (auto& poolContainer : poolContainers) {
        if (!instance || !instance->pooledFrom_.valid() || poolContainer.prefab == instance->pooledFrom_)
            poolContainer.searchFrom = 0;
    }
}

PoolManager::PoolContainer& PoolManager::ContainerFor(const engine::Template& prefab) {
    for (auto& poolContainer : poolContainers) {
        if (poolContainer.prefab == prefab) return poolContainer;
    }
    poolContainers.push_back(PoolContainer{prefab, {}, 0, 0, gone, Offer::None, 0});
    return poolContainers.back();
}

PoolManager::IPoolable* PoolManager::MakeInstance(PoolContainer& poolContainer) {
    return Adopt(poolContainer, *engine::Instantiate(poolContainer.prefab));
}

PoolManager::IPoolable* PoolManager::Adopt(PoolContainer& poolContainer, engine::GameObject& made) {
    auto* poolable = made.GetComponent<IPoolable>();
    if (!poolable) {
        engine::Log::Error("Pooled template '" + poolContainer.prefab.name() + "' carries no poolable component");
        engine::Destroy(&made);
        return nullptr;
    }
    poolable->pooledFrom_ = poolContainer.prefab;
    made.SetName(poolContainer.prefab.name() + " " + std::to_string(poolContainer.counter));
    ++poolContainer.counter;
    poolContainer.pool.emplace_back(poolable);
    return poolable;
}

// Instances that died with a scene (active under a brick at the unload) drop out.
void PoolManager::DropDead(PoolContainer& poolContainer) {
    auto& pool = poolContainer.pool;
    pool.erase(std::remove_if(pool.begin(), pool.end(), [](const auto& pooled) { return !pooled; }), pool.end());
    poolContainer.searchFrom = 0;
    poolContainer.offerFrom = 0;
}

void PoolManager::OnReleased(engine::Transform* transform) {
    ForgetSearches(transform ? transform->gameObject()->GetComponent<IPoolable>() : nullptr);
    if (!transform) return;
    transform->SetParent(container()->transform(), false);
}

void PoolManager::OnReleased(IPoolable& instance) {
    ForgetSearches(&instance);
    instance.transform()->SetParent(container()->transform(), false);
}

void PoolManager::ReleaseFromScene(int sceneIndex) {
    for (auto& poolContainer : poolContainers) {
        DropDead(poolContainer);
        // Release may reparent, which never touches the pool list itself.
        for (auto& pooled : poolContainer.pool) {
            if (pooled && pooled->sceneIndex() == sceneIndex) pooled->Release();
        }
    }
}

void PoolManager::OfferIdleOf(const engine::Template& prefab, Offer offer) {
    for (auto& poolContainer : poolContainers) {
        if (poolContainer.prefab != prefab || offer == Offer::None) continue;
        poolContainer.offered = std::max(poolContainer.offered, offer);
        poolContainer.offerFrom = 0;
        for (auto& pooled : poolContainer.pool) {
            if (pooled && !pooled->active()) pooled->offered_ = true;
        }
    }
}

void PoolManager::EndOffers() {
    for (auto& poolContainer : poolContainers) {
        if (poolContainer.offered == Offer::None) continue;
        for (auto& pooled : poolContainer.pool) {
            if (pooled) pooled->offered_ = false;
        }
        poolContainer.offered = Offer::None;
    }
}

void PoolManager::DestroyUnused() {
    for (auto& poolContainer : poolContainers) DestroyFree(poolContainer);
    // No collector runs behind C++: the destroyed instances are freed at the end of the frame.
}

void PoolManager::DestroyUnusedOf(const engine::Template& prefab) {
    for (auto& poolContainer : poolContainers) {
        if (poolContainer.prefab == prefab) DestroyFree(poolContainer);
    }
}

void PoolManager::DestroyFree(PoolContainer& poolContainer) {
    auto& pool = poolContainer.pool;
    for (size_t i = pool.size(); i-- > 0;) {
        IPoolable* pooled = pool[i].get();
        if (pooled && pooled->active()) continue;
        if (pooled) engine::Destroy(pooled->gameObject());
        pool.erase(pool.begin() + static_cast<std::ptrdiff_t>(i));
    }
    poolContainer.searchFrom = 0;
    poolContainer.offered = Offer::None;
}

void PoolManager::Reset() {
    poolContainers.clear();
    containerObject.Reset();
}
