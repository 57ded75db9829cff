#include "backends/sdl/x_shared_image.h"

#if ZORB_HAVE_X_SHM && defined(SDL_VIDEO_DRIVER_X11)
#include <SDL_syswm.h>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <xcb/shm.h>
#include <xcb/xcb.h>

#include <cstdint>
#include <cstdlib>

namespace {

template <typename Reply>
struct FreeReply {
  void operator()(Reply* reply) const { std::free(reply); }
};
template <typename Reply>
using ReplyPtr = std::unique_ptr<Reply, FreeReply<Reply>>;

// Whether the window's visual is 24-bit RGB in 32-bit pixels, red highest: the scaler's.
bool xrgb_window(xcb_connection_t* c, xcb_window_t window, uint8_t& depth) {
  ReplyPtr<xcb_get_window_attributes_reply_t> attributes(
      xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, window), nullptr));
  ReplyPtr<xcb_get_geometry_reply_t> geometry(
      xcb_get_geometry_reply(c, xcb_get_geometry(c, window), nullptr));
  if (!attributes || !geometry) return false;
  depth = geometry->depth;
  const xcb_setup_t* setup = xcb_get_setup(c);
  bool pixels_of_32_bits = false;
  for (auto f = xcb_setup_pixmap_formats_iterator(setup); f.rem; xcb_format_next(&f)) {
    if (f.data->depth == depth) pixels_of_32_bits = f.data->bits_per_pixel == 32;
  }
  if (!pixels_of_32_bits) return false;
  for (auto s = xcb_setup_roots_iterator(setup); s.rem; xcb_screen_next(&s)) {
    for (auto d = xcb_screen_allowed_depths_iterator(s.data); d.rem; xcb_depth_next(&d)) {
      for (auto v = xcb_depth_visuals_iterator(d.data); v.rem; xcb_visualtype_next(&v)) {
        if (v.data->visual_id != attributes->visual) continue;
        // Direct colour lays pixels out the same (a virtual server's default); the window's
        // colour map applies to SDL's pixels as to ours.
        return (v.data->_class == XCB_VISUAL_CLASS_TRUE_COLOR ||
                v.data->_class == XCB_VISUAL_CLASS_DIRECT_COLOR) &&
               v.data->red_mask == 0xFF0000 && v.data->green_mask == 0xFF00 &&
               v.data->blue_mask == 0xFF;
      }
    }
  }
  return false;
}

// The name of the display SDL's connection went to. Xlib is already loaded by SDL's X11
// driver; its function is looked up, not linked.
const char* display_name(Display* display) {
  void* xlib = SDL_LoadObject("libX11.so.6");
  if (!xlib) return nullptr;
  using DisplayString = char* (*)(Display*);
  auto name = reinterpret_cast<DisplayString>(SDL_LoadFunction(xlib, "XDisplayString"));
  const char* result = name ? name(display) : nullptr;
  SDL_UnloadObject(xlib);  // SDL keeps it loaded, and the name lives in its connection
  return result;
}

}  // namespace

struct XSharedImage::Connection {
  xcb_connection_t* c = nullptr;
  xcb_window_t window = 0;
  xcb_gcontext_t gc = 0;
  uint8_t depth = 0;
  uint8_t completion_event = 0;  // the extension's first event + XCB_SHM_COMPLETION
  // The segment of the present size.
  xcb_shm_seg_t segment = 0;
  uint32_t* pixels = nullptr;
  int width = 0, height = 0;
  bool reading = false;  // a present the server has not yet said it finished

  ~Connection() {
    wait_until_read();
    drop_segment();
    if (gc) xcb_free_gc(c, gc);
    if (c) xcb_disconnect(c);  // flushes
  }

