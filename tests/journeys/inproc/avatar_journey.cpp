// Avatar import as a user does it: a VRM avatar dropped on the skeleton page,
// a PMX model picked with the browse dialog, a skeleton file dropped, a broken
// avatar and a file of another kind refused; a skeleton pushed by a websocket
// client once the websocket switch is on; and the VMC stream received on a UDP
// socket, stopped and started with its switch.
#include <QAbstractButton>
#include <QCheckBox>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QProcess>
#include <QTcpServer>
#include <QUdpSocket>
#include <QWebSocket>

#include "core/zelvo_worker/sim_test_util.h"
#include "core/zelvo_worker/zelvo_enums.h"
#include "formats/importer/gltf2_addon_vrm_importer.h"
#include "journeys/inproc/user_journey.h"
#include "journeys/settings_file.h"
#include "support/wait_limit.h"
#include "ui/manager/ui_manager.h"

namespace tarvix::journey {
namespace {

const QString kBuiltPrograms = QStringLiteral(TARVIX_BINARY_DIR "/bin");

// A free local port (free when asked; the program takes it a moment later).
int free_port() {
    QTcpServer probe;
    return probe.listen(QHostAddress::LocalHost) ? probe.serverPort() : 0;
}

// The record as the JSON object of a skeleton file, every point scaled by `scale`.
QByteArray record_json(const SkeletonRecord& record, double scale, const char* tag = nullptr) {
    const auto point = [&](const Point3& p) {
        return QStringLiteral("[%1, %2, %3]").arg(p[0] * scale, 0, 'g', 17).arg(p[1] * scale, 0, 'g', 17).arg(p[2] * scale, 0, 'g', 17);
    };
    QStringList members;
    if (tag != nullptr) members << QStringLiteral("\"tag\": \"%1\"").arg(QLatin1String(tag));
    for (const SkeletonEntry& e : record.entries()) {
        QString value;
        switch (e.shape) {
            case SkeletonEntry::Shape::point: value = point(e.points.at(0)); break;
            case SkeletonEntry::Shape::points: {
                QStringList list;
                for (const Point3& p : e.points) list << point(p);
                value = QLatin1Char('[') + list.join(QStringLiteral(", ")) + QLatin1Char(']');
                break;
            }
            case SkeletonEntry::Shape::empty: value = QStringLiteral("null"); break;
        }
        members << QStringLiteral("\"%1\": %2").arg(QString::fromStdString(e.key), value);
    }
    return (QLatin1Char('{') + members.join(QStringLiteral(", ")) + QLatin1Char('}')).toUtf8();
}

bool write_file(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

bool run_generator(const QString& program, const QStringList& args) {
    QProcess p;
    p.start(kBuiltPrograms + QLatin1Char('/') + program, args);
    return p.waitForFinished(testing::wait_limit_ms(60000)) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

// VMC datagrams that arrived on `socket` since the last call.
int vmc_packets(QUdpSocket& socket) {
    int count = 0;
    char datagram[2048];
    for (qint64 n = 0; (n = socket.readDatagram(datagram, sizeof datagram)) >= 0;)
        count += QByteArray::fromRawData(datagram, static_cast<int>(n)).startsWith("/VMC/Ext/Root/Pos");
    return count;
}

class AvatarJourney : public UserJourney {
protected:
    std::int64_t skeleton_uploads() const { return sim.zelvo_sim_call_count("zelvo_update_setting"); }

    // Waits for an import to end: the drop frame is usable again.
    bool import_done() {
        return wait_for([&] { return widget("DropSingleFileWidget")->isEnabled() && widget("SwitchButton_8")->isEnabled(); }, 30s);
    }
};

TEST_F(AvatarJourney, AvatarsAndSkeletonsFromFilesAndTheWebsocketAndTheVmcStream) {
    // The avatars of the project's generators, and a skeleton file and a
    // websocket message made from the VRM avatar's skeleton at other sizes.
    QTemporaryDir files;
    ASSERT_TRUE(run_generator("tarvix_avatar_gen_tool", {files.path()}));
    const QString vrm = files.filePath("humanoid_vrm0.vrm");
    const QString pmx = files.filePath("model.pmx");
    ASSERT_TRUE(run_generator("pmx_humanoid_gen", {pmx}));
    const auto record = importer::import_vrm_skeleton(vrm.toStdString());
    ASSERT_TRUE(record) << record.error().describe();
    const QString skeleton = files.filePath("small.tarv_skeleton");
    ASSERT_TRUE(write_file(skeleton, record_json(*record, 0.9)));
    const QString broken = files.filePath("broken.vrm");
    ASSERT_TRUE(write_file(broken, QByteArray("glTF\x02\0\0\0 this is not an avatar", 32)));
    const QString notes = files.filePath("notes.txt");
    ASSERT_TRUE(write_file(notes, "not a skeleton"));

    QUdpSocket vmc;
    ASSERT_TRUE(vmc.bind(QHostAddress::LocalHost, 0));
    const int ws_port = free_port();
    ASSERT_GT(ws_port, 0);
    options.prepare = [&](const QString& work) {
        ASSERT_TRUE(write_settings(work, ConfigValue::Map{{"MainWindow", ConfigValue::Map{{"mode", "PC"}, {"Language", "zh_CN"}}},
                                                          {"pc", ConfigValue::Map{{"vmc_port", static_cast<int>(vmc.localPort())}}},
                                                          {"ws", ConfigValue::Map{{"ws_port", ws_port}}}}));
    };

    QString info_after_vrm;
    const int code = run_program([&] {
        // Calibrated first: the engine takes a body model only from then on.
        ASSERT_TRUE(connect_and_calibrate()) << toasts.join('\n').toStdString();
        pump(500ms);
        QWidget* drop = widget("DropSingleFileWidget");
        ASSERT_TRUE(drop);
        ASSERT_TRUE(show_page_of(drop));
        const QString info_before = text("label_11");
        std::int64_t uploads = skeleton_uploads();

        // A VRM avatar dropped on the frame.
        ASSERT_TRUE(drop_files(drop, {vrm}));
        ASSERT_TRUE(import_done());
        EXPECT_TRUE(wait_for([&] { return toasted("开始解析 " + vrm); }, 5s)) << toasts.join('\n').toStdString();
        EXPECT_TRUE(wait_for([&] { return toasted("导入骨架成功，自动应用骨架数据"); }, 5s)) << toasts.join('\n').toStdString();
        EXPECT_TRUE(wait_for([&] { return text("label_11") != info_before; }, 5s));
        info_after_vrm = text("label_11");
        EXPECT_TRUE(find<QCheckBox>("SwitchButton_8")->isChecked()) << "the imported skeleton is in use";
        EXPECT_TRUE(wait_for([&] { return skeleton_uploads() > uploads; }, 10s)) << "the body model reaches the engine";
        screenshot("avatar_vrm_imported");

        // A PMX model picked with the browse dialog.
        ASSERT_TRUE(clear_toasts());
        uploads = skeleton_uploads();
        on_modal([&](QWidget* modal) {
            auto* dialog = qobject_cast<QFileDialog*>(modal);
            ASSERT_TRUE(dialog) << "the browse dialog";
            EXPECT_TRUE(dialog->nameFilters().join(' ').contains("*.tarv_skeleton *.vrm *.pmx"));
            choose_file(dialog, pmx);
        });
        QLabel* browse = nullptr;
        for (QLabel* l : drop->findChildren<QLabel*>())
            if (l->accessibleName() == "browseLabel") browse = l;
        ASSERT_TRUE(browse);
        ASSERT_TRUE(click(browse));
        ASSERT_TRUE(import_done());
        EXPECT_TRUE(wait_for([&] { return toasted("导入骨架成功，自动应用骨架数据"); }, 10s)) << toasts.join('\n').toStdString();
        EXPECT_TRUE(toasted("开始解析 " + pmx));
        EXPECT_TRUE(wait_for([&] { return text("label_11") != info_after_vrm; }, 5s)) << "the model's own measurements";
        EXPECT_TRUE(wait_for([&] { return skeleton_uploads() > uploads; }, 10s));

        // A skeleton file dropped: a smaller body.
        ASSERT_TRUE(clear_toasts());
        const QString info_pmx = text("label_11");
        ASSERT_TRUE(drop_files(drop, {skeleton}));
        ASSERT_TRUE(import_done());
        EXPECT_TRUE(wait_for([&] { return toasted("导入骨架成功，自动应用骨架数据"); }, 10s)) << toasts.join('\n').toStdString();
        EXPECT_FALSE(toasted("开始解析")) << "a skeleton file is read without a start notice";
        EXPECT_TRUE(wait_for([&] { return text("label_11") != info_pmx; }, 5s));
        const QString info_skeleton = text("label_11");

        // A broken avatar is refused with the reader's error; a text file is not taken at all.
        ASSERT_TRUE(clear_toasts());
        uploads = skeleton_uploads();
        ASSERT_TRUE(drop_files(drop, {broken}));
        ASSERT_TRUE(import_done());
        EXPECT_TRUE(wait_for([&] { return toasted("导入骨骼出现异常"); }, 10s)) << toasts.join('\n').toStdString();
        EXPECT_FALSE(toasted("导入骨架成功"));
        EXPECT_EQ(text("label_11"), info_skeleton) << "the skeleton before stays";
        EXPECT_FALSE(drop_files(drop, {notes}));
        EXPECT_FALSE(drop_files(drop, {vrm, pmx})) << "one file at a time";
        pump(300ms);
        EXPECT_EQ(skeleton_uploads(), uploads);

        // The websocket: on from the start on the chosen port; off and on
        // again by its switch; then a client's skeleton message.
        ASSERT_TRUE(show_page_of(widget("SwitchButton_17")));
        EXPECT_TRUE(find<QCheckBox>("SwitchButton_17")->isChecked());
        EXPECT_EQ(sim.zelvo_sim_websocket_port(), ws_port) << "the engine's server listens on the chosen port";
        ASSERT_TRUE(click("SwitchButton_17"));
        EXPECT_TRUE(wait_for([&] { return sim.zelvo_sim_websocket_port() == 0; }, 10s)) << "switched off";
        ASSERT_TRUE(click("SwitchButton_17"));
        ASSERT_TRUE(wait_for([&] { return sim.zelvo_sim_websocket_port() == ws_port; }, 10s))
            << "switched on: " << sim.zelvo_sim_websocket_port() << "; " << toasts.join('\n').toStdString();
        QWebSocket client;
        client.open(QUrl(QStringLiteral("ws://127.0.0.1:%1").arg(ws_port)));
        ASSERT_TRUE(wait_for([&] { return client.state() == QAbstractSocket::ConnectedState; }, 10s));
        ASSERT_TRUE(clear_toasts());
        uploads = skeleton_uploads();
        client.sendTextMessage(QString::fromUtf8(record_json(*record, 1.1, "skeleton_update")));
        EXPECT_TRUE(wait_for([&] { return text("label_11") != info_skeleton && text("label_11") != info_after_vrm; }, 15s))
            << "the pushed skeleton is applied: " << text("label_11").toStdString();
        EXPECT_TRUE(wait_for([&] { return skeleton_uploads() > uploads; }, 10s));
        client.close();
        screenshot("avatar_websocket_applied");

        // VMC: frames arrive on the test's socket; its switch stops and starts them.
        EXPECT_TRUE(wait_for([&] { return vmc_packets(vmc) > 10; }, 10s)) << "VMC frames on port " << vmc.localPort();
        pump(500ms);
        ASSERT_TRUE(show_page_of(widget("SwitchButton_11")));
        ASSERT_TRUE(find<QCheckBox>("SwitchButton_11")->isChecked());
        const std::int64_t switches_before = testing::call_count("zelvo_set_switch");
        ASSERT_TRUE(click("SwitchButton_11"));
        // Once the engine has the output off and has begun a frame after it,
        // no frame of its is still on its way.
        ASSERT_TRUE(wait_for([&] {
            return testing::call_count("zelvo_set_switch") > switches_before &&
                   sim.zelvo_sim_get_switch(static_cast<int>(ControlSwitch::SWITCH_VMC)) == 0;
        }, 5s))
            << "the engine's VMC switch turned off";
        const std::int64_t frames_at_off = sim.zelvo_sim_frame_count();
        ASSERT_TRUE(wait_for([&] { return sim.zelvo_sim_frame_count() > frames_at_off; }, 5s));
        pump(50ms);
        vmc_packets(vmc);
        pump(700ms);
        EXPECT_EQ(vmc_packets(vmc), 0) << "VMC off";
        const std::int64_t opened = testing::call_count("zelvo_open_vmc");
        ASSERT_TRUE(click("SwitchButton_11"));
        // On again, the engine is asked to open the output anew on the chosen port
        // (that the stream then resumes is the simulated engine's own test).
        EXPECT_TRUE(wait_for([&] { return testing::call_count("zelvo_open_vmc") > opened; }, 5s)) << "opened anew";
        const auto reopened = testing::last_call("zelvo_open_vmc");
        ASSERT_EQ(reopened.size(), 1U);
        EXPECT_EQ(std::get<std::int64_t>(reopened[0]), vmc.localPort());
    });
    EXPECT_EQ(code, 0);
    // The last skeleton applied is what the settings keep.
    const auto saved = read_settings(work);
    ASSERT_TRUE(saved);
    const ConfigValue* info = setting_in(*saved, "usk", "import_skeleton_info");
    ASSERT_TRUE(info && info->is_text());
    EXPECT_NE(QString::fromStdString(info->text()), info_after_vrm);
    const ConfigValue* use = setting_in(*saved, "usk", "switch_use_skeleton_data");
    ASSERT_TRUE(use);
    EXPECT_EQ(*use, ConfigValue(true));
}

}  // namespace
}  // namespace tarvix::journey
