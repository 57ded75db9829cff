#include "backends/sdl/show_path.h"

#include <SDL_syswm.h>

#include <cstdlib>
#include <cstring>
#include <initializer_list>

#include "backends/sdl/x_shared_image.h"

namespace {

const char* video_choice() {
  const char* choice = std::getenv("ZORB_VIDEO");
  return choice ? choice : "";
}

// Does the X server offer direct rendering? Without it, Mesa renders in software.
// Xlib is already loaded by SDL's X11 driver; its functions are looked up, not linked.
bool x_server_renders_directly(SDL_Window* window) {
#if defined(SDL_VIDEO_DRIVER_X11)
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return true;
  void* xlib = SDL_LoadObject("libX11.so.6");
  if (!xlib) return true;
  using QueryExtension = int (*)(Display*, const char*, int*, int*, int*);
  auto query = reinterpret_cast<QueryExtension>(SDL_LoadFunction(xlib, "XQueryExtension"));
  bool direct = true;
  if (query) {
    int opcode, event, error;
    direct = query(info.info.x11.display, "DRI3", &opcode, &event, &error) ||
             query(info.info.x11.display, "DRI2", &opcode, &event, &error);
  }
  SDL_UnloadObject(xlib);
  return direct;
#else
  (void)window;
  return true;
#endif
}

// Whether the renderer draws in software: SDL's own, or OpenGL on a software rasteriser.
bool renders_in_software(SDL_Renderer* renderer) {
  SDL_RendererInfo info;
  if (SDL_GetRendererInfo(renderer, &info) != 0) return true;
  if (info.flags & SDL_RENDERER_SOFTWARE) return true;
  if (std::strncmp(info.name, "opengl", 6) != 0) return false;
  // The renderer's context is current: ask OpenGL who draws.
  using GetString = const unsigned char* (*)(unsigned);
  auto get_string = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
  const unsigned gl_renderer = 0x1F01;
  const char* name = get_string ? reinterpret_cast<const char*>(get_string(gl_renderer)) : nullptr;
  if (!name) return false;
  for (const char* software : {"llvmpipe", "softpipe", "swrast", "Software Rasterizer"}) {
    if (std::strstr(name, software)) return true;
  }
  return false;
}

}  // namespace

ShowPath open_show_path(SDL_Window* window, SDL_Renderer*& renderer,
                        std::unique_ptr<XSharedImage>& shared) {
  renderer = nullptr;
  shared.reset();
  // The window's own pixels, not a texture of a renderer behind them: for the surface, and
  // for SDL's software renderer, which draws into that surface. (The environment still wins.)
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  const bool sdl_surface = std::strcmp(video_choice(), "sdl-surface") == 0;
  const bool forced_surface = sdl_surface || std::strcmp(video_choice(), "surface") == 0;
  const bool forced_gl = std::strcmp(video_choice(), "gl") == 0;
  const bool sdl_choice = SDL_GetHint(SDL_HINT_RENDER_DRIVER) != nullptr;
  const char* driver = SDL_GetCurrentVideoDriver();
  bool surface =
      forced_surface || (!forced_gl && !sdl_choice && driver && std::strcmp(driver, "x11") == 0 &&
                         !x_server_renders_directly(window));
  if (!surface) {
    // No vsync: the machine's own 70.086 Hz refresh paces the frames, not the monitor's.
    renderer = SDL_CreateRenderer(window, -1, forced_gl ? SDL_RENDERER_ACCELERATED : 0);
    if (renderer && (forced_gl || sdl_choice || !renders_in_software(renderer)))
      return ShowPath::renderer;
    if (renderer) SDL_DestroyRenderer(renderer);
    renderer = nullptr;
  }
  // Asked before SDL's surface, which would hold a second copy of the window's pixels.
  if (!sdl_surface && (shared = XSharedImage::open(window))) return ShowPath::surface;
  SDL_Surface* pixels = SDL_GetWindowSurface(window);
  if (pixels && pixels->format->BytesPerPixel == 4 && pixels->format->Rmask == 0xFF0000 &&
      pixels->format->Gmask == 0xFF00 && pixels->format->Bmask == 0xFF) {
    return ShowPath::surface;
  }
  // Another pixel format: SDL's software renderer converts. No surface of the window's own
  // (a window system without one): whatever renderer SDL has.
  renderer = SDL_CreateRenderer(window, -1, pixels ? SDL_RENDERER_SOFTWARE : 0);
  return ShowPath::renderer;
}
