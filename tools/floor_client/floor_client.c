// A yardstick for tools/measure: the least an X client does per 120 ms tick while it follows a
// moving pointer. One wake-up, the pointer's answer read, a 48x48 image put through MIT-SHM, the
// pointer asked again, one write; no events read, no window manager hints. Its window is titled
// "Tibo" so that tools/measure finds it in a tibo slot, for instance (from the build folder)
//   tools/measure --ab app/tibo/tibo tools/floor_client/floor_client --places window --xpenguins
// Started under a name that ends in "desktop" (the link floor_client_desktop), its window starts
// minimised and it draws into a shaped 64x64 window of its own over the desktop, as the cat out
// on the desktop is drawn: at every tick a new shape and the image, at every other tick a move
// (--places desktop). Started as floor_client_argb, it draws over the desktop as a compositing
// manager wants it: a 64x64 window of 32-bit ARGB pixels and no shape, the image put at every
// tick and the window moved at every other. Started as floor_client_ask, it only asks for the
// pointer and draws nothing: what the question alone costs.
// Two more draw a cat's outline over the desktop in a shaped window whose background is a
// pixmap: the image is put into the pixmap and copied to the window, and the server repaints
// the window from it whenever it is uncovered, as tibo's desktop window. floor_client_box keeps
// a 160x160 window in place, gives it a new shape at every tick (the frame at its new place in
// the box) and moves it at every fifth; floor_client_tight keeps the window as small as the cat
// and moves it at every tick, its shape and image changed only when the frame changes, at
// every other tick. floor_client_asleep is the floor of a sleeping cat over the desktop in that
// window beside the resting pointer: at every fourth tick the other sleeping picture put and
// copied, with its new shape (the marks moved), and the pointer asked for without waiting.
// floor_client_chase is the box round a cat that keeps to the pointer, its feet on it, as tibo's
// cat chases it (the pointer's image is then beside what is drawn); floor_client_box_direct and
// floor_client_box_plain are the box without the pixmap (the image put into the window) and
// with a two-rectangle outline: what those parts cost.
#include <stdlib.h>
#include <string.h>
#include <sys/shm.h>
#include <time.h>

#include <xcb/shape.h>
#include <xcb/shm.h>
#include <xcb/xcb.h>

enum { kSide = 48, kLayer = 64, kBox = 160, kCat = 32, kMostRuns = 64 };

// A cat-like outline in a 32x32 square at (dx, dy): a body whose width changes from row to row,
// then two legs, together in frame 0 and apart in frame 1. Returns the number of rectangles.
static int catOutline(int frame, int dx, int dy, xcb_rectangle_t* out) {
  int count = 0;
  for (int y = 4; y < 24; ++y) {
    const int width = y < 12 ? 2 * (y - 1) : 20 + y % 3;
    out[count++] =
        (xcb_rectangle_t){(int16_t)(dx + 16 - width / 2), (int16_t)(dy + y), (uint16_t)width, 1};
  }
  const int gap = frame ? 10 : 4;
  out[count++] = (xcb_rectangle_t){(int16_t)(dx + 11 - gap / 2), (int16_t)(dy + 24), 5, 6};
  out[count++] = (xcb_rectangle_t){(int16_t)(dx + 16 + gap / 2), (int16_t)(dy + 24), 5, 6};
  return count;
}

// A sleeping cat's outline at (dx, dy): the body, and two marks above it whose place changes
// with the frame. Returns the number of rectangles.
static int sleepingOutline(int frame, int dx, int dy, xcb_rectangle_t* out) {
  int count = 0;
  const int marks = frame ? 10 : 16;
  for (int y = 0; y < 5; ++y)
    out[count++] = (xcb_rectangle_t){(int16_t)(dx + marks + y % 4), (int16_t)(dy + 2 + y), 5, 1};
  for (int y = 8; y < 12; ++y)
    out[count++] = (xcb_rectangle_t){(int16_t)(dx + 22 - marks / 2), (int16_t)(dy + y), 4, 1};
  for (int y = 15; y < 31; ++y) {
    const int width = y < 20 ? 4 * (y - 14) : 24 - (y - 20) / 3;
    out[count++] =
        (xcb_rectangle_t){(int16_t)(dx + 16 - width / 2), (int16_t)(dy + y), (uint16_t)width, 1};
  }
  return count;
}

// What a cat's drawing goes through: its window, the window's background pixmap (0: none) and
// the shared image.
struct Canvas {
  xcb_connection_t* c;
  uint8_t depth;
  xcb_window_t window;
  xcb_pixmap_t picture;
  xcb_gcontext_t gc;
  xcb_shm_seg_t segment;
};

