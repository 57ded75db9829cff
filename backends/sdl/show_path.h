#pragma once
// How the window shows its picture. Without a graphics card, OpenGL is a software
// rasteriser that costs far more than copying the picture into the window ourselves; with
// one, the card scales the picture for almost nothing.
#include <SDL.h>

#include <memory>

class XSharedImage;

enum class ShowPath {
  surface,   // scaled on the CPU straight into the window's own pixels
  renderer,  // an SDL renderer: the graphics card's, or SDL_RENDER_DRIVER's choice
};

// Picks the way for this window and, for the renderer, creates it (nullptr: it failed).
// ZORB_VIDEO=surface or ZORB_VIDEO=gl decides; otherwise SDL_RENDER_DRIVER means that
// renderer; otherwise a display without direct rendering (no DRI: a virtual X server, a
// remote display) means the surface, and so does a renderer that turns out to draw in
// software (SDL's own, or OpenGL on llvmpipe, softpipe or swrast). The surface's pixels are
// shared with the X server where it can (shared set), else SDL's window surface holds them;
// ZORB_VIDEO=sdl-surface asks for SDL's.
ShowPath open_show_path(SDL_Window* window, SDL_Renderer*& renderer,
                        std::unique_ptr<XSharedImage>& shared);
