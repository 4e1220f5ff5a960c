// The X11 backend made of its parts and taken down, and the calls it hands to them.

#include <cstdlib>
#include <cstring>

#include "platform/core/scale_factor.h"
#include "platform/x11/clipboard.h"
#include "platform/x11/dialog_window.h"
#include "platform/x11/display_backend.h"
#include "platform/x11/input.h"
#include "platform/x11/stop_signals.h"
#include "platform/x11/top_level.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>

namespace tibo::x11 {

namespace {
// How long a paste waits for the program that holds the copied text to send it.
constexpr int kClipboardWaitMs = 1000;

// An InputOnly window draws nothing and must have depth 0 and border 0, or the server refuses it.
// Override-redirect keeps the window manager from handling it. PropertyChangeMask is selected at
// creation, so no property change on it is missed. The caller owns it; ~DisplayBackend destroys
// it.
Window makeHiddenWindow(const Connection& connection) {
  XSetWindowAttributes attributes{};
  attributes.override_redirect = True;
  attributes.event_mask = PropertyChangeMask;
  return XCreateWindow(connection.display(), connection.root(), -10, -10, 1, 1, 0, 0, InputOnly,
                       CopyFromParent, CWOverrideRedirect | CWEventMask, &attributes);
}
}  // namespace

// Unset, empty and exactly "0" keep the pipeline; any other text, even "no" or "00", turns it off.
TickPipelineUse tickPipelineUseFromEnvironment() {
  const char* plain = std::getenv("TIBO_X11_PLAIN");
  return plain && *plain && std::strcmp(plain, "0") != 0 ? TickPipelineUse::Plain
                                                         : TickPipelineUse::Used;
}

// For a null or empty name Xlib answers with the DISPLAY variable. A null answer becomes an empty
// string, since a std::string cannot be built from null.
std::string displayNameFor(const char* name) {
  const char* shown = XDisplayName(name);
  return shown ? shown : "";
}

// Null means that the display could not be opened; otherwise the backend takes the connection
// over.
std::unique_ptr<X11Backend> X11Backend::open(const char* displayName, win::BackendHost& host,
                                             const win::ProgramIdentity& program,
                                             DesktopDrawing drawing, TickPipelineUse pipeline) {
  std::unique_ptr<Connection> connection = Connection::open(displayName);
  if (!connection) return nullptr;
  return std::make_unique<DisplayBackend>(std::move(connection), host, program, drawing, pipeline);
}

// Parts are built from earlier ones: tick_ needs format_ and layered_, drawing_ needs tick_, and
// timers_ and instances_ need self_. C++ initialises members in the order the class declares them,
// not in the order written here, so a change to the declarations must keep these dependencies. The
// parameter is emptied by the move, hence connection_ everywhere after it.
DisplayBackend::DisplayBackend(std::unique_ptr<Connection> connection, win::BackendHost& host,
                               const win::ProgramIdentity& program, DesktopDrawing drawing,
                               TickPipelineUse pipeline)
    : connection_(std::move(connection)),
      host_(host),
      program_(program),
      format_(PixelFormat::ofScreen(connection_->display(), connection_->screen())),
      layered_(drawing == DesktopDrawing::OwnWindow &&
               DesktopLayer::available(connection_->display())),
      tick_(pipeline == TickPipelineUse::Used ? TickPipeline::open(*connection_, format_, layered_)
                                              : nullptr),
      drawing_(connection_->display(), tick_ ? tick_->drawingConnection() : nullptr),
      sessionPointer_(*connection_),
      transfer_(connection_->display(), connection_->screen(), format_, connection_->isLocal(),
                drawing_),
      icons_(connection_->display(), connection_->screen(), transfer_),
      cursors_(connection_->display(), connection_->root()),
      desktopCursor_(connection_->display(), connection_->root()),
      font_(connection_->display()),
      self_(makeHiddenWindow(*connection_)),
      timers_(*connection_, self_),
      instances_(*connection_, self_, host),
      active_(*connection_),
      windows_(*connection_, host_, program_, icons_, reportsToCore_),
      layer_(layered_ ? std::make_unique<DesktopLayer>(display(), connection_->screen(), transfer_,
                                                       program_)
                      : nullptr),
      surfaces_(*connection_, host_, format_, drawing_, tick_.get(), transfer_, icons_, windows_,
                layer_.get()),
      sleep_(ConnectionNumber(connection_->display()), stopSignalFd()) {
  // The active window changing, and, where the desktop is drawn on the root, others' repaints
  // of it (which wipe what was drawn there). Windows raised over the cat's: the window
  // manager's list of its windows in stacking order changes, or, where it keeps none, the
  // windows themselves are seen to change.
  const long restacks =
      layer_ && !connection_->windowManagerSupports(connection_->atoms().netClientListStacking)
          ? SubstructureNotifyMask
          : NoEventMask;
  // XSelectInput replaces this client's whole mask for the root, so all interests go in one call;
  // a later call with just one of them would drop the rest. Exposure is asked for only without a
  // layer.
  XSelectInput(display(), connection_->root(),
               (layer_ ? NoEventMask : ExposureMask) | PropertyChangeMask | restacks);
  if (layer_ && sessionPointer_.clicksStopAtWindows()) layer_->keepToTheDrawing();
  // The callback captures `this` and uses sessionPointer_, so the layer must not outlive it; the
  // destructor resets layer_ while the other members still stand.
  if (layer_) layer_->tellWindows([this](Window w) { sessionPointer_.letPointerThrough(w); });
  offer(win::Abilities{
      .globalPointer = sessionPointer_.global(), .othersWindows = true, .framesMoveAndSize = true});
  XFlush(display());
  // The shared memory and the GCs are known before the first drawing.
  drawing_.syncWithMain(display());
}

// The parts let go of the display while connection_ is still open, since members are destroyed
// only after this body has run.
DisplayBackend::~DisplayBackend() {
  Display* d = display();
  desktopCursor_.takeOff();
  windows_.destroyAll();
  layer_.reset();
  surfaces_.wipeRootDrawing();
  active_.follow(None);
  instances_.leave();
  while (timers_.held() > 0) timers_.release();
  // Comes after instances_ and timers_ have let go, as both were given this window.
  XDestroyWindow(d, self_);
  // Waits until the server has handled the requests above; False keeps queued events rather than
  // discarding them.
  XSync(d, False);
}

// ---- Looking windows up ----

Window DisplayBackend::nativeWindow(HWND window) const {
  const TopLevel* w = find(window);
  return w ? w->id : None;
}

// ---- Pointer and active window ----

int DisplayBackend::desktopScale() {
  // Xlib returns the resource string it read when the display was opened, so a later change of the
  // desktop's DPI does not show here. Without one, 0 is passed as the DPI.
  const char* resources = XResourceManagerString(connection_->display());
  return win::scaleForDpi(resources ? xftDpi(resources) : 0);
}

// Asks the sources in order: the compositor, then the pipeline, and last the X server, which costs
// a round trip. Only the last one updates lastPointer_.
POINT DisplayBackend::cursorPos() {
  if (std::optional<POINT> fromCompositor = sessionPointer_.position()) return *fromCompositor;
  if (tick_) return tick_->pointer(now());
  Window root = None;
  Window child = None;
  int x = 0;
  int y = 0;
  int windowX = 0;
  int windowY = 0;
  unsigned mask = 0;
  if (!XQueryPointer(display(), connection_->root(), &root, &child, &x, &y, &windowX, &windowY,
                     &mask))
    return lastPointer_;  // on another screen: where it was last seen here
  // A rectangle without extent, used just to bring the int coordinates into range through
  // clampedRect.
  const RECT at = clampedRect(x, y, x, y);
  lastPointer_ = POINT{at.left, at.top};
  return lastPointer_;
}

// Also sets what foreignActiveWindow will report. One of our windows gives its handle and ends the
// following; another program's window is followed and gives 0. Since 0 also comes back when
// nothing is followed, the result alone does not tell these cases apart.
HWND DisplayBackend::activeWindow() {
  const Window active = active_.activeClient();
  if (const TopLevel* ours = windows_.find(active)) {
    active_.follow(None);
    return ours->handle;
  }
  // self_ is ours but not among windows_, so without this test it would be followed as another
  // program's window.
  const bool notForeign = active == self_ || active_.vanished(active);
  active_.follow(notForeign ? None : active);
  return 0;
}

// Answers from the window activeWindow last chose to follow, so that call has to come first.
bool DisplayBackend::foreignActiveWindow(RECT* outer) { return active_.followedRect(outer); }

// ---- Cursors ----

void DisplayBackend::setCursor(HWND target, const win::CursorResource* cursor) {
  // The desktop's cursor goes through desktopCursor_, while a top-level window gets it on its own
  // X window. A handle that is neither changes nothing.
  if (host_.isDesktop(target)) {
    desktopCursor_.show(cursors_.of(cursor));
  } else if (const TopLevel* window = find(target)) {
    XDefineCursor(display(), window->id, cursors_.of(cursor));
  }
  // No reply is awaited here, so without the flush the change could sit in Xlib's buffer until
  // something else sends it.
  XFlush(display());
}

// ---- Dialogs ----

std::string DisplayBackend::clipboardText() {
  // Told before the read, which can hold this thread for up to kClipboardWaitMs, one second, while
  // the owner of the text answers.
  if (tick_) tick_->wantedNow();
  return readClipboard(*connection_, self_, kClipboardWaitMs);
}

}  // namespace tibo::x11
