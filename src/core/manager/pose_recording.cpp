#include "core/manager/pose_recording.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QDateTime>
#include <QFileInfo>
#include <QRandomGenerator>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <exception>
#include <filesystem>

#include "core/common/config.h"
#include "core/common/device_status.h"
#include "core/common/my_logger.h"
#include "core/drive/pri_driver.h"
#include "core/manager/form_names.h"
#include "core/manager/settings_files.h"
#include "core/zelvo_worker/zelvo_worker.h"
#include "formats/regular_file.h"
#include "formats/utf8.h"

#include <fcntl.h>
#include <sys/stat.h>
#ifndef _WIN32
#include <unistd.h>
#endif

namespace tarvix {
namespace {

namespace text {
constexpr const char* no_calibration = QT_TRANSLATE_NOOP("log", "未检测到动作校准！");
constexpr const char* path_missing = QT_TRANSLATE_NOOP("log", "所选路径不存在");
constexpr const char* start_export = QT_TRANSLATE_NOOP("log", "开始导出");
constexpr const char* export_ok = QT_TRANSLATE_NOOP("log", "导出成功！");
constexpr const char* export_failed = QT_TRANSLATE_NOOP("log", "导出失败！");
constexpr const char* unknown_error = QT_TRANSLATE_NOOP("log", "未知异常");
constexpr const char* start_recording = QT_TRANSLATE_NOOP("MainFrame", "开始录制");
constexpr const char* stop_recording = QT_TRANSLATE_NOOP("MainFrame", "停止录制");
constexpr const char* rerecord = QT_TRANSLATE_NOOP("MainFrame", "重新录制");
constexpr const char* end_data_recording = QT_TRANSLATE_NOOP("MainFrame", "结束记录");
constexpr const char* start_data_recording = QT_TRANSLATE_NOOP("MainFrame", "开始记录");
}  // namespace text

QString tr_main(const char* source) { return QCoreApplication::translate("MainFrame", source); }

constexpr std::array kFileCodes = {
    ExportFormat{"fbx", 0, "fbx"},  ExportFormat{"fbx6", 3, "fbx"},   ExportFormat{"bvh", 9, "bvh"},
    ExportFormat{"dae", 8, "dae"},  ExportFormat{"vmd", -9, "vmd"},   ExportFormat{"tarv_anim", -10, "tarv_anim"},
};
constexpr int kVmdCode = -9;

const QString kRecordButton = QLatin1String(form::record_button);
const QString kExportButton = QLatin1String(form::export_button);
const QString kFormatBox = QLatin1String(form::export_format_box);

using Q = std::array<double, 4>;  // w, x, y, z
Q mul(const Q& a, const Q& b) {
    return {a[0] * b[0] - a[1] * b[1] - a[2] * b[2] - a[3] * b[3], a[0] * b[1] + a[1] * b[0] + a[2] * b[3] - a[3] * b[2],
            a[0] * b[2] - a[1] * b[3] + a[2] * b[0] + a[3] * b[1], a[0] * b[3] + a[1] * b[2] - a[2] * b[1] + a[3] * b[0]};
}

// The check's own files: a name of this pattern in the export's folder, made
// anew by each check (never an existing name, never through a link).
const QString kCheckPrefix = QStringLiteral(".tarvix-export-check-");
// What a check writes into its file: room for a first block.
constexpr qint64 kCheckBlock = 64 * 1024;
// This run's start: a check file older than it was left by a run that was killed.
const QDateTime kRunStart = QDateTime::currentDateTimeUtc();

// Whether `file` is exactly what a check of a run killed mid-check leaves: a
// file of the check's name and form (the prefix and six characters), no
// link, at most its one block, all zero bytes, of the same owner as this
// run's `own` check file and older than this run. A user's file that only
// shares the pattern is no such thing and stays.
bool is_stale_check(const QFileInfo& file, const ExportCheckFile& own) {
    const QString name = file.fileName();
    if (name.size() != kCheckPrefix.size() + 6 || !name.startsWith(kCheckPrefix) || name == own.name()) return false;
    for (const QChar c : QStringView(name).mid(kCheckPrefix.size()))
        if (c.unicode() > 0x7f || !c.isLetterOrNumber()) return false;
    if (file.isSymLink() || !file.isFile() || file.size() > kCheckBlock || file.ownerId() != own.owner() ||
        file.lastModified().toUTC() >= kRunStart)
        return false;
    // A regular file (just looked at), so the open does not wait.
    QFile content(file.filePath());
    if (!content.open(QIODevice::ReadOnly)) return false;
    const QByteArray bytes = content.read(kCheckBlock + 1);
    return bytes.size() <= kCheckBlock && std::all_of(bytes.begin(), bytes.end(), [](char b) { return b == '\0'; });
}

// Removes the check files that runs killed mid-check left in `folder`.
void remove_stale_checks(const QString& folder, const ExportCheckFile& own) {
    const QFileInfoList found =
        QDir(folder).entryInfoList({kCheckPrefix + QLatin1Char('*')}, QDir::Files | QDir::Hidden | QDir::NoSymLinks);
    for (const QFileInfo& f : found)
        if (is_stale_check(f, own)) QFile::remove(f.filePath());
}

// The owner of the open file `file`, asked of its descriptor; the effective
// user where that fails.
[[maybe_unused]] uint owner_of(const QFile& file) {
#ifdef _WIN32
    Q_UNUSED(file);
    return 0;
#else
    struct stat st {};
    return ::fstat(file.handle(), &st) == 0 ? static_cast<uint>(st.st_uid) : static_cast<uint>(::geteuid());
#endif
}

// Whether something that is no regular file (a device such as /dev/null, a
// FIFO, a folder) stands at `path`, whether named directly or through a link.
bool names_no_regular_file(const QString& path) {
    const Result<void> regular = check_regular_file(path.toStdU16String());
    return !regular && regular.error().kind == ErrorKind::unsupported;
}

// Why `path` cannot take an export, in the system's words; empty when it
// can. The engine answers an export with true or false alone, so the folder
// is asked first: does it take a new file, with room for a first block, and
// does a file already there let itself be rewritten. Nothing is opened that
// could wait (a FIFO, a socket) or is no file (a folder), whether named
// directly or through a link; a device such as /dev/null takes the export
// as it is, unless the file is `replaced_whole` (written beside and renamed
// into place), which a device never is.
QString export_target_problem(const QString& path, bool replaced_whole) {
    const QFileInfo target(path);
    const std::filesystem::path native = path.toStdU16String();
    std::error_code error;
    const std::filesystem::file_status status = std::filesystem::status(native, error);  // follows links, opens nothing
    switch (status.type()) {
    case std::filesystem::file_type::not_found: break;
    case std::filesystem::file_type::regular: {
        QFile existing(path);
        if (!existing.open(QIODevice::Append)) return existing.errorString();
        break;
    }
    case std::filesystem::file_type::character:
        // The engine writes into a device as it is; a file written whole and
        // renamed into place (the VMD writer's) never replaces one.
        if (!replaced_whole) return {};
        [[fallthrough]];
    default: {
        if (error) return QString::fromStdString(error.message());
        // "a FIFO, not a regular file": the toast names the path before it.
        QString why = QString::fromStdString(check_regular_file(native).error().message);
        const QString named = QString::fromStdString(utf8::printable(native.string())) + QStringLiteral(" is ");
        return why.startsWith(named) ? why.mid(named.size()) : why;
    }
    }
    ExportCheckFile probe(target.absolutePath());
    if (!probe.is_open()) return probe.error_string();
    remove_stale_checks(target.absolutePath(), probe);
    const QByteArray block(kCheckBlock, '\0');
    const bool written = probe.file().write(block) == block.size() && probe.file().flush();
    return written ? QString() : probe.file().errorString();  // removed with the probe
}

}  // namespace

ExportCheckFile::ExportCheckFile(const QString& folder, Form form) {
#if defined(__linux__) && defined(O_TMPFILE)
    if (form == Form::unnamed_where_offered) {
        const int fd = ::open(QFile::encodeName(folder).constData(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
        if (fd >= 0) {
            if (!file_.open(fd, QIODevice::WriteOnly, QFileDevice::AutoCloseHandle)) {
                ::close(fd);
                error_ = file_.errorString();
                return;
            }
            owner_ = owner_of(file_);
            return;
        }
        // Not offered by this file system (or kernel): a named file instead.
        if (errno != EOPNOTSUPP && errno != EISDIR) {
            error_ = QString::fromLocal8Bit(std::strerror(errno));
            return;
        }
    }
#else
    Q_UNUSED(form);
#endif
    open_named(folder);
}

void ExportCheckFile::open_named(const QString& folder) {
    static constexpr char letters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    for (int attempt = 0; attempt < 100; ++attempt) {
        QString name = kCheckPrefix;
        for (int i = 0; i < 6; ++i) name += QLatin1Char(letters[QRandomGenerator::global()->bounded(int(sizeof letters) - 1)]);
        const QString path = folder + QLatin1Char('/') + name;
        file_.setFileName(path);
        // NewOnly: a fresh file, never an existing name nor a link's target.
        if (file_.open(QIODevice::WriteOnly | QIODevice::NewOnly, QFileDevice::ReadOwner | QFileDevice::WriteOwner)) {
            name_ = name;
            path_ = path;
#ifdef _WIN32
            owner_ = QFileInfo(path).ownerId();
#else
            owner_ = owner_of(file_);
#endif
            return;
        }
        // Another try only when the name was taken.
        if (!QFileInfo(path).exists() && !QFileInfo(path).isSymLink()) break;
    }
    error_ = file_.errorString();
}

ExportCheckFile::~ExportCheckFile() {
    file_.close();
    if (!path_.isEmpty()) QFile::remove(path_);
}

std::span<const ExportFormat> file_codes() { return kFileCodes; }

std::optional<ExportFormat> export_format(const QString& name) {
    for (const ExportFormat& f : kFileCodes)
        if (name == QLatin1String(f.name)) return f;
    return std::nullopt;
}

std::optional<VmdPoses> vmd_poses_of(std::span<const std::uint8_t> buffer) {
    const auto length = static_cast<std::int64_t>(buffer.size());
    // floor((L - 4) / 300), towards minus infinity.
    const std::int64_t shifted = length - 4;
    const std::int64_t frames = shifted >= 0 ? shifted / 300 : -((-shifted + 299) / 300);
    if (300 * frames + 4 != length) return std::nullopt;
    const auto f = static_cast<std::size_t>(frames);
    std::vector<float> v(buffer.size() / 4);
    std::memcpy(v.data(), buffer.data(), v.size() * 4);
    const float h = v[f * 75];
    const std::array<float, 3> hip_pos_relative = {0.0f, h, -0.019f * h};
    VmdPoses out;
    out.pose_data_local.resize(f);
    out.position.resize(f);
    for (std::size_t k = 0; k < f; ++k) {
        std::array<Q, 22> q;
        for (std::size_t j = 0; j < 22; ++j) {
            const float* r = &v[(k * 24 + j) * 3];
            const double theta = std::sqrt(double(r[0]) * r[0] + double(r[1]) * r[1] + double(r[2]) * r[2]);
            if (theta == 0.0) {
                q[j] = {1.0, 0.0, 0.0, 0.0};
                continue;
            }
            const double s = std::sin(theta / 2) / theta;
            q[j] = {std::cos(theta / 2), r[0] * s, r[1] * s, r[2] * s};
        }
        q[9] = mul(q[6], q[9]);
        // The hip's offset from the root, turned by the pelvis.
        const Q o{0.0, hip_pos_relative[0], hip_pos_relative[1], hip_pos_relative[2]};
        const Q root_conj{q[0][0], -q[0][1], -q[0][2], -q[0][3]};
        const double n2 = q[0][0] * q[0][0] + q[0][1] * q[0][1] + q[0][2] * q[0][2] + q[0][3] * q[0][3];
        Q turned = mul(mul(q[0], o), root_conj);
        for (double& c : turned) c /= n2;
        const float* p = &v[f * 72 + k * 3];
        out.position[k] = {p[0] - turned[1], p[1] - turned[2], p[2] - turned[3]};
        for (std::size_t j = 0; j < 22; ++j) out.pose_data_local[k][j] = {q[j][1], q[j][2], q[j][3], q[j][0]};
    }
    return out;
}

QString export_start_folder(const QString& export_path, const QString& home) {
    if (!export_path.isEmpty() && QFileInfo(export_path).isDir()) return export_path;
    return documents_folder_of(home);
}

PoseRecording::PoseRecording(Links links) : l_(std::move(links)) {}

void PoseRecording::wire() {
    record_status_ = 0;
    l_.view.set_enabled(kExportButton, false);
    set_fbx_button_text();
    debug_recording_ = false;
}

bool PoseRecording::calibration_test() const {
    return l_.dst.connected.load() && l_.state.calibrated() && l_.driver.calibration_tables().reference_ucs.has_value();
}

void PoseRecording::refuse() {
    l_.reporter.show_toast_and_log(QStringLiteral("record"), tr_log(text::no_calibration), MsgLevel::Warn);
}

void PoseRecording::set_fbx_button_text() {
    const int s = record_status_.load();
    l_.view.set_text(kRecordButton, tr_main(s == 0 ? text::start_recording : s == 1 ? text::stop_recording : text::rerecord));
}

void PoseRecording::set_record_text() {
    l_.view.set_text(QLatin1String(form::data_recording_button),
                     tr_main(debug_recording_.load() ? text::end_data_recording : text::start_data_recording));
}

void PoseRecording::on_fbx_record_click(bool offline_loaded) {
    // The recording being exported stays what it is until the export has ended.
    if (exporting_.load()) return;
    if (!calibration_test() && !offline_loaded) {
        refuse();
        return;
    }
    if (record_status_ == 0 || record_status_ == 2) {
        l_.view.set_enabled(kExportButton, false);
        record_status_ = 1;
        l_.worker.set_switch(ControlSwitch::RECORD_FBX, true);
    } else {
        l_.view.set_enabled(kExportButton, true);
        l_.worker.set_switch(ControlSwitch::RECORD_FBX, false);
        record_status_ = 2;
    }
    set_fbx_button_text();
}

void PoseRecording::record_ui_reset() {
    record_status_ = 0;
    set_fbx_button_text();
    l_.worker.set_switch(ControlSwitch::RECORD_FBX, false);
    l_.view.set_enabled(kExportButton, false);
}

void PoseRecording::on_change_record_st() {
    if (!calibration_test()) {
        refuse();
        return;
    }
    debug_recording_ = !debug_recording_.load();
    l_.worker.set_switch(ControlSwitch::SWITCH_START_RECORD_DATA, debug_recording_.load());
    set_record_text();
}

void PoseRecording::on_fbx_export(const std::optional<QString>& chosen_path) {
    if (!chosen_path || chosen_path->isEmpty()) return;
    const QString folder = QFileInfo(*chosen_path).absolutePath();
    if (!QFileInfo(folder).isDir()) {
        l_.reporter.show_toast_and_log(QStringLiteral("export"), tr_log(text::path_missing), MsgLevel::Error);
        return;
    }
    const auto stored = l_.settings.set(l_.settings.export_path, folder.toStdString());
    if (!stored) logger().error(QString::fromStdString(stored.error().describe()));
    for (const QString& name : {kRecordButton, kExportButton, kFormatBox}) l_.view.set_enabled(name, false);
    exporting_ = true;
    // A name typed without an extension takes the format's, unless what
    // already has that name is no file: that one is meant as typed (the
    // device /dev/null takes the export, a FIFO is refused with its reason).
    QString path = *chosen_path;
    const auto format = export_format(QString::fromStdString(l_.settings.get(l_.settings.export_format).text()));
    if (format && QFileInfo(path).suffix().isEmpty() && !names_no_regular_file(path))
        path += QLatin1Char('.') + QLatin1String(format->extension);
    if (l_.submit) l_.submit([this, path] { async_export(path); });
    else async_export(path);
}

void PoseRecording::async_export(const QString& path) {
    const auto format = export_format(QString::fromStdString(l_.settings.get(l_.settings.export_format).text()));
    l_.reporter.show_toast_and_log(QStringLiteral("export"), tr_log(text::start_export), MsgLevel::Info);
    bool success = false;
    QString failure;
    // Refused before the engine is asked, with the system's reason.
    const QString refused = format ? export_target_problem(path, format->code == kVmdCode) : QString();
    try {
        if (!format) {
            failure = QStringLiteral("unknown export format");
        } else if (refused.isEmpty() && format->code != kVmdCode) {
            const Bytes name = utf16le_bytes(path);
            success = l_.worker.export_animation(name, format->code);
        } else if (refused.isEmpty()) {
            const auto buffer = l_.worker.export_vmd();
            if (!buffer) {
                failure = QString::fromStdString(buffer.error().describe());
            } else if (const auto poses = vmd_poses_of(**buffer)) {
                const auto written = vmd_export::export_vmd(path.toStdString(), poses->pose_data_local, poses->position);
                if (written) success = true;
                else failure = QString::fromStdString(written.error().describe());
            }
        }
    } catch (const std::exception& e) {
        failure = QString::fromUtf8(e.what());
    }
    if (!failure.isNull()) {
        l_.reporter.show_toast_and_log(QStringLiteral("export"), tr_log(text::unknown_error) + QLatin1Char('\n') + failure,
                                       MsgLevel::Error);
    } else if (!refused.isEmpty()) {
        l_.reporter.show_toast_and_log(QStringLiteral("export"),
                                       tr_log(text::export_failed) + QStringLiteral("\n") + printable_name(path) + QStringLiteral(": ") + refused,
                                       MsgLevel::Warn);
    } else if (success) {
        l_.reporter.show_toast_and_log(QStringLiteral("export"), tr_log(text::export_ok) + QStringLiteral(":\n") + printable_name(path),
                                       MsgLevel::Suc);
    } else {
        l_.reporter.show_toast_and_log(QStringLiteral("export"), tr_log(text::export_failed), MsgLevel::Warn);
    }
    exporting_ = false;
    for (const QString& name : {kRecordButton, kExportButton, kFormatBox})
        if (l_.enable_from_pool) l_.enable_from_pool(name, true);
}

}  // namespace tarvix
