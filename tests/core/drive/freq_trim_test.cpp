/*
 * Feeds the frequency trim with readings set by hand and checks what it sends, what it remembers
 * and what it leaves on disk. A fixture owns a temporary directory and a fake radio; each cycle
 * hands one set of readings to the trim, and every eleventh reading of a node can lead to a send
 * and then a save. Building a second trim on the same path stands for a restart, so the file is
 * the one thing the two share. The later cases put damaged content or odd file kinds at that path
 * before loading.
 */
#include "core/drive/freq_trim.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <map>

#include <fmt/format.h>

#include "core/common/console_spy_test_util.h"
#include "core/common/kept_aside.h"
#include "formats/pickle.h"
#include "support/not_regular_files.h"

namespace tarvix {
namespace {

std::array<std::uint8_t, 16> chip(std::uint8_t fill) {
    std::array<std::uint8_t, 16> id{};
    id.fill(fill);
    return id;
}
// Gives the table's key for the chip that chip(fill) describes: the sixteen bytes as 32 lower-case
// hex digits, so 0xa1 becomes "a1" sixteen times.
std::string chip_text(std::uint8_t fill) {
    std::string s;
    for (int i = 0; i < 16; ++i) s += fmt::format("{:02x}", fill);
    return s;
}

// A radio whose readings the test sets and whose sends it records.
struct FakeRadio {
    std::vector<double> readings = std::vector<double>(15, 0.0);
    std::map<int, std::uint8_t> chips{{0, 0xa1}, {1, 0xb2}, {2, 0xc3}};
    int status = 0;
    std::vector<std::pair<int, int>> sent;  // (trim, node)

