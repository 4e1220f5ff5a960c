// Paste on X11: the CLIPBOARD selection's text, else PRIMARY's, as Latin-1, with a bounded wait.

#include "platform/x11/clipboard.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "platform/x11/tests/x11_test_support.h"

namespace tibo::x11 {
namespace {

// Another program that has copied `text` into `selection` and hands it out when asked (or,
// `answers` false, never does).
class SelectionOwner {
 public:
  // Opens its own connection, so the selection belongs to a different X client than the one that
  // reads it. The XSync makes the server record the ownership before the constructor returns; a
  // read that follows at once already finds an owner.
  SelectionOwner(const char* selection, std::string text, bool answers)
      : display_(XOpenDisplay(nullptr)), text_(std::move(text)), answers_(answers) {
    window_ = XCreateSimpleWindow(display_, DefaultRootWindow(display_), 0, 0, 1, 1, 0, 0, 0);
    selection_ = XInternAtom(display_, selection, False);
    XSetSelectionOwner(display_, selection_, window_, CurrentTime);
    XSync(display_, False);
    // From here until the join in the destructor only the thread uses the display, so the two
    // threads never make Xlib calls on it at the same time.
    thread_ = std::thread([this] { serve(); });
  }
  ~SelectionOwner() {
    // The thread must have ended before its window and display go, since serve() uses both until
    // it sees the flag.
    stop_ = true;
    thread_.join();
    XDestroyWindow(display_, window_);
    XCloseDisplay(display_);
  }

 private:
  void serve() {
    const Atom utf8 = XInternAtom(display_, "UTF8_STRING", False);
    while (!stop_) {
      // Polls instead of blocking in XNextEvent, which would not return without an event and would
      // leave the destructor waiting in join().
      if (XPending(display_) == 0) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        continue;
      }
      XEvent event;
      XNextEvent(display_, &event);
      // A silent owner still takes the request off its queue but sends no SelectionNotify, so the
      // reader can only run out its wait.
      if (event.type != SelectionRequest || !answers_) continue;
      const XSelectionRequestEvent& request = event.xselectionrequest;
      XEvent reply{};
      reply.xselection.type = SelectionNotify;
      reply.xselection.requestor = request.requestor;
      reply.xselection.selection = request.selection;
      reply.xselection.target = request.target;
      // None tells the requestor that the conversion was refused; it stays so for any target but
      // UTF8_STRING.
      reply.xselection.property = None;
      reply.xselection.time = request.time;
      if (request.target == utf8) {
        // The text is stored before the notify goes out, because the requestor reads the property
        // once it is notified. Format 8 makes the length a count of bytes.
        XChangeProperty(display_, request.requestor, request.property, utf8, 8, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(text_.data()),
                        static_cast<int>(text_.size()));
        reply.xselection.property = request.property;
      }
      XSendEvent(display_, request.requestor, False, NoEventMask, &reply);
      XFlush(display_);
    }
  }

  Display* display_;
  Window window_ = None;
  Atom selection_ = None;
  std::string text_;
  bool answers_;
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

class Clipboard : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(connection);
    requestor = XCreateSimpleWindow(connection->display(), connection->root(), 0, 0, 1, 1, 0, 0, 0);
  }
  std::unique_ptr<Connection> connection = Connection::open(nullptr);
  Window requestor = None;
};

TEST_F(Clipboard, TheCopiedTextComesAsLatinOne) {
  // C3 A9 is U+00E9, which fits in the single byte E9; E2 82 AC is U+20AC, above FF, and becomes
  // one question mark.
  SelectionOwner owner("CLIPBOARD", "150 h\xc3\xa9 \xe2\x82\xac", true);
  EXPECT_EQ(readClipboard(*connection, requestor, 2000), "150 h\xe9 ?");
}

TEST_F(Clipboard, WithoutAClipboardThePrimarySelectionServes) {
  SelectionOwner clipboard("CLIPBOARD", "", false);  // owned, but never answers
  SelectionOwner primary("PRIMARY", "42", true);
  EXPECT_EQ(readClipboard(*connection, requestor, 300), "42");
}

TEST_F(Clipboard, NothingCopiedIsAnEmptyPaste) {
  SelectionOwner clipboard("CLIPBOARD", "", false);
  SelectionOwner primary("PRIMARY", "", false);
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(readClipboard(*connection, requestor, 200), "");
  // The bound is far above the 200 ms asked for, so a slow machine passes while an endless wait
  // does not.
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
}

TEST(ClipboardText, Utf8BecomesLatinOne) {
  struct Case {
    std::string utf8, latin1;
  };
  // A character outside Latin-1 gives one question mark however many bytes it has, as the four
  // before the exclamation mark show. A sequence cut short (C3 alone) and a stray continuation
  // byte (80) give one each, and the text after it is kept.
  const Case cases[] = {{"abc", "abc"},        {"\xc3\xa9t\xc3\xa9", "\xe9t\xe9"},
                        {"\xe2\x82\xac", "?"}, {"\xf0\x9f\x90\x88!", "?!"},
                        {"\xc3", "?"},         {"\x80x", "?x"}};
  for (const Case& c : cases) EXPECT_EQ(latin1FromUtf8(c.utf8), c.latin1) << c.utf8;
}

}  // namespace
}  // namespace tibo::x11
