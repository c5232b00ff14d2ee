/*
 * Checks Window::MapKey against a table of SDL key codes: both enter keys must give the same Key,
 * and a letter the game has no use for must come out as Other.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include "render/Window.h"

namespace render {
namespace {

TEST(Window, MapsTheGameKeysAndFoldsTheRestIntoOther) {
    struct Case {
        int sdl;
        Key key;
    } cases[] = {
        {SDLK_LEFT, Key::Left},     {SDLK_RIGHT, Key::Right},   {SDLK_UP, Key::Up},
        {SDLK_DOWN, Key::Down},     {SDLK_SPACE, Key::Space},   {SDLK_ESCAPE, Key::Escape},
        {SDLK_RETURN, Key::Return}, {SDLK_KP_ENTER, Key::Return}, {SDLK_a, Key::Other},
    };
    for (const Case& c : cases) EXPECT_EQ(Window::MapKey(c.sdl), c.key) << SDL_GetKeyName(c.sdl);
}

}  // namespace
}  // namespace render
