#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/math/Vector2.h"
#include "render/WindowEvent.h"

struct SDL_Window;
union SDL_Event;

namespace render {

struct WindowDef {
    std::string title = "Turnstack";
    int width = 405;   // window units; the drawable may be larger on high-DPI screens
    int height = 720;
    bool resizable = true;
    bool hidden = false;
    bool vsync = true;
};

// An SDL window with an OpenGL 3.3 core context made current on the calling thread.
class Window {
public:
    // Null (with a logged error) when SDL video or the GL context cannot start.
    static std::unique_ptr<Window> Open(const WindowDef& def);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // Appends this frame's events.
    void PollEvents(std::vector<WindowEvent>& out);
    void SwapBuffers();
    void SetTitle(const std::string& title);

    int drawableWidth() const;
    int drawableHeight() const;
    engine::Vector2 windowSize() const;
    // Drawable pixels per window unit (2 on a typical high-DPI screen).
    float dpiScale() const;

    // Converts an SDL key code to the small set the game reads.
    static Key MapKey(int sdlKeycode);

private:
    Window(SDL_Window* window, void* context);
    void Translate(const SDL_Event& event, std::vector<WindowEvent>& out);
    engine::Vector2 ToDrawable(int x, int y) const;

    SDL_Window* window_;
    void* context_;
    bool pointerDown_ = false;
};

}  // namespace render