  // Sets up a segment of width x height, checked: one round trip, at a new size only.
  bool make_segment(int w, int h) {
    drop_segment();
    const size_t bytes = size_t(w) * size_t(h) * sizeof(uint32_t);
    const int id = shmget(IPC_PRIVATE, bytes, IPC_CREAT | 0600);
    if (id < 0) return false;
    void* at = shmat(id, nullptr, 0);
    if (reinterpret_cast<intptr_t>(at) == -1) {  // shmat's failure
      shmctl(id, IPC_RMID, nullptr);
      return false;
    }
    segment = xcb_generate_id(c);
    xcb_generic_error_t* error =
        xcb_request_check(c, xcb_shm_attach_checked(c, segment, uint32_t(id), 0));
    // Attached on both sides (or refused): the segment goes when both let go of it.
    shmctl(id, IPC_RMID, nullptr);
    if (error) {
      std::free(error);
      shmdt(at);
      segment = 0;
      return false;
    }
    pixels = static_cast<uint32_t*>(at);
    width = w;
    height = h;
    return true;
  }

  void drop_segment() {
    if (!segment) return;
    xcb_shm_detach(c, segment);
    shmdt(pixels);
    segment = 0;
    pixels = nullptr;
    width = height = 0;
  }

  // Reads the events that came, waiting only while a present is still being read.
  bool wait_until_read() {
    while (reading) {
      xcb_generic_event_t* event = xcb_poll_for_event(c);
      if (!event) {
        if (xcb_connection_has_error(c)) return false;
        event = xcb_wait_for_event(c);
        if (!event) return false;
      }
      if ((event->response_type & 0x7F) == completion_event) reading = false;
      std::free(event);  // errors too: a window gone is noticed by SDL
    }
    return true;
  }
};

std::unique_ptr<XSharedImage> XSharedImage::open(SDL_Window* window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return nullptr;
  const char* name = display_name(info.info.x11.display);
  if (!name) return nullptr;
  auto x = std::make_unique<Connection>();
  x->c = xcb_connect(name, nullptr);
  if (xcb_connection_has_error(x->c)) return nullptr;
  x->window = xcb_window_t(info.info.x11.window);
  const xcb_query_extension_reply_t* shm = xcb_get_extension_data(x->c, &xcb_shm_id);
  if (!shm || !shm->present) return nullptr;
  x->completion_event = uint8_t(shm->first_event + XCB_SHM_COMPLETION);
  if (!xrgb_window(x->c, x->window, x->depth)) return nullptr;
  x->gc = xcb_generate_id(x->c);
  const uint32_t no_exposures = 0;
  xcb_create_gc(x->c, x->gc, x->window, XCB_GC_GRAPHICS_EXPOSURES, &no_exposures);
  // A server that cannot reach our memory refuses the first segment: the fallback then.
  if (!x->make_segment(1, 1)) return nullptr;
  return std::unique_ptr<XSharedImage>(new XSharedImage(std::move(x)));
}

XSharedImage::XSharedImage(std::unique_ptr<Connection> connection) : x_(std::move(connection)) {}

XSharedImage::~XSharedImage() = default;

XSharedImage::Pixels XSharedImage::pixels(int width, int height) {
  if (!x_->wait_until_read()) return {};
  bool fresh = false;
  if (width != x_->width || height != x_->height) {
    if (!x_->make_segment(width, height)) return {};
    fresh = true;
  }
  return {x_->pixels, x_->width, x_->height, x_->width, fresh};
}

void XSharedImage::present(std::span<const Box> boxes) {
  Connection& x = *x_;
  for (size_t i = 0; i < boxes.size(); ++i) {
    const Box& b = boxes[i];
    // Requests are done in order: the last one's completion says all are.
    const bool last = i + 1 == boxes.size();
    xcb_shm_put_image(x.c, x.window, x.gc, uint16_t(x.width), uint16_t(x.height), uint16_t(b.x),
                      uint16_t(b.y), uint16_t(b.width), uint16_t(b.height), int16_t(b.x),
                      int16_t(b.y), x.depth, XCB_IMAGE_FORMAT_Z_PIXMAP, last ? 1 : 0, x.segment, 0);
    if (last) x.reading = true;
  }
  xcb_flush(x.c);
}

#else
// Built without the X libraries: SDL's surface serves.
struct XSharedImage::Connection {};
std::unique_ptr<XSharedImage> XSharedImage::open(SDL_Window*) { return nullptr; }
XSharedImage::XSharedImage(std::unique_ptr<Connection> connection) : x_(std::move(connection)) {}
XSharedImage::~XSharedImage() = default;
XSharedImage::Pixels XSharedImage::pixels(int, int) { return {}; }
void XSharedImage::present(std::span<const Box>) {}
#endif