    // The callbacks hold a pointer to this radio and look at its fields when called, so a test can
    // change readings or status between cycles, and the radio must outlive the Io. An unknown node
    // gives a successful but empty chip id, not an error. A send is recorded before its status is
    // returned, so refused sends are counted in `sent` too.
    FreqTrim::Io io() {
        return {
            [this]() -> Result<std::optional<std::vector<double>>> { return std::optional(readings); },
            [this](int node) -> Result<std::optional<std::array<std::uint8_t, 16>>> {
                const auto it = chips.find(node);
                if (it == chips.end()) return std::optional<std::array<std::uint8_t, 16>>();
                return std::optional(chip(it->second));
            },
            [this](int trim, int node) -> Result<int> {
                sent.emplace_back(trim, node);
                return status;
            },
        };
    }
};

class FreqTrimTest : public ::testing::Test {
protected:
    QString path() const { return dir.filePath("data_hh00"); }
    FreqTrim make(bool enabled = true) {
        FreqTrim t(enabled, path());
        t.load_freq_offset();
        return t;
    }
    // A failed assertion here leaves only this helper; the calling test runs on and its own checks
    // then see too few cycles.
    void cycles(FreqTrim& t, int n, const std::vector<int>& alive = {0}) {
        for (int i = 0; i < n; ++i) ASSERT_TRUE(t.handle_freq_offset(alive, radio.io()));
    }
    QTemporaryDir dir;
    FakeRadio radio;
};

TEST_F(FreqTrimTest, EleventhReadingDecidesAndTheTableSurvivesARestart) {
    FreqTrim t = make();
    radio.readings[0] = -2.0;
    cycles(t, 10);
    EXPECT_TRUE(radio.sent.empty()) << "ten readings are not enough";
    EXPECT_FALSE(QFile::exists(path()));
    cycles(t, 1);
    // A negative mean raises the trim: with no stored entry it starts from 96, and -2.0 makes it
    // 97.
    ASSERT_EQ(radio.sent, (std::vector<std::pair<int, int>>{{97, 0}}));
    EXPECT_TRUE(t.history(0).empty());
    EXPECT_TRUE(QFile::exists(path()));

    FreqTrim again = make();
    EXPECT_EQ(again.table(), (freq_table::Table{{chip_text(0xa1), 97}}));
}

TEST_F(FreqTrimTest, StepsClampAndThreshold) {
    struct Case {
        const char* name;
        double mean;
        std::int64_t stored;  // 0: not in the table
        std::optional<int> sent;
    };
    // The step is one against the sign of the mean, then the result is held within 69 to 124: 69 -
    // 1 goes back to 69, and 130 + 1 comes down to 124. Without an entry the start is 96, so a
    // mean of exactly 1.8 sends 95.
    const Case cases[] = {
        {"positive mean at the floor sends the floor again", 2.0, 69, 69},
        {"stored above the ceiling", -2.0, 130, 124},
        {"just under the threshold", 1.79, 0, std::nullopt},
        {"just under, negative", -1.79, 0, std::nullopt},
        {"exactly the threshold", 1.8, 0, 95},
    };
    for (const Case& c : cases) {
        // A case that sent something has saved a table, which the next case would otherwise load
        // as its own start.
        QFile::remove(path());
        if (c.stored != 0) {
            const auto bytes = freq_table::write({{chip_text(0xa1), c.stored}});
            QFile f(path());
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(reinterpret_cast<const char*>(bytes->data()), static_cast<qint64>(bytes->size()));
        }
        FreqTrim t = make();
        radio.sent.clear();
        radio.readings[0] = c.mean;
        cycles(t, 11);
        if (c.sent) {
            EXPECT_EQ(radio.sent, (std::vector<std::pair<int, int>>{{*c.sent, 0}})) << c.name;
        } else {
            EXPECT_TRUE(radio.sent.empty()) << c.name;
        }
    }
}

TEST_F(FreqTrimTest, RefusedSendRetriesAndChangesNothing) {
    FreqTrim t = make();
    radio.readings[0] = 3.0;
    radio.status = 1;
    cycles(t, 11);
    // A refused decision leaves ten readings behind, so a single further cycle completes eleven
    // again and repeats the send, without waiting for a fresh set.
    cycles(t, 1);
    EXPECT_EQ(radio.sent.size(), 2U);
    EXPECT_EQ(t.history(0).size(), 10U);
    EXPECT_TRUE(t.table().empty());
    EXPECT_FALSE(QFile::exists(path()));
}

TEST_F(FreqTrimTest, OffWithoutTheMarkerAndErrorsEndTheCycle) {
    FreqTrim off = make(false);
    radio.readings[0] = -5;
    cycles(off, 20);
    EXPECT_TRUE(radio.sent.empty());

    FreqTrim t = make();
    radio.readings[5] = -5;
    for (int i = 0; i < 10; ++i) ASSERT_TRUE(t.handle_freq_offset({5}, radio.io()));
    // The missing chip id does no harm for ten cycles; it ends the cycle with an error at the
    // eleventh, when a decision needs the table key.
    EXPECT_FALSE(t.handle_freq_offset({5}, radio.io())) << "node 5 has no chip id";
    // The fake supplies fifteen readings, for nodes 0 to 14, so node 15 has none and the call
    // fails.
    EXPECT_FALSE(t.handle_freq_offset({15}, radio.io()));
}

TEST_F(FreqTrimTest, DamagedTableIsReadEntryByEntryAndKeptAsBad) {
    ConfigMap map;
    map.set(ConfigValue(chip_text(0xa1)), ConfigValue(100));
    map.set(ConfigValue("not a chip"), ConfigValue(3));
    map.set(ConfigValue(chip_text(0xb2)), ConfigValue("97"));
    const auto plain = pickle::write(ConfigValue(map));
    // The stored form is the pickle with its bytes in reverse order and each one XORed with the
    // key. Building it by hand allows entries that are wrong inside a readable pickle: a key that
    // is no chip id and a value that is text.
    std::vector<std::uint8_t> stored(plain->rbegin(), plain->rend());
    for (auto& b : stored) b ^= freq_table::kKey;
    {
        QFile f(path());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(reinterpret_cast<const char*>(stored.data()), static_cast<qint64>(stored.size()));
    }
    FreqTrim t = make();
    EXPECT_EQ(t.table(), (freq_table::Table{{chip_text(0xa1), 100}}));
    radio.readings[1] = 2.5;
    cycles(t, 11, {1});
    ASSERT_TRUE(QFile::exists(path() + ".bad"));
    QFile bad(path() + ".bad");
    ASSERT_TRUE(bad.open(QIODevice::ReadOnly));
    EXPECT_EQ(bad.readAll().size(), static_cast<qsizetype>(stored.size()));
    FreqTrim again = make();
    // The text value "97" was dropped on loading, so node 1 started from 96 and its mean of 2.5
    // gave 95.
    EXPECT_EQ(again.table(), (freq_table::Table{{chip_text(0xa1), 100}, {chip_text(0xb2), 95}}));

    // Bytes that are no pickle at all leave the table empty; the first save
    // keeps them too, beside the first damage, which stays as it was.
    {
        QFile f(path());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write("garbage");
    }
    // The spy has to exist before the load and the save, or their lines would be missed.
    ConsoleSpy console;
    FreqTrim broken = make();
    EXPECT_TRUE(broken.table().empty());
    cycles(broken, 11, {1});
    // The log hears of the damage and of where it is kept (the window shows nothing).
    const QString logged = console.lines().join('\n');
    EXPECT_TRUE(logged.contains(QStringLiteral("the frequency table %1 could not be read").arg(path()))) << logged.toStdString();
    EXPECT_TRUE(logged.contains(QStringLiteral("kept as %1.bad.1").arg(path()))) << logged.toStdString();
    QFile first(path() + ".bad");
    ASSERT_TRUE(first.open(QIODevice::ReadOnly));
    EXPECT_EQ(first.readAll().size(), static_cast<qsizetype>(stored.size())) << "the first damage is still kept";
    QFile second(path() + ".bad.1");
    ASSERT_TRUE(second.open(QIODevice::ReadOnly));
    EXPECT_EQ(second.readAll(), QByteArray("garbage"));
    EXPECT_EQ(make().table(), (freq_table::Table{{chip_text(0xb2), 95}})) << "a fresh table in its place";
}

// What stands in the table's place and is no regular file (a FIFO would hold
// the open for ever) is damage: kept aside, a fresh table written.
TEST_F(FreqTrimTest, NoRegularFileInItsPlaceIsKeptAsideWithoutBeingOpened) {
    for (const testing::NotRegularFile& c : testing::not_regular_files()) {
        SCOPED_TRACE(c.name);
        // A directory for each kind keeps the ".bad" name free, so the kept item is found under
        // that first name.
        QTemporaryDir here;
        const QString table = here.filePath("data_hh00");
        ASSERT_TRUE(c.make(table));
        FreqTrim t(true, table);
        t.load_freq_offset();  // returns: nothing was opened
        EXPECT_TRUE(t.table().empty());
        radio.readings[0] = -2.0;
        for (int i = 0; i < 11; ++i) ASSERT_TRUE(t.handle_freq_offset({0}, radio.io()));
        const QFileInfo kept(table + ".bad");
        // QFileInfo::exists() follows links and is false for a dangling one, so the link itself is
        // asked for as well.
        EXPECT_TRUE(kept.exists() || kept.isSymLink()) << "kept aside";
        EXPECT_FALSE(QFileInfo(table).isSymLink());
        EXPECT_TRUE(QFileInfo(table).isFile()) << "a fresh table in its place";
        FreqTrim again(true, table);
        again.load_freq_offset();
        EXPECT_EQ(again.table(), (freq_table::Table{{chip_text(0xa1), 97}}));
    }
}

// A damaged table that cannot be kept aside (every name taken) is not
// replaced: the trims stay in memory and a later save tries again.
TEST_F(FreqTrimTest, ADamagedTableThatCannotBeKeptIsNotReplaced) {
    {
        QFile f(path());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("damaged");
    }
    // Takes every name the keeping may use: ".bad" for n = 0, then ".bad.1" up to ".bad." followed
    // by max_kept_aside - 1.
    for (int n = 0; n < max_kept_aside; ++n) {
        QFile taken(path() + ".bad" + (n == 0 ? QString() : QStringLiteral(".%1").arg(n)));
        ASSERT_TRUE(taken.open(QIODevice::WriteOnly));
    }
    FreqTrim t = make();
    radio.readings[0] = -2.0;
    cycles(t, 11);
    // The trim still reaches the tracker; failing to save does not hold back the send.
    ASSERT_EQ(radio.sent.size(), 1U);
    QFile f(path());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("damaged"));
    EXPECT_EQ(t.table(), (freq_table::Table{{chip_text(0xa1), 97}})) << "kept in memory";
}

}  // namespace
}  // namespace tarvix