// The cat's 32x32 image at (x, y) of its window, the window shaped to `outline`: put into the
// background pixmap and copied into the window, or put into a window without one.
static void drawCat(const struct Canvas* to, int x, int y, const xcb_rectangle_t* outline,
                    int count) {
  if (to->picture)
    xcb_shm_put_image(to->c, to->picture, to->gc, kSide, kSide, 0, 0, kCat, kCat, (int16_t)x,
                      (int16_t)y, to->depth, XCB_IMAGE_FORMAT_Z_PIXMAP, 0, to->segment, 0);
  xcb_shape_rectangles(to->c, XCB_SHAPE_SO_SET, XCB_SHAPE_SK_BOUNDING, XCB_CLIP_ORDERING_YX_BANDED,
                       to->window, 0, 0, (uint32_t)count, outline);
  if (to->picture)
    xcb_copy_area(to->c, to->picture, to->window, to->gc, (int16_t)x, (int16_t)y, (int16_t)x,
                  (int16_t)y, kCat, kCat);
  else
    xcb_shm_put_image(to->c, to->window, to->gc, kSide, kSide, 0, 0, kCat, kCat, (int16_t)x,
                      (int16_t)y, to->depth, XCB_IMAGE_FORMAT_Z_PIXMAP, 0, to->segment, 0);
}

// Sleeps until `ticks` 120 ms ticks after `next`, and moves `next` there.
static void sleepTicks(struct timespec* next, int ticks) {
  next->tv_nsec += ticks * 120000000L;
  while (next->tv_nsec >= 1000000000L) {
    next->tv_nsec -= 1000000000L;
    next->tv_sec++;
  }
  clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, next, NULL);
}

// The cat's window: override-redirect, its background the pixmap `picture` (none without one).
static xcb_window_t makeCatWindow(xcb_connection_t* c, const xcb_screen_t* s, int side,
                                  xcb_pixmap_t* picture) {
  const xcb_window_t window = xcb_generate_id(c);
  const uint32_t values[] = {XCB_BACK_PIXMAP_NONE, 1};
  xcb_create_window(c, s->root_depth, window, s->root, 400, 300, side, side, 0,
                    XCB_WINDOW_CLASS_INPUT_OUTPUT, s->root_visual,
                    XCB_CW_BACK_PIXMAP | XCB_CW_OVERRIDE_REDIRECT, values);
  if (!picture) return window;
  *picture = xcb_generate_id(c);
  xcb_create_pixmap(c, s->root_depth, *picture, window, side, side);
  xcb_change_window_attributes(c, window, XCB_CW_BACK_PIXMAP, picture);
  return window;
}

static xcb_window_t makeWindow(xcb_connection_t* c, const xcb_screen_t* s, int x, int y, int w,
                               int h, int overrideRedirect) {
  const xcb_window_t window = xcb_generate_id(c);
  const uint32_t values[] = {s->white_pixel, (uint32_t)overrideRedirect};
  xcb_create_window(c, s->root_depth, window, s->root, x, y, w, h, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                    s->root_visual, XCB_CW_BACK_PIXEL | XCB_CW_OVERRIDE_REDIRECT, values);
  return window;
}

static int endsWith(const char* text, const char* end) {
  const size_t n = strlen(text), m = strlen(end);
  return n >= m && strcmp(text + n - m, end) == 0;
}

// The screen's 32-bit true-colour visual, or 0.
static xcb_visualid_t alphaVisual(const xcb_screen_t* s) {
  for (xcb_depth_iterator_t d = xcb_screen_allowed_depths_iterator(s); d.rem; xcb_depth_next(&d))
    if (d.data->depth == 32)
      for (xcb_visualtype_iterator_t v = xcb_depth_visuals_iterator(d.data); v.rem;
           xcb_visualtype_next(&v))
        if (v.data->_class == XCB_VISUAL_CLASS_TRUE_COLOR) return v.data->visual_id;
  return 0;
}

// An unshaped override-redirect window of that visual, for a compositing manager to blend.
static xcb_window_t makeAlphaWindow(xcb_connection_t* c, const xcb_screen_t* s,
                                    xcb_visualid_t visual) {
  const xcb_colormap_t colormap = xcb_generate_id(c);
  xcb_create_colormap(c, XCB_COLORMAP_ALLOC_NONE, colormap, s->root, visual);
  const xcb_window_t window = xcb_generate_id(c);
  const uint32_t values[] = {XCB_BACK_PIXMAP_NONE, 0, 1, colormap};
  xcb_create_window(
      c, 32, window, s->root, 400, 300, kLayer, kLayer, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT, visual,
      XCB_CW_BACK_PIXMAP | XCB_CW_BORDER_PIXEL | XCB_CW_OVERRIDE_REDIRECT | XCB_CW_COLORMAP,
      values);
  return window;
}

