// The program's other running instances on the display.
#include "platform/x11/program_instances.h"

namespace tibo::x11 {

namespace {
// How long a later instance waits for an earlier one, started a moment before it, to publish
// its data.
constexpr int kInstanceDataWaitMs = 3000;
}  // namespace

win::HINSTANCE ProgramInstances::join() {
  const Window previous = registry_.join();
  if (previous == None) return 0;
  host_.numberHandlesFrom(registry_.firstHandle());
  const win::HINSTANCE handle = host_.newForeignInstance();
  if (handle != 0) others_[handle] = previous;
  return handle;
}

void ProgramInstances::ended() {
  registry_.leave();
  for (const auto& [handle, owner] : others_) host_.releaseForeignInstance(handle);
  others_.clear();
}

int ProgramInstances::read(win::HINSTANCE other, void* data, int count) {
  auto found = others_.find(other);
  if (found == others_.end() || !data || count <= 0) return 0;
  return registry_.read(found->second, data, count, kInstanceDataWaitMs);
}

}  // namespace tibo::x11
