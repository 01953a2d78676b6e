// Whether the session bus answers, asked of stand-in buses on sockets of the
// test's own: the address read entry by entry as libdbus reads it, and each
// way a listener can take a client told apart.
#include "core/common/session_bus.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "support/fake_session_bus.h"

namespace tarvix::session_bus {

void PrintTo(Answer answer, std::ostream* out) {
    switch (answer) {
        case Answer::not_set: *out << "not_set"; return;
        case Answer::not_checked: *out << "not_checked"; return;
        case Answer::fails_at_once: *out << "fails_at_once"; return;
        case Answer::answered: *out << "answered"; return;
        case Answer::silent: *out << "silent"; return;
    }
    *out << "Answer(" << static_cast<int>(answer) << ")";
}

namespace {

using namespace std::chrono_literals;
using Way = testing::FakeSessionBus::Way;

// What a libdbus client greets a bus with: a NUL byte, then the EXTERNAL
// mechanism with the decimal user id's characters in hex.
std::string client_greeting() {
    std::string hex;
    for (const char digit : std::to_string(::geteuid())) {
        constexpr char digits[] = "0123456789abcdef";
        hex += digits[static_cast<unsigned char>(digit) >> 4];
        hex += digits[static_cast<unsigned char>(digit) & 0xf];
    }
    return std::string("\0AUTH EXTERNAL ", 15) + hex + "\r\n";
}

TEST(SessionBus, AsksTheFirstUnixSocketThatTakesAClient) {
    struct Bus {
        const char* file;  // below the row's folder; or an abstract name's ending
        Way way;
        bool abstract = false;
    };
    struct Row {
        const char* what;
        std::vector<Bus> buses;
        // "$D" stands for the row's folder, "$A" for the abstract names' start.
        std::string address;
        Answer answer;
        const char* greeted = nullptr;  // the bus (its file) that must have seen one whole greeting
    };
    const Row rows[] = {
        {"a bus that answers the greeting", {{"bus", Way::answers}}, "unix:path=$D/bus", Answer::answered, "bus"},
        {"a bus that never answers", {{"bus", Way::silent}}, "unix:path=$D/bus", Answer::silent},
        {"a listener that takes no connection", {{"bus", Way::full}}, "unix:path=$D/bus", Answer::silent},
        {"a listener that closes each connection", {{"bus", Way::closes}}, "unix:path=$D/bus", Answer::fails_at_once},
        {"no socket at the path", {}, "unix:path=$D/missing", Answer::fails_at_once},
        {"an abstract name that answers", {{"bus", Way::answers, true}}, "unix:abstract=$Abus", Answer::answered, "bus"},
        {"a missing path, then one that answers", {{"bus", Way::answers}}, "unix:path=$D/missing;unix:path=$D/bus",
         Answer::answered, "bus"},
        // libdbus goes on only from a socket that took no connection.
        {"a closing listener ends the search", {{"closes", Way::closes}, {"bus", Way::answers}},
         "unix:path=$D/closes;unix:path=$D/bus", Answer::fails_at_once},
        {"a silent bus ends the search", {{"silent", Way::silent}, {"bus", Way::answers}},
         "unix:path=$D/silent;unix:path=$D/bus", Answer::silent},
        {"tcp first", {{"bus", Way::answers}}, "tcp:host=localhost,port=1;unix:path=$D/bus", Answer::not_checked},
        {"a missing path, then tcp", {{"bus", Way::answers}}, "unix:path=$D/missing;tcp:host=localhost,port=1;unix:path=$D/bus",
         Answer::not_checked},
        {"an escaped path", {{"b,u;s= %.x", Way::answers}}, "unix:path=$D/b%2cu%3Bs%3d%20%25%2ex", Answer::answered,
         "b,u;s= %.x"},
        {"keys only a server takes, then a good entry", {{"silent", Way::silent}, {"bus", Way::answers}},
         "unix:tmpdir=$D;unix:path=$D/silent,dir=$D;unix:path=$D/silent,runtime=yes;unix:path=$D/bus", Answer::answered,
         "bus"},
        {"both path and abstract, then a good entry", {{"silent", Way::silent}, {"bus", Way::answers}},
         "unix:path=$D/silent,abstract=x;unix:guid=0123;unix:path=$D/bus", Answer::answered, "bus"},
        {"malformed entries, then a good one", {{"silent", Way::silent}, {"bus", Way::answers}},
         "unix:path=$D/silent,guid=%zz;unix:path=$D/silent,,guid=1;nothing;;unix:path=$D/bus,guid=0123,", Answer::answered,
         "bus"},
        {"a key's first value counts", {{"silent", Way::silent}, {"bus", Way::answers}},
         "unix:path=$D/bus,path=$D/silent", Answer::answered, "bus"},
        {"empty", {}, "", Answer::not_set},
    };
    const std::string abstract_start = "tarvix-test-bus-" + std::to_string(::getpid()) + "-";
    int row_number = 0;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        QTemporaryDir folder;
        ASSERT_TRUE(folder.isValid());
        const std::string dir = folder.path().toStdString();
        const std::string abstract = abstract_start + std::to_string(row_number++) + "-";
        std::vector<std::unique_ptr<testing::FakeSessionBus>> buses;
        const testing::FakeSessionBus* greeted = nullptr;
        for (const Bus& b : row.buses) {
            const std::string name = b.abstract ? abstract + b.file : dir + "/" + b.file;
            buses.push_back(std::make_unique<testing::FakeSessionBus>(name, b.abstract, b.way));
            ASSERT_TRUE(buses.back()->ok()) << "no listener at " << name;
            if (row.greeted != nullptr && std::string(row.greeted) == b.file) greeted = buses.back().get();
        }
        std::string address = row.address;
        for (std::size_t at; (at = address.find("$D")) != std::string::npos;) address.replace(at, 2, dir);
        for (std::size_t at; (at = address.find("$A")) != std::string::npos;) address.replace(at, 2, abstract);
        // A silent bus is told by the limit running out: it is the limit under test.
        EXPECT_EQ(ask(QByteArray::fromStdString(address), 200ms), row.answer) << address;
        if (greeted != nullptr) {
            const std::vector<std::string> received = greeted->received();
            ASSERT_EQ(received.size(), 1U) << "one client, once";
            EXPECT_EQ(received[0], client_greeting()) << "a NUL byte, then AUTH EXTERNAL with the hex of the user id";
        }
    }
}

}  // namespace
}  // namespace tarvix::session_bus
