// Taking the answers to the requests of every tick through xcb.
#include "platform/x11/tick/xcb_replies.h"

#include <cstdlib>

namespace tibo::x11 {

bool takeReply(xcb_connection_t* connection, unsigned sequence, void** reply) {
  *reply = nullptr;
  xcb_generic_error_t* error = nullptr;
  if (!xcb_poll_for_reply(connection, sequence, reply, &error)) return false;
  std::free(error);
  return true;
}

bool requestDone(xcb_connection_t* connection, unsigned sequence) {
  void* reply = nullptr;
  const bool done = takeReply(connection, sequence, &reply);
  std::free(reply);
  return done;
}

}  // namespace tibo::x11
