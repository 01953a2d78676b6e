// Settings import, export and restore of the defaults, after the file dialog:
// the folder a dialog starts in, the remembered folder, the store's calls and
// the reports (title "export", context "log"); and what the user is told of
// the settings file's own saves that fail.
//
// The store marks every group changed after an import or a restore, so the
// imported values are saved and reach the body model and the engine like any
// other change.
//
// GUI thread (the import and the restore change settings that widgets follow).
#pragma once

#include <QString>

#include <optional>

#include "formats/result.h"

namespace tarvix {

class Config;
class ControllerReport;

// The Documents folder below `home` when it exists, else `home` itself (a
// save dialog given a missing folder would offer its name as the file name).
// Never created.
QString documents_folder_of(const QString& home);
// documents_folder_of the user's home folder.
QString documents_folder();

struct DialogFolder {
    QString folder;
    // "无法创建文件夹：" and the folder that could not be made (context "log").
    std::optional<QString> warning;
};

// The remembered folder when it names an existing folder; otherwise
// `own_folder`, made with its parents when missing; when that cannot be made,
// the Documents folder with a warning.
DialogFolder dialog_start_folder(const QString& remembered, const QString& own_folder);
// The export's start: the remembered folder when it exists, else Documents
// (never created).
QString export_start_folder(const QString& remembered);

// The folder part of a chosen path, when it is an existing folder.
std::optional<QString> existing_folder_of(const QString& path);

// load_setting after its dialog. An empty path (cancelled) does nothing. A
// path whose folder is missing: Error "所选路径不存在". Otherwise the folder is
// remembered in import_setting_path, then the file is imported: Suc
// "加载设置成功：" newline path, or Error "导入设置错误：" newline the store's text.
void load_setting_chosen(const QString& path, Config& settings, ControllerReport& report);
// save_setting after its dialog: as the import, then the export file is
// written: Suc "导出设置成功：" newline path, or Error "导出设置失败：" newline
// the reason.
void save_setting_chosen(const QString& path, Config& settings, ControllerReport& report);
// restore_default_setting: the factory defaults applied, Suc "已恢复默认设置".
void restore_default_setting(Config& settings, ControllerReport& report);

// From now on each run of failed saves of the settings file (see
// TarvConfig::on_save_failure) is an Error toast alone (the store logs it),
// title "setting": "保存设置失败，将自动重试：" newline the system's reason.
// `report` must stay until settings.on_save_failure(nullptr) ends this.
void report_save_failures(Config& settings, ControllerReport& report);
// What the box says when the last save at the close failed:
// "最近的设置更改未能保存，已经丢失：" newline the reason, as a failed save's
// toast gives it (TarvConfig::save_failure_reason: the settings file and the
// system's reason).
QString lost_at_close_text(const Config& settings, const Error& error);

}  // namespace tarvix
