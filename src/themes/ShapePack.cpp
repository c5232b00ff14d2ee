/*
 * Holds what the brick visuals of all kinds share: pool state, unlock records, the palette choice
 * and the forwarding of border flags to the shape. An instance alternates between Activate and
 * Release, both of which ignore a repeated call. Unlocks are stored under the object name, so
 * renaming a pack's object loses them. The palette index is one static number for all themes, and
 * palette() wraps it into the list of the pack that is asked.
 */
#include "themes/ShapePack.h"

#include "analytics/Analytics.h"
#include "analytics/events/EventCustomization.h"
#include "engine/GameObject.h"
#include "engine/SceneManager.h"
#include "gameplay/Brick.h"
#include "gameplay/GameplayManager.h"
#include "gameplay/Shape.h"
#include "modes/GameMode.h"
#include "storage/DataStorage.h"
#include "themes/PaletteHelper.h"
#include "themes/ThemeManager.h"
#include "ui/UIRoot.h"

using Zentro::DataStorage;

int ShapePack::mPaletteIndex = -1;

void ShapePack::Awake() {
    if (!shape) shape = shapeDefault;
}

const std::shared_ptr<const nlohmann::json>& ShapePack::NoStoreData() {
    // A function-local static is built on the first call, so the default initialiser of storeData
    // can use it at any point of program start.
    static const auto empty = std::make_shared<const nlohmann::json>(nlohmann::json::object());
    return empty;
}

const std::string& ShapePack::objectName() const { return gameObject()->name(); }

void ShapePack::Release() {
    if (!active_) return;
    gameObject()->SetActive(false);
    // Cleared before the pool is told, so that the pool finds the instance already inactive.
    active_ = false;
    PoolManager::OnReleased(*this);
}

void ShapePack::Activate() {
    if (active_) return;
    active_ = true;
    gameObject()->SetActive(true);
    sceneIndex_ = engine::SceneManager::activeSceneIndex();
    // A parentless instance belongs to the scene it was activated in: being a root
    // object without the survivor flag, it goes with that scene unless released.
}

bool ShapePack::unlocked() const {
    // The presence of the key is the whole record; Unlock stores 0 under it, so the value must not
    // be tested.
    return unlockedAlways || DataStorage::HasKey(std::string(KEY_UNLOCKED) + objectName());
}

void ShapePack::Unlock() {
    if (unlocked()) return;
    DataStorage::SetInt(KEY_UNLOCKED_MARK, 0, false);
    // A theme with a new-theme sprite is also remembered by name, until Equip finds its own name
    // there and deletes it.
    if (spriteNewTheme) DataStorage::SetString(KEY_UNLOCKED_NAME, objectName(), false);
    DataStorage::SetInt(std::string(KEY_UNLOCKED) + objectName(), 0, false);
    // One save covers all the keys written above.
    DataStorage::Save(true);

    GameplayManager* manager = GameplayManager::main;
    if (!manager) return;
    const int level = manager->mainMode ? manager->mainMode->levelCurrent() : 0;
    Zentro::Analytics::Analytics::SendEvent(Zentro::Analytics::EventCustomization(
        level, "unlocked", objectName(), ThemeManager::themesUnlockedCountTotal(), false));
}

// Does not select the pack itself: PaletteHelper paints from ThemeManager::GetActivePack, so this
// pack has to be the active one already for the interface to take its colours.
void ShapePack::Equip() {
    if (DataStorage::GetString(KEY_UNLOCKED_NAME, false) == objectName()) DataStorage::DeleteKey(KEY_UNLOCKED_NAME);
    Brick::ApplyAllTheme();
    PaletteHelper::ApplyAllPalettes();
    if (UIRoot::main) UIRoot::main->UpdateBackground();
    if (GameplayManager::main) GameplayManager::main->SetupProps();
}

int ShapePack::paletteIndex() {
    if (mPaletteIndex == -1) mPaletteIndex = DataStorage::GetInt(KEY_PALETTE, false, 0);
    return mPaletteIndex;
}

void ShapePack::NextPalette() {
    // Goes through paletteIndex() because the member may still be -1; adding to it directly would
    // give 0 and lose the stored choice. The sum is not wrapped here, as each theme has its own
    // count: 5 means palette 2 in a theme of three and palette 1 in a theme of two.
    mPaletteIndex = paletteIndex() + 1;
    DataStorage::SetInt(KEY_PALETTE, mPaletteIndex, false);
    DataStorage::Save(true);
}

bool ShapePack::unlockedMark() { return DataStorage::HasKey(KEY_UNLOCKED_MARK); }

void ShapePack::ClearUnlockedMark() {
    DataStorage::DeleteKey(KEY_UNLOCKED_MARK);
    DataStorage::Save(true);
}

const ShapePack::Palette& ShapePack::palette() const {
    // A pack without palettes gets this all-white one; being static, it can be returned by
    // reference.
    static const Palette fallback;
    if (palettes.empty()) return fallback;
    const int count = static_cast<int>(palettes.size());
    // A stored index is never negative in play, but bad data must not index outside.
    int index = paletteIndex() % count;
    // In C++ the remainder keeps the sign of the dividend: -5 % 4 is -1, and adding 4 gives the
    // valid index 3.
    if (index < 0) index += count;
    return palettes[static_cast<size_t>(index)];
}

void ShapePack::SetRounded(bool /*active*/) { shape = shapeDefault; }

void ShapePack::Clear() {
    if (Shape* s = shapeDefault.get()) s->Clear();
}

void ShapePack::SetRightBorders(bool active) {
    if (Shape* s = shapeDefault.get()) s->SetRightBorders(active);
}

void ShapePack::SetLeftBorders(bool active) {
    if (Shape* s = shapeDefault.get()) s->SetLeftBorders(active);
}

void ShapePack::SetTopBorders(bool active) {
    if (Shape* s = shapeDefault.get()) s->SetTopBorders(active);
}

void ShapePack::SetBorders(bool top, bool bottom, bool left, bool right) {
    if (Shape* s = shapeDefault.get()) s->SetBorders(top, bottom, left, right);
}

void ShapePack::SetBottomBorders(bool active) {
    if (Shape* s = shapeDefault.get()) s->SetBottomBorders(active);
}

bool ShapePack::visible() const {
    const Shape* s = shape.get();
    return s && s->isVisible();
}

render::Bounds ShapePack::bounds() const {
    if (const Shape* s = shape.get()) return s->bounds();
    // Without a shape the result is a box of zero size at the object's own position, so callers
    // still get a place.
    return render::Bounds{transform()->position(), engine::Vector3::zero()};
}
