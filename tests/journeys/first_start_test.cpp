// Journey: the first start of the program on a working folder that holds
// only the shipped data, on a machine with SteamVR, its close by the window
// manager, and the start after it.
#include <QDir>
#include <QFile>
#include <QImage>

#include "formats/pickle.h"
#include "journeys/journey_test_util.h"

namespace tarvix::journey {
namespace {

// Whether a screenshot shows more than one flat colour.
bool shows_something(const QString& png) {
    const QImage image(png);
    if (image.isNull()) return false;
    const QRgb first = image.pixel(image.width() / 2, image.height() / 2);
    int differing = 0;
    for (int y = 0; y < image.height(); y += 16)
        for (int x = 0; x < image.width(); x += 16) differing += image.pixel(x, y) != first;
    return differing > 100;
}

// A Steam installation with SteamVR, found through the registry stand-in.
QString fake_steam(QTemporaryDir& tmp) {
    const QString steam = tmp.filePath("Steam");
    QDir().mkpath(steam + "/steamapps/common/SteamVR/drivers/lighthouse");
    QFile vdf(steam + "/steamapps/libraryfolders.vdf");
    if (vdf.open(QIODevice::WriteOnly))
        vdf.write(("\"libraryfolders\"\n{\n\t\"0\"\n\t{\n\t\t\"path\"\t\t\"" + steam.toUtf8() + "\"\n\t}\n}\n"));
    const QString registry = tmp.filePath("registry.json");
    QFile reg(registry);
    if (reg.open(QIODevice::WriteOnly))
        reg.write(R"({"HKEY_CURRENT_USER": {"Software\\Valve\\Steam": {"values": {"InstallPath": ")" + steam.toUtf8() +
                  R"("}}}})");
    return registry;
}

TEST(Journey, FirstStartShowsTheWindowWritesTheMarkerAndSavesOnClose) {
    Desktop desktop;
    ASSERT_TRUE(desktop.ok()) << "Xvfb with openbox";
    QTemporaryDir tmp;
    const QString work = fresh_working_folder(tmp);
    ASSERT_FALSE(work.isEmpty());
    ASSERT_FALSE(QFile::exists(work + "/data/config.data"));
    ASSERT_FALSE(QFile::exists(work + "/log"));
    const QString registry = fake_steam(tmp);

    {
        ProgramRun run(desktop, work);
        run.set_env("TARVIX_REGISTRY_FILE", registry);
        ASSERT_TRUE(run.start());
        ASSERT_FALSE(run.wait_for_window().isEmpty()) << "the main window appears";
        EXPECT_TRUE(wait_until([&] { return QFile::exists(work + "/data/__inited__"); }, std::chrono::seconds(10)));
        EXPECT_EQ(run.simctl("ping").out, "ok") << "the simulated engine is the engine in use";
        EXPECT_TRUE(shows_something(desktop.screenshot("first_start")));
        EXPECT_EQ(run.close_and_wait(), 0) << "closed by the window manager, the program ends normally";
        EXPECT_TRUE(run.log_text().contains("program started!!!"));
    }
    // The first run found SteamVR and chose VR mode: saved on close.
    ASSERT_TRUE(QFile::exists(work + "/data/config.data"));
    QFile file(work + "/data/config.data");
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The settings file is the pickle with its first 7 bytes moved to the end.
    const QByteArray stored = file.readAll();
    ASSERT_GT(stored.size(), 7);
    const QByteArray bytes = stored.right(7) + stored.left(stored.size() - 7);
    const auto saved = pickle::read({reinterpret_cast<const std::uint8_t*>(bytes.constData()), static_cast<std::size_t>(bytes.size())});
    ASSERT_TRUE(saved && saved->is_map());
    const ConfigValue* window = saved->map().find("MainWindow");
    ASSERT_TRUE(window && window->is_map());
    const ConfigValue* mode = window->map().find("mode");
    ASSERT_TRUE(mode);
    EXPECT_EQ(*mode, ConfigValue("VR"));

    // The next start is no first run: it keeps the mode it loads.
    QFile::remove(work + "/data/__inited__");
    QFile marker(work + "/data/__inited__");
    ASSERT_TRUE(marker.open(QIODevice::WriteOnly));
    marker.close();
    ProgramRun again(desktop, work);
    ASSERT_TRUE(again.start());
    ASSERT_FALSE(again.wait_for_window().isEmpty());
    EXPECT_EQ(again.close_and_wait(), 0);
}

}  // namespace
}  // namespace tarvix::journey
