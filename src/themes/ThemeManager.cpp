#include "themes/ThemeManager.h"

#include <algorithm>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Seeds.h"
#include "engine/Template.h"
#include "gameplay/PoolManager.h"
#include "storage/DataStorage.h"
#include "themes/ShapePack.h"
#include "themes/ThemeCatalog.h"
#include "themes/ThemeTemplates.h"

using Zentro::DataStorage;

ThemeManager* ThemeManager::main = nullptr;

void ThemeManager::Awake() { main = this; }

void ThemeManager::OnDestroy() {
    if (main == this) main = nullptr;
}

ThemeManager* ThemeManager::Create(const ThemeCatalog& catalog) {
    engine::GameObject* object = engine::GameObject::Create("ThemeManager");
    engine::DontDestroyOnLoad(object);
    auto* manager = object->AddComponent<ThemeManager>();
    for (const ThemeEntry& entry : catalog.themes) {
        engine::Template source = ThemeTemplates::ShapePackTemplate(entry);
        engine::GameObject* prototype = engine::Instantiate(source, object->transform());
        prototype->SetActive(false);
        auto* pack = prototype->GetComponent<ShapePack>();
        pack->prefab = source;
        manager->packs.push_back(pack);
        if (entry.chest) manager->packsChest.push_back(pack);
    }
    return manager;
}

ThemeManager* ThemeManager::CreateFromFile(const std::string& path) { return Create(ThemeCatalog::Load(path)); }

ShapePack* ThemeManager::GetActivePack() {
    if (!main || main->packs.empty()) return nullptr;
    const int last = static_cast<int>(main->packs.size()) - 1;
    return main->packs[static_cast<size_t>(std::clamp(themeIndex(), 0, last))];
}

void ThemeManager::SelectTheme(ShapePack* shapePack) {
    if (!shapePack || !main) return;
    auto found = std::find(main->packs.begin(), main->packs.end(), shapePack);
    if (found == main->packs.end()) {
        engine::Log::Warning("ThemeManager: " + shapePack->objectName() + " is not among the themes");
        return;
    }
    const int index = static_cast<int>(found - main->packs.begin());
    if (index == themeIndex()) return;
    const ShapePack* left = GetActivePack();
    DataStorage::SetInt(THEME_INDEX, index, false);
    DataStorage::Save(true);
    OfferIdleVisualsBesides(shapePack, left);
    shapePack->Equip();
    DropIdleVisualsBesides(shapePack, left);
    PoolManager::EndOffers();
}

// While the bricks ask for visuals of the theme shown, the visuals about to go are
// re-dressed for it instead of being destroyed beside as many built new; then the
// spares of the theme left, which no brick wore: the visuals its bricks give back stay
// for a switch back.
void ThemeManager::OfferIdleVisualsBesides(const ShapePack* shown, const ShapePack* left) {
    for (const ShapePack* pack : main->packs) {
        if (pack == shown || !pack->prefab.valid()) continue;
        PoolManager::OfferIdleOf(pack->prefab, pack == left ? PoolManager::Offer::Spares : PoolManager::Offer::Leaving);
    }
}

// Every idle visual is a tree of components the world carries through each frame. The
// theme just left keeps its visuals for a quick switch back, as when trying themes
// out in the store; those of themes left before go, and a switch back to one of them
// makes its visuals again (re-dressing those of a theme left before when there are).
void ThemeManager::DropIdleVisualsBesides(const ShapePack* shown, const ShapePack* left) {
    for (const ShapePack* pack : main->packs) {
        if (pack != shown && pack != left && pack->prefab.valid()) PoolManager::DestroyUnusedOf(pack->prefab);
    }
}

ShapePack* ThemeManager::UnlockRandomThemeChest() {
    while (themesToUnlockChest() > 0) {
        const int pick = random().Next(0, static_cast<int>(main->packsChest.size()));
        ShapePack* pack = main->packsChest[static_cast<size_t>(pick)];
        if (!pack->unlocked()) {
            pack->Unlock();
            return pack;
        }
    }
    return nullptr;
}

int ThemeManager::themesToUnlockChest() {
    if (!main) return 0;
    return static_cast<int>(
        std::count_if(main->packsChest.begin(), main->packsChest.end(), [](ShapePack* p) { return !p->unlocked(); }));
}

int ThemeManager::themesUnlockedCount() {
    if (!main) return 0;
    return static_cast<int>(main->packsChest.size()) - themesToUnlockChest();
}

int ThemeManager::themesUnlockedCountTotal() {
    if (!main) return 0;
    return static_cast<int>(
        std::count_if(main->packs.begin(), main->packs.end(), [](ShapePack* p) { return p->unlocked(); }));
}

int ThemeManager::themeIndex() { return DataStorage::GetInt(THEME_INDEX, false, 0); }

ShapePack* ThemeManager::unlockedLast() {
    if (!main || !DataStorage::HasKey(ShapePack::KEY_UNLOCKED_NAME)) return nullptr;
    const std::string name = DataStorage::GetString(ShapePack::KEY_UNLOCKED_NAME, false);
    auto found = std::find_if(main->packs.begin(), main->packs.end(),
                              [&](ShapePack* p) { return p->objectName() == name; });
    return found == main->packs.end() ? nullptr : *found;
}

ShapePack* ThemeManager::GetPackByName(std::string_view packName) {
    if (!main) return nullptr;
    auto found = std::find_if(main->packs.begin(), main->packs.end(),
                              [&](ShapePack* p) { return p->themeName == packName; });
    return found == main->packs.end() ? nullptr : *found;
}

engine::Random& ThemeManager::random() {
    static engine::Random generator(engine::Seeds::For("theme colours"));
    return generator;
}
