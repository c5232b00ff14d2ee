#include "gameplay/PoolManager.h"

#include <algorithm>
#include <string>

#include "engine/Log.h"

std::vector<PoolManager::PoolContainer> PoolManager::poolContainers;
engine::Handle<engine::GameObject> PoolManager::containerObject;

engine::GameObject* PoolManager::container() {
    if (!containerObject) {
        engine::GameObject* made = engine::GameObject::Create("PoolManager");
        engine::DontDestroyOnLoad(made);
        containerObject = made;
    }
    return containerObject.get();
}

PoolManager::IPoolable* PoolManager::GetPoolable(const engine::Template& prefab) {
    if (!prefab.valid()) {
        engine::Log::Error("Prefab can't be null");
        return nullptr;
    }
    PoolContainer& poolContainer = ContainerFor(prefab);
    DropDead(poolContainer);
    IPoolable* instance = nullptr;
    for (auto& pooled : poolContainer.pool) {
        if (!pooled->active()) {
            instance = pooled.get();
            break;
        }
    }
    if (!instance) instance = MakeInstance(poolContainer);
    if (!instance) return nullptr;
    instance->Activate();
    instance->transform()->SetParent(nullptr);
    return instance;
}

PoolManager::PoolContainer& PoolManager::ContainerFor(const engine::Template& prefab) {
    for (auto& poolContainer : poolContainers) {
        if (poolContainer.prefab == prefab) return poolContainer;
    }
    poolContainers.push_back(PoolContainer{prefab, {}, 0});
    return poolContainers.back();
}

PoolManager::IPoolable* PoolManager::MakeInstance(PoolContainer& poolContainer) {
    engine::GameObject* made = engine::Instantiate(poolContainer.prefab);
    auto* poolable = made->GetComponent<IPoolable>();
    if (!poolable) {
        engine::Log::Error("Pooled template '" + poolContainer.prefab.name() + "' carries no poolable component");
        engine::Destroy(made);
        return nullptr;
    }
    made->SetName(poolContainer.prefab.name() + " " + std::to_string(poolContainer.counter));
    ++poolContainer.counter;
    poolContainer.pool.emplace_back(poolable);
    return poolable;
}

// Instances that died with a scene (active under a brick at the unload) drop out.
void PoolManager::DropDead(PoolContainer& poolContainer) {
    auto& pool = poolContainer.pool;
    pool.erase(std::remove_if(pool.begin(), pool.end(), [](const auto& pooled) { return !pooled; }), pool.end());
}

void PoolManager::OnReleased(engine::Transform* transform) {
    if (!transform) return;
    transform->SetParent(container()->transform(), false);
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

void PoolManager::DestroyUnused() {
    for (auto& poolContainer : poolContainers) {
        auto& pool = poolContainer.pool;
        for (size_t i = pool.size(); i-- > 0;) {
            IPoolable* pooled = pool[i].get();
            if (pooled && pooled->active()) continue;
            if (pooled) engine::Destroy(pooled->gameObject());
            pool.erase(pool.begin() + static_cast<std::ptrdiff_t>(i));
        }
    }
    // No collector runs behind C++: the destroyed instances are freed at the end of the frame.
}

void PoolManager::Reset() {
    poolContainers.clear();
    containerObject.Reset();
}
