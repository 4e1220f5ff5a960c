// Timer slots and running instances shared through the X server by the programs on one display.

#include "platform/x11/display_registry.h"

#include <gtest/gtest.h>

#include <array>
#include <thread>

#include "platform/x11/tests/x11_test_support.h"

namespace tibo::x11 {
namespace {

// One process's view of the display: its connection and hidden window.
struct Client {
  // Without a display the connection stays null and the window None, which the tests assert on
  // before using either. The XSync makes sure the window exists on the server before another
  // client refers to it.
  Client() : connection(Connection::open(nullptr)) {
    if (!connection) return;
    self = XCreateSimpleWindow(connection->display(), connection->root(), 0, 0, 1, 1, 0, 0, 0);
    XSync(connection->display(), False);
  }
  std::unique_ptr<Connection> connection;
  Window self = None;
};

TEST(TimerPool, TheDisplayHasSixteenTimersForAllItsClients) {
  Client a, b;
  ASSERT_TRUE(a.connection && b.connection);
  TimerPool first(*a.connection, a.self);
  TimerPool second(*b.connection, b.self);
  // 10 and 6 use up the sixteen between two connections, so the next request fails for both
  // clients, whichever holds more.
  for (int i = 0; i < 10; ++i) ASSERT_TRUE(first.acquire());
  for (int i = 0; i < 6; ++i) ASSERT_TRUE(second.acquire());
  EXPECT_FALSE(second.acquire());
  EXPECT_FALSE(first.acquire());
  first.release();
  EXPECT_TRUE(second.acquire());
  EXPECT_FALSE(first.acquire());
  // A client that ends gives its timers back without asking.
  a.connection.reset();
  // The first client still held 9 after its one release. The second has 6 + 1 = 7, so exactly 9
  // more bring it to 16.
  for (int i = 0; i < 9; ++i) EXPECT_TRUE(second.acquire()) << i;
  EXPECT_FALSE(second.acquire());
  while (second.held() > 0) second.release();
}

TEST(InstanceRegistry, LaterInstancesTakeTheNextOrdinalAndReadTheirPredecessor) {
  Client a, b, c;
  ASSERT_TRUE(a.connection && b.connection && c.connection);
  InstanceRegistry first(*a.connection, a.self);
  InstanceRegistry second(*b.connection, b.self);
  InstanceRegistry third(*c.connection, c.self);

  // join() returns the window of the instance that joined before, or None when there is none.
  EXPECT_EQ(first.join(), static_cast<Window>(None));
  EXPECT_EQ(first.ordinal(), 1);
  const std::array<unsigned char, 2> one{1, 0};
  first.publish(one.data(), 2);

  EXPECT_EQ(second.join(), a.self);
  EXPECT_EQ(second.ordinal(), 2);
  std::array<unsigned char, 2> read{};
  // The result is the number of bytes read; the last argument limits the wait in milliseconds.
  EXPECT_EQ(second.read(a.self, read.data(), 2, 1000), 2);
  EXPECT_EQ(read, one);

  // The first ends while the second runs: the next start is still a later instance.
  first.leave();
  // The predecessor is the latest instance to join, and the ordinal goes on from 2 to 3: the place
  // the first one left is not handed out again while another instance runs.
  EXPECT_EQ(third.join(), b.self);
  EXPECT_EQ(third.ordinal(), 3);

  second.leave();
  third.leave();
  EXPECT_EQ(first.join(), static_cast<Window>(None));  // nobody runs: first again
  first.leave();
}

TEST(InstanceRegistry, ReadWaitsForAPredecessorThatHasNotPublishedYet) {
  Client a, b;
  ASSERT_TRUE(a.connection && b.connection);
  InstanceRegistry first(*a.connection, a.self);
  InstanceRegistry second(*b.connection, b.self);
  first.join();
  second.join();
  // The publisher uses only the first client's connection and the main thread only the second's
  // meanwhile. The delay of 200 ms lets the read begin before there is a value, well within its
  // limit of 5000 ms.
  std::thread publisher([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    const unsigned char value[2] = {7, 0};
    first.publish(value, 2);
  });
  unsigned char read[2] = {};
  EXPECT_EQ(second.read(a.self, read, 2, 5000), 2);
  // The publisher must be done with the first client's connection before that is closed below.
  publisher.join();
  EXPECT_EQ(read[0], 7);
  // One that has gone answers at once with nothing.
  a.connection.reset();
  EXPECT_EQ(second.read(a.self, read, 2, 5000), 0);
  second.leave();
}

TEST(InstanceRegistry, InstancesStartedInTheSameInstantGetDistinctOrdinals) {
  for (int round = 0; round < 10; ++round) {
    constexpr int kStarts = 4;
    // Declared before the registries, so the connections outlive them at the end of each round.
    std::array<Client, kStarts> clients;
    std::vector<std::unique_ptr<InstanceRegistry>> registries;
    for (Client& c : clients) {
      ASSERT_TRUE(c.connection);
      registries.push_back(std::make_unique<InstanceRegistry>(*c.connection, c.self));
    }
    std::array<Window, kStarts> previous{};
    std::vector<std::thread> starts;
    for (int i = 0; i < kStarts; ++i)
      starts.emplace_back([&, i] {
        // Each thread writes only its own element, and the array is read after all have been
        // joined, so it needs no lock.
        previous[static_cast<std::size_t>(i)] = registries[static_cast<std::size_t>(i)]->join();
      });
    for (std::thread& t : starts) t.join();

    std::vector<long> ordinals;
    int firsts = 0;
    for (int i = 0; i < kStarts; ++i) {
      ordinals.push_back(registries[static_cast<std::size_t>(i)]->ordinal());
      firsts += previous[static_cast<std::size_t>(i)] == None ? 1 : 0;
    }
    // Which thread gets which ordinal depends on the race; only the set of them is fixed, hence
    // the sort.
    std::sort(ordinals.begin(), ordinals.end());
    EXPECT_EQ(ordinals, (std::vector<long>{1, 2, 3, 4})) << "round " << round;
    // Two instances that both found nobody before them would each take themselves for the first.
    EXPECT_EQ(firsts, 1) << "round " << round;
    // All must leave, or the next round would not start again from ordinal 1.
    for (auto& r : registries) r->leave();
  }
}

}  // namespace
}  // namespace tibo::x11
