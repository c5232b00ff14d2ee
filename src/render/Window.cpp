/*
 * Opens an SDL window with its OpenGL context and turns SDL events into plain window events. Open
 * builds the parts in order (video subsystem, window, context) and undoes the finished ones when a
 * later one fails; the destructor releases them in reverse. PollEvents passes each SDL event to
 * Translate, which converts positions to drawable pixels, maps keys and drops what has no
 * counterpart. The only state kept between events is whether the left button is down.
 */
#include "render/Window.h"

#include <SDL.h>

#include "engine/Log.h"

namespace render {

namespace {

// SDL counts subsystem starts; each window holds one and gives it back when closed.
bool StartVideo() {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        engine::Log::Error(std::string("Window: SDL video did not start: ") + SDL_GetError());
        return false;
    }
    return true;
}

}  // namespace

std::unique_ptr<Window> Window::Open(const WindowDef& def) {
    if (!StartVideo()) return nullptr;
    // SDL reads these attributes while creating the window and the context, so they must be set
    // before both.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    // High-DPI permission lets the drawable have more pixels than the window has units, which is
    // why the two sizes are queried separately.
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
    if (def.resizable) flags |= SDL_WINDOW_RESIZABLE;
    flags |= def.hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN;
    SDL_Window* window = SDL_CreateWindow(def.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                          def.width, def.height, flags);
    if (!window) {
        engine::Log::Error(std::string("Window: cannot create the window: ") + SDL_GetError());
        // No Window object exists yet to do it, so each failure path gives back the video start
        // itself.
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return nullptr;
    }
    SDL_GLContext context = SDL_GL_CreateContext(window);
    if (!context) {
        engine::Log::Error(std::string("Window: no OpenGL 3.3 core context: ") + SDL_GetError());
        SDL_DestroyWindow(window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return nullptr;
    }
    // The swap interval applies to the current context, so this has to come after the context was
    // created.
    SDL_GL_SetSwapInterval(def.vsync ? 1 : 0);
    return std::unique_ptr<Window>(new Window(window, context));
}

// Takes over both handles, and with them the video start made in Open; the destructor gives back
// all three.
Window::Window(SDL_Window* window, void* context) : window_(window), context_(context) {}

// The context goes before its window, and the video subsystem last because both depend on it.
Window::~Window() {
    SDL_GL_DeleteContext(context_);
    SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void Window::SwapBuffers() { SDL_GL_SwapWindow(window_); }

void Window::SetTitle(const std::string& title) { SDL_SetWindowTitle(window_, title.c_str()); }

int Window::drawableWidth() const {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(window_, &w, &h);
    return w;
}

int Window::drawableHeight() const {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(window_, &w, &h);
    return h;
}

engine::Vector2 Window::windowSize() const {
    int w = 0, h = 0;
    SDL_GetWindowSize(window_, &w, &h);
    return {static_cast<float>(w), static_cast<float>(h)};
}

// A window of zero width reports a scale of 1 instead of dividing by zero.
float Window::dpiScale() const {
    engine::Vector2 size = windowSize();
    return size.x > 0 ? drawableWidth() / size.x : 1.0f;
}

// Aims at the middle of the window unit and flips y. With a 400 by 700 window and an 800 by 1400
// drawable, the point (10, 20) becomes (10.5 * 2, 1400 - 20.5 * 2) = (21, 1359).
engine::Vector2 Window::ToDrawable(int x, int y) const {
    // SDL reports window units from the top left.
    engine::Vector2 size = windowSize();
    // The axes are scaled separately, each falling back to 1 when the window has no extent there.
    float sx = size.x > 0 ? drawableWidth() / size.x : 1.0f;
    float sy = size.y > 0 ? drawableHeight() / size.y : 1.0f;
    return {(x + 0.5f) * sx, drawableHeight() - (y + 0.5f) * sy};
}

Key Window::MapKey(int sdlKeycode) {
    switch (sdlKeycode) {
        case SDLK_LEFT: return Key::Left;
        case SDLK_RIGHT: return Key::Right;
        case SDLK_UP: return Key::Up;
        case SDLK_DOWN: return Key::Down;
        case SDLK_SPACE: return Key::Space;
        case SDLK_ESCAPE: return Key::Escape;
        // The main and the keypad enter keys count as the same key.
        case SDLK_RETURN:
        case SDLK_KP_ENTER: return Key::Return;
        default: return Key::Other;
    }
}

// Drains the SDL queue completely; events already in the vector stay, so the caller clears it
// between frames if it wants only new ones.
void Window::PollEvents(std::vector<WindowEvent>& out) {
    SDL_Event event;
    while (SDL_PollEvent(&event)) Translate(event, out);
}

void Window::Translate(const SDL_Event& event, std::vector<WindowEvent>& out) {
    using Type = WindowEvent::Type;
    switch (event.type) {
        // SDL also turns closing the last window into SDL_QUIT, so that is the one read.
        case SDL_QUIT: out.push_back({Type::CloseRequested, {}}); break;
        // Only the left button acts as the pointer; the others are dropped on press and on
        // release.
        case SDL_MOUSEBUTTONDOWN:
            if (event.button.button != SDL_BUTTON_LEFT) break;
            pointerDown_ = true;
            out.push_back({Type::PointerDown, ToDrawable(event.button.x, event.button.y)});
            break;
        case SDL_MOUSEBUTTONUP:
            // A release without a press seen here, for instance one that began outside the window,
            // is dropped. Every PointerUp therefore follows a PointerDown.
            if (event.button.button != SDL_BUTTON_LEFT || !pointerDown_) break;
            pointerDown_ = false;
            out.push_back({Type::PointerUp, ToDrawable(event.button.x, event.button.y)});
            break;
        // Moves are reported whether or not the button is held.
        case SDL_MOUSEMOTION: out.push_back({Type::PointerMove, ToDrawable(event.motion.x, event.motion.y)}); break;
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            WindowEvent e{event.type == SDL_KEYDOWN ? Type::KeyDown : Type::KeyUp, {}};
            // Keys outside the small set still produce an event, with Key::Other.
            e.key = MapKey(event.key.keysym.sym);
            e.repeat = event.key.repeat != 0;
            out.push_back(e);
            break;
        }
        case SDL_WINDOWEVENT:
            switch (event.window.event) {
                case SDL_WINDOWEVENT_FOCUS_GAINED: out.push_back({Type::FocusGained, {}}); break;
                case SDL_WINDOWEVENT_FOCUS_LOST: out.push_back({Type::FocusLost, {}}); break;
                case SDL_WINDOWEVENT_MINIMIZED: out.push_back({Type::Minimised, {}}); break;
                case SDL_WINDOWEVENT_RESTORED: out.push_back({Type::Restored, {}}); break;
                // SDL sends this for size changes by the user and by the program alike. Its own
                // numbers are window units, so the drawable size is asked for instead.
                case SDL_WINDOWEVENT_SIZE_CHANGED: {
                    WindowEvent e{Type::Resized, {}};
                    e.width = drawableWidth();
                    e.height = drawableHeight();
                    out.push_back(e);
                    break;
                }
                default: break;
            }
            break;
        default: break;
    }
}

}  // namespace render