int main(int argc, char** argv) {
  const int withAlpha = argc > 0 && endsWith(argv[0], "argb");
  const int onDesktop = argc > 0 && (endsWith(argv[0], "desktop") || withAlpha);
  const int drawsNothing = !onDesktop && argc > 0 && endsWith(argv[0], "ask");
  // The box's parts apart: its image put straight into a window without a background (as a
  // program that repaints on exposure), or a plain two-rectangle outline instead of a cat's.
  const int direct = argc > 0 && endsWith(argv[0], "box_direct");
  const int plain = argc > 0 && endsWith(argv[0], "box_plain");
  // Or the box round a cat that keeps to the pointer, its feet on it, as tibo's cat chases it.
  const int chase = argc > 0 && endsWith(argv[0], "chase");
  const int inBox = argc > 0 && (endsWith(argv[0], "box") || direct || plain || chase);
  const int tight = argc > 0 && endsWith(argv[0], "tight");
  const int asleep = argc > 0 && endsWith(argv[0], "asleep");
  xcb_connection_t* c = xcb_connect(NULL, NULL);
  if (xcb_connection_has_error(c)) return 1;
  const xcb_screen_t* s = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
  // Where and as large as tibo's window first shows, under the measurement's pointer sweep: the
  // pointer crossing the window and its frame costs the server and the window manager too.
  const xcb_window_t own = makeWindow(c, s, 10, 100, 238, 225, 0);
  xcb_change_property(c, XCB_PROP_MODE_REPLACE, own, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8, 4,
                      "Tibo");
  const uint32_t place[18] = {1 | 2, 10, 100, 238, 225};  // WM_NORMAL_HINTS: USPosition, USSize
  xcb_change_property(c, XCB_PROP_MODE_REPLACE, own, XCB_ATOM_WM_NORMAL_HINTS,
                      XCB_ATOM_WM_SIZE_HINTS, 32, 18, place);
  if (onDesktop || inBox || tight || asleep) {  // WM_HINTS: the initial state is iconic
    const uint32_t hints[9] = {2, 0, 3, 0, 0, 0, 0, 0, 0};
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, own, XCB_ATOM_WM_HINTS, XCB_ATOM_WM_HINTS, 32, 9,
                        hints);
  }
  xcb_map_window(c, own);
  const xcb_visualid_t visual = withAlpha ? alphaVisual(s) : 0;
  if (withAlpha && !visual) return 1;
  xcb_pixmap_t picture = 0;
  const xcb_window_t target = withAlpha   ? makeAlphaWindow(c, s, visual)
                              : onDesktop ? makeWindow(c, s, 400, 300, kLayer, kLayer, 1)
                              : inBox || asleep
                                  ? makeCatWindow(c, s, kBox, direct ? NULL : &picture)
                              : tight ? makeCatWindow(c, s, kCat, &picture)
                                      : own;
  if (onDesktop || inBox || tight || asleep) xcb_map_window(c, target);
  const xcb_gcontext_t gc = xcb_generate_id(c);
  xcb_create_gc(c, gc, target, 0, NULL);
  const int id = shmget(IPC_PRIVATE, kSide * kSide * 4, IPC_CREAT | 0600);
  void* pixels = shmat(id, 0, 0);
  memset(pixels, 0x80, kSide * kSide * 4);
  const xcb_shm_seg_t segment = xcb_generate_id(c);
  xcb_shm_attach(c, segment, id, 0);
  free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), NULL));
  shmctl(id, IPC_RMID, 0);
  const struct Canvas canvas = {c, s->root_depth, target, picture, gc, segment};

  struct timespec next;
  clock_gettime(CLOCK_MONOTONIC, &next);
  if (asleep) {
    // The cat lies where it came to the pointer, its feet (16, 32 in its square) on it: the
    // pointer asked for at each wake, its answer read at the next, the window moved if it moved.
    xcb_query_pointer_cookie_t question = xcb_query_pointer(c, s->root);
    int lastX = -1, lastY = -1;
    for (unsigned shown = 0;; ++shown) {
      sleepTicks(&next, 4);
      xcb_query_pointer_reply_t* answer = xcb_query_pointer_reply(c, question, NULL);
      if (answer && (answer->root_x != lastX || answer->root_y != lastY)) {
        lastX = answer->root_x;
        lastY = answer->root_y;
        const uint32_t at[] = {(uint32_t)(lastX - 16 - 64), (uint32_t)(lastY - 32 - 64)};
        xcb_configure_window(c, target, XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y, at);
      }
      free(answer);
      xcb_rectangle_t outline[kMostRuns];
      drawCat(&canvas, 64, 64, outline, sleepingOutline((int)(shown % 2), 64, 64, outline));
      question = xcb_query_pointer(c, s->root);
      xcb_flush(c);
    }
  }
  xcb_query_pointer_cookie_t question = xcb_query_pointer(c, s->root);
  xcb_flush(c);
  int boxX = -kBox, boxY = -kBox;  // where the chasing cat's box is
  for (unsigned tick = 0;; ++tick) {
    sleepTicks(&next, 1);
    xcb_query_pointer_reply_t* answer = xcb_query_pointer_reply(c, question, NULL);
    const int px = answer ? answer->root_x : 0, py = answer ? answer->root_y : 0;
    free(answer);
    const int x = (int)(tick * 16 % 250), y = py % 190;
    if (chase) {
      // Placed anew, centred on the cat, when the cat would leave it.
      const int catX = px - 16, catY = py - 32;
      if (catX < boxX || catY < boxY || catX + kCat > boxX + kBox || catY + kCat > boxY + kBox) {
        boxX = catX + kCat / 2 - kBox / 2;
        boxY = catY + kCat / 2 - kBox / 2;
        const uint32_t place[] = {(uint32_t)boxX, (uint32_t)boxY};
        xcb_configure_window(c, target, XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y, place);
      }
      const int ax = catX - boxX, ay = catY - boxY;
      xcb_rectangle_t outline[kMostRuns];
      drawCat(&canvas, ax, ay, outline, catOutline((int)(tick % 2), ax, ay, outline));
    } else if (inBox || tight) {
      // The cat runs 8 pixels a tick, its frame changing at every tick in the box and at every
      // other in the tight window; the box is placed anew at every fifth tick.
      const int frame = (int)(inBox ? tick % 2 : tick / 2 % 2);
      const int at = inBox ? (int)(tick % 5) * 8 + 40 : 0;
      if (tight || tick % 5 == 0) {
        const uint32_t place[] = {(uint32_t)(px % 500 + (tight ? (int)(tick % 5) * 8 : 0)),
                                  (uint32_t)y};
        xcb_configure_window(c, target, XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y, place);
      }
      if (inBox || tick % 2 == 0) {
        xcb_rectangle_t outline[kMostRuns];
        int count = catOutline(frame, at, at / 2, outline);
        if (plain) {
          outline[0] = (xcb_rectangle_t){(int16_t)at, (int16_t)(at / 2 + 4), 32, 20};
          outline[1] =
              (xcb_rectangle_t){(int16_t)(at + 4 + frame * 4), (int16_t)(at / 2 + 24), 20, 6};
          count = 2;
        }
        drawCat(&canvas, at, at / 2, outline, count);
      }
    } else if (onDesktop) {
      // A cat-like outline, different at every frame.
      const xcb_rectangle_t outline[] = {{8, 8, 48, 20},
                                         {(int16_t)(12 + tick % 2 * 4), 28, 40, 28}};
      if (!withAlpha)
        xcb_shape_rectangles(c, XCB_SHAPE_SO_SET, XCB_SHAPE_SK_BOUNDING, XCB_CLIP_ORDERING_UNSORTED,
                             target, 0, 0, 2, outline);
      if (tick % 2 == 0) {
        const uint32_t at[] = {(uint32_t)(px % 500), (uint32_t)y};
        xcb_configure_window(c, target, XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y, at);
      }
      xcb_shm_put_image(c, target, gc, kSide, kSide, 0, 0, kSide, kSide, 8, 8,
                        withAlpha ? 32 : s->root_depth, XCB_IMAGE_FORMAT_Z_PIXMAP, 0, segment, 0);
    } else if (!drawsNothing) {
      xcb_shm_put_image(c, target, gc, kSide, kSide, 0, 0, kSide, kSide, x, y, s->root_depth,
                        XCB_IMAGE_FORMAT_Z_PIXMAP, 0, segment, 0);
    }
    question = xcb_query_pointer(c, s->root);
    xcb_flush(c);
  }
}
