/*
 * Carries out what the user picked in a settings dialog and reports the outcome. The folder
 * functions decide where a dialog opens. The two chosen functions first pass the path through
 * remember_folder, which checks and stores its folder, then call the store and hand its result to
 * report_outcome. Restoring the defaults uses the same load call without a path, and the
 * save-failure functions word the store's own errors.
 */
#include "core/manager/settings_files.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include "core/common/config.h"
#include "core/common/default_config.h"
#include "core/common/my_logger.h"
#include "core/manager/controller_report.h"

namespace tarvix {

namespace {

const QString title = QStringLiteral("export");
// Longer than the usual toast: changes are not in the file until a save succeeds.
constexpr int save_failure_toast_ms = 10000;

// Looks the text up at the time of the call, so the source strings are merely marked with
// QT_TRANSLATE_NOOP where they stand.
QString tr_log_text(const char* source) { return QCoreApplication::translate("log", source); }

// A path that names a file counts as no folder, just like an empty or missing one.
bool is_folder(const QString& path) { return !path.isEmpty() && QFileInfo(path).isDir(); }

}  // namespace

QString documents_folder_of(const QString& home) {
    const QString documents = QDir(home).filePath(QStringLiteral("Documents"));
    return is_folder(documents) ? documents : home;
}

QString documents_folder() { return documents_folder_of(QDir::homePath()); }

DialogFolder dialog_start_folder(const QString& remembered, const QString& own_folder) {
    if (is_folder(remembered)) return {remembered, std::nullopt};
    // mkpath also succeeds when the folder is already there, so the same step serves the first use
    // and later ones. The warning is set only when this step fails too.
    if (QDir().mkpath(own_folder) && is_folder(own_folder)) return {own_folder, std::nullopt};
    return {documents_folder(), tr_log_text(QT_TRANSLATE_NOOP("log", "无法创建文件夹：")) + own_folder};
}

QString export_start_folder(const QString& remembered) {
    return is_folder(remembered) ? remembered : documents_folder();
}

std::optional<QString> existing_folder_of(const QString& path) {
    // The folder is cut from the text of the path, so the file itself need not exist yet, as with
    // an export: "/a/b" gives "/a". A bare file name gives ".", the current folder.
    const QString folder = QFileInfo(path).path();
    if (!is_folder(folder)) return std::nullopt;
    return folder;
}

namespace {

// The checks both dialogs share; the remembered folder on success.
bool remember_folder(const QString& path, Config& settings, ControllerReport& report) {
    const auto folder = existing_folder_of(path);
    if (!folder) {
        report.show_toast_and_log(title, tr_log_text(QT_TRANSLATE_NOOP("log", "所选路径不存在")), MsgLevel::Error);
        return false;
    }
    // Failing to store the folder is reported but does not stop the import or export, since the
    // chosen path itself is usable. Only a missing folder returns false.
    if (auto r = settings.set(settings.import_setting_path, folder->toStdString()); !r)
        report.show_toast_and_log(title, QString::fromStdString(r.error().describe()), MsgLevel::Error);
    return true;
}

// The outcome of a file operation: the translated prefix, a line feed and
// the path (success) or the reason (failure).
void report_outcome(const Result<void>& r, const QString& path, const char* ok_prefix, const char* error_prefix,
                    ControllerReport& report) {
    // Only the error's message is shown here, below the translated prefix, not the fuller
    // describe() text used for settings errors.
    if (!r) {
        report.show_toast_and_log(title, tr_log_text(error_prefix) + QLatin1Char('\n') + QString::fromStdString(r.error().message),
                                  MsgLevel::Error);
        return;
    }
    report.show_toast_and_log(title, tr_log_text(ok_prefix) + QLatin1Char('\n') + printable_name(path), MsgLevel::Suc);
}

}  // namespace

void load_setting_chosen(const QString& path, Config& settings, ControllerReport& report) {
    if (path.isEmpty()) return;  // cancelled: nothing was chosen, nothing to say
    if (!remember_folder(path, settings, report)) return;
    // The null second argument marks an import from a file; restore_default_setting passes a
    // configuration there and no path instead.
    report_outcome(load_tarv_setting(path, nullptr, settings), path, QT_TRANSLATE_NOOP("log", "加载设置成功："),
                   QT_TRANSLATE_NOOP("log", "导入设置错误："), report);
}

void save_setting_chosen(const QString& path, Config& settings, ControllerReport& report) {
    if (path.isEmpty()) return;
    if (!remember_folder(path, settings, report)) return;
    // The folder was checked just before, so what can still fail here is the writing itself, and
    // its reason reaches the user through report_outcome.
    report_outcome(export_tarv_setting(path, settings), path, QT_TRANSLATE_NOOP("log", "导出设置成功："),
                   QT_TRANSLATE_NOOP("log", "导出设置失败："), report);
}

void report_save_failures(Config& settings, ControllerReport& report) {
    // The callback outlives this call and keeps a reference to the report, not a copy. The toast
    // stays for 10 s.
    settings.on_save_failure([&report](const QString& reason) {
        report.show_toast(MsgLevel::Error, QStringLiteral("setting"),
                          tr_log_text(QT_TRANSLATE_NOOP("log", "保存设置失败，将自动重试：")) + QLatin1Char('\n') + reason, {},
                          save_failure_toast_ms);
    });
}

QString lost_at_close_text(const Config& settings, const Error& error) {
    return tr_log_text(QT_TRANSLATE_NOOP("log", "最近的设置更改未能保存，已经丢失：")) + QLatin1Char('\n') +
           settings.save_failure_reason(error);
}

void restore_default_setting(Config& settings, ControllerReport& report) {
    // The store takes its values from the built-in configuration through the pointer. On failure
    // the function returns before the success message.
    if (auto r = load_tarv_setting(std::nullopt, &default_tarv_config(), settings); !r) {
        report.show_toast_and_log(title, QString::fromStdString(r.error().describe()), MsgLevel::Error);
        return;
    }
    report.show_toast_and_log(title, tr_log_text(QT_TRANSLATE_NOOP("log", "已恢复默认设置")), MsgLevel::Suc);
}

}  // namespace tarvix
