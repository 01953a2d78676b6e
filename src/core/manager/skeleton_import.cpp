/*
 * Reads a skeleton from an avatar or skeleton file, checks it and makes it the active one.
 * handle_skeleton picks a reader by the path's ending, and the resulting record goes to apply,
 * which handle_import_from_dict enters directly with a record it was given. apply validates and
 * builds the summary first, then stores summary, data and the use switch in that order under
 * apply_lock_. The atomic count of file imports decides whether a dictionary import may enable the
 * widgets again.
 */
#include "core/manager/skeleton_import.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

#include <fmt/format.h>

#include <cmath>
#include <exception>
#include <filesystem>
#include <span>
#include <string>

#include "core/common/config.h"
#include "core/common/my_logger.h"
#include "core/manager/controller_report.h"
#include "core/manager/form_names.h"
#include "formats/importer/gltf2_addon_vrm_importer.h"
#include "formats/importer/vrm_parser.h"
#include "formats/importer/parse_pmx.h"
#include "formats/skeleton_json.h"
#include "formats/utf8.h"

namespace tarvix {

namespace {

QString tr_log_text(const char* source) { return QCoreApplication::translate("log", source); }

// The readers take a plain byte string, so the name is converted to the encoding the system uses
// for file names.
std::string local_path(const QString& path) { return QFile::encodeName(path).toStdString(); }

// The finite test is needed besides the limit: a comparison with NaN is false, so NaN would pass
// the second test alone. A coordinate exactly at the limit is accepted.
bool usable(const Point3& p) {
    for (const double c : p)
        if (!std::isfinite(c) || std::abs(c) > skeleton_coordinate_limit_m) return false;
    return true;
}

double distance(const Point3& a, const Point3& b) {
    return std::sqrt((a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]) + (a[2] - b[2]) * (a[2] - b[2]));
}

Point3 centimetres(const Point3& p) { return {p[0] * 100.0, p[1] * 100.0, p[2] * 100.0}; }

QString length_text(double cm) { return QString::fromStdString(fmt::format("{:5.1f}", cm)); }

// The reader's own text stays below a line that says, in the user's terms,
// why the avatar was not taken.
Error with_reason(const Error& error, const char* reason) {
    // Working on a copy keeps the error's other fields, so callers can still tell its kind.
    Error out = error;
    out.message = tr_log_text(reason).toStdString() + "\n" + error.message;
    return out;
}

bool has_vrm1_extension(const importer::ParseResult& parsed) {
    const importer::Json* e = parsed.vrm1_extension;
    // An extension that is absent, not an object or an empty object does not count as VRM 1.0.
    return e != nullptr && e->is_object() && !e->members().empty();
}

Result<SkeletonRecord> read_vrm_file(const QString& path) {
    importer::VrmParser parser(std::filesystem::path(local_path(path)), true, true, false);
    auto parsed = parser.parse();
    if (!parsed) {
        const Error& e = parsed.error();
        // Looked at only after the parser has failed, to replace its technical reason. The empty
        // file comes first because it deserves the more exact message.
        if (QFileInfo(path).isFile() && QFileInfo(path).size() == 0)
            return with_reason(e, QT_TRANSLATE_NOOP("log", "文件是空的，不是 glTF/VRM 文件"));
        // Depends on the wording of the parser's message. If that text changes, the user gets the
        // bare parser error without this explanation.
        if (e.message.starts_with("glTF header signature not found"))
            return with_reason(e, QT_TRANSLATE_NOOP("log", "这不是 glTF/VRM 文件"));
        return e;
    }
    // Must be read before the parse result is moved into the importer, since the check follows a
    // pointer held in it.
    const bool vrm1 = has_vrm1_extension(*parsed);
    // The importer takes the parse result over; parsed must not be used after this line.
    importer::Gltf2AddonVrmImporter importer(std::move(*parsed));
    auto record = importer.import_skeleton();
    // A VRM 1.0 document has no VRM 0.x humanoid, so its import fails on its
    // first bone; the user is told the version is the cause.
    if (!record && vrm1) return with_reason(record.error(), QT_TRANSLATE_NOOP("log", "不导入 VRM 1.0 模型，请使用 VRM 0.x 模型"));
    return record;
}

}  // namespace

SkeletonFileKind skeleton_file_kind(const QString& path) {
    // The endings are compared with case, so "a.vrm" is recognised and "a.VRM" gives none. Only
    // the pmx ending includes the dot.
    if (path.endsWith(QLatin1String("vrm"))) return SkeletonFileKind::vrm;
    if (path.endsWith(QLatin1String(".pmx"))) return SkeletonFileKind::pmx;
    if (path.endsWith(QLatin1String("tarv_skeleton"))) return SkeletonFileKind::skeleton;
    return SkeletonFileKind::none;
}

Result<std::optional<SkeletonRecord>> read_skeleton_json_file(const QString& path) {
    // A FIFO would hold the open for ever.
    if (QFileInfo::exists(path) && !QFileInfo(path).isFile())
        return fail(ErrorKind::io, "{}: not a regular file", utf8::printable(path.toStdString()));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return fail(ErrorKind::io, "{}: {}", utf8::printable(path.toStdString()), file.errorString().toStdString());
    // Refuses a large file before any of it is read. The size can still change afterwards, so the
    // read below has its own bound.
    if (file.size() > skeleton_file_max_bytes)
        return fail(ErrorKind::limit_exceeded, "skeleton file of {} bytes, more than {}", file.size(),
                    skeleton_file_max_bytes);
    // Asks for one byte more than allowed: getting that byte proves the file is too long, while a
    // file of exactly the limit comes back whole and is accepted.
    QByteArray bytes = file.read(skeleton_file_max_bytes + 1);
    if (bytes.size() > skeleton_file_max_bytes)
        return fail(ErrorKind::limit_exceeded, "skeleton file of more than {} bytes", skeleton_file_max_bytes);
    // A byte order mark is valid UTF-8 and would pass the check below, so it is removed here to
    // keep it from the JSON reader.
    if (bytes.startsWith("\xEF\xBB\xBF")) bytes.remove(0, 3);
    // The span only views the array's bytes, so it is made after the mark is removed; changing the
    // array later would invalidate it.
    const auto raw = std::span(reinterpret_cast<const std::uint8_t*>(bytes.constData()), static_cast<std::size_t>(bytes.size()));
    if (!utf8::is_valid(raw)) return fail(ErrorKind::malformed, "skeleton file is not UTF-8 text");
    return skeleton_record_from_json_text(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
}

// Success without a value means there is nothing to import, which differs from an error. It arises
// for an unknown ending, and the JSON reader can return it as well.
Result<std::optional<SkeletonRecord>> read_skeleton_file(const QString& path, SkeletonFileKind kind) {
    switch (kind) {
    case SkeletonFileKind::vrm: {
        TARVIX_TRY(SkeletonRecord record, read_vrm_file(path));
        return std::optional<SkeletonRecord>(std::move(record));
    }
    case SkeletonFileKind::pmx: {
        TARVIX_TRY(SkeletonRecord record, importer::parse_pmx_v1(local_path(path)));
        return std::optional<SkeletonRecord>(std::move(record));
    }
    case SkeletonFileKind::skeleton: return read_skeleton_json_file(path);
    case SkeletonFileKind::none: break;
    }
    return std::optional<SkeletonRecord>();
}

Result<SkeletonData> checked_skeleton_data(const SkeletonRecord& data) {
    SkeletonData skeleton;
    // A record that cannot be converted fails here; the checks below then work on the converted
    // points, not on the record's fields.
    if (auto filled = skeleton.set_skeleton_position(data); !filled) return filled.error();
    // The stored points are what the body model builds from: each must be usable.
    static constexpr const char* joint_keys[SkeletonData::joint_count] = {
        "root", "left_legs", "right_legs", "spine", "left_legs", "right_legs", "chest", "left_legs",
        "right_legs", "chest", "left_toe", "right_toe", "neck", "left_arms", "right_arms", "head",
        "left_arms", "right_arms", "left_arms", "right_arms", "left_arms", "right_arms", "left_hand", "right_hand"};
    // The index selects the name for the message, so the table must keep the order of
    // skeleton_positions. Several joints share a name: a bad point at 1, 4 or 7 is reported as
    // left_legs.
    for (std::size_t i = 0; i < skeleton.skeleton_positions.size(); ++i) {
        if (!usable(skeleton.skeleton_positions[i]))
            return fail(ErrorKind::invalid_argument, "field:{} holds a coordinate that is not a number within {} m",
                        joint_keys[i], skeleton_coordinate_limit_m);
    }
    // The first six points belong to the left foot and the rest to the right, so index 6 is named
    // foot_vertex_right. An empty list passes, as foot data is optional.
    for (std::size_t i = 0; i < skeleton.foot_vertex_positions.size(); ++i) {
        if (!usable(skeleton.foot_vertex_positions[i]))
            return fail(ErrorKind::invalid_argument, "field:{} holds a coordinate that is not a number within {} m",
                        i < 6 ? "foot_vertex_left" : "foot_vertex_right", skeleton_coordinate_limit_m);
    }
    // The height is a field of its own that the point checks do not cover, and the summary prints
    // it.
    if (!std::isfinite(skeleton.calculate_height))
        return fail(ErrorKind::invalid_argument, "the skeleton's height is not a number");
    return skeleton;
}

QString skeleton_summary(const SkeletonData& skeleton) {
    // Holds all joints in centimetres under their original indexes, so the numbers below match the
    // joint order in checked_skeleton_data.
    std::vector<Point3> p;
    p.reserve(skeleton.skeleton_positions.size());
    for (const Point3& q : skeleton.skeleton_positions) p.push_back(centimetres(q));
    auto single = [](const char* label, double cm) {
        return tr_log_text(label) + QLatin1Char(':') + length_text(cm) + QStringLiteral("cm\n");
    };
    auto pair = [](const char* left, double l_cm, const char* right, double r_cm) {
        return tr_log_text(left) + QLatin1Char(':') + length_text(l_cm) + QStringLiteral("cm  ") + tr_log_text(right) +
               QLatin1Char(':') + length_text(r_cm) + QStringLiteral("cm\n");
    };
    // The first figure compares heights only. With the pelvis at 95 cm and the hips at 88 and 90
    // it is |95 - 44 - 45| = 6.0 cm.
    QString text = tr_log_text(QT_TRANSLATE_NOOP("log", "导入骨架信息")) + QStringLiteral(":\n");
    // Only the vertical components: the pelvis' height above the mean of the hip joints.
    text += single(QT_TRANSLATE_NOOP("log", "腰胯到大腿根部"), std::abs(p[0][1] - 0.5 * p[1][1] - 0.5 * p[2][1]));
    // The trunk is measured along the chain 0, 3, 6, 9, 12, 15, each line running from one joint
    // to the next. These are straight distances in space, unlike the height difference above.
    text += single(QT_TRANSLATE_NOOP("log", "第一段脊柱"), distance(p[0], p[3]));
    text += single(QT_TRANSLATE_NOOP("log", "第二段脊柱"), distance(p[3], p[6]));
    text += single(QT_TRANSLATE_NOOP("log", "第三段脊柱"), distance(p[6], p[9]));
    text += single(QT_TRANSLATE_NOOP("log", "上胸长度"), distance(p[9], p[12]));
    text += single(QT_TRANSLATE_NOOP("log", "颈部长度"), distance(p[12], p[15]));
    text += single(QT_TRANSLATE_NOOP("log", "肩宽"), distance(p[16], p[17]));
    // The limbs alternate sides in the index order, so each segment steps by three in the legs and
    // by two in the arms: the left leg is 1, 4, 7 and the left arm 16, 18, 20.
    text += pair(QT_TRANSLATE_NOOP("log", "左上腿"), distance(p[1], p[4]), QT_TRANSLATE_NOOP("log", "右上腿"),
                 distance(p[2], p[5]));
    text += pair(QT_TRANSLATE_NOOP("log", "左下腿"), distance(p[4], p[7]), QT_TRANSLATE_NOOP("log", "右下腿"),
                 distance(p[5], p[8]));
    // Indexes up to 10 are read, so a list that is not empty must hold the points of both feet,
    // six for each.
    if (!skeleton.foot_vertex_positions.empty()) {
        std::vector<Point3> f;
        for (const Point3& q : skeleton.foot_vertex_positions) f.push_back(centimetres(q));
        // The middle heel point to the middle front point of each foot.
        text += pair(QT_TRANSLATE_NOOP("log", "左脚长"), distance(f[1], f[4]), QT_TRANSLATE_NOOP("log", "右脚长"),
                     distance(f[7], f[10]));
    } else {
        text += tr_log_text(QT_TRANSLATE_NOOP("log", "脚部数据未配置，将采用标准模型脚部信息")) + QLatin1Char('\n');
    }
    text += QLatin1Char('\n');
    text += pair(QT_TRANSLATE_NOOP("log", "左上臂"), distance(p[16], p[18]), QT_TRANSLATE_NOOP("log", "右上臂"),
                 distance(p[17], p[19]));
    text += pair(QT_TRANSLATE_NOOP("log", "左下臂"), distance(p[18], p[20]), QT_TRANSLATE_NOOP("log", "右下臂"),
                 distance(p[19], p[21]));
    // The stored height is in metres and has not passed through centimetres(), hence the factor
    // here.
    text += tr_log_text(QT_TRANSLATE_NOOP("log", "估算模型总高度")) + QLatin1Char(':') +
            length_text(skeleton.calculate_height * 100.0) + QStringLiteral("cm");
    return text;
}

QString skeleton_refusal_text(const QString& reason) {
    return tr_log_text(QT_TRANSLATE_NOOP("log", "骨骼数据无效，未导入")) + QLatin1Char('\n') + reason;
}

Result<bool> SkeletonImporter::handle_import_from_dict(const SkeletonRecord& data) {
    // A refused record returns its error from here and leaves the widgets as they are.
    TARVIX_TRY_VOID(apply(data));
    // A file import under way gives the widgets back at its own end.
    if (file_imports_.load() == 0) enable_widgets();
    return true;
}

Result<bool> SkeletonImporter::apply(const SkeletonRecord& data) {
    auto checked = checked_skeleton_data(data);
    // The message is passed as an argument, not as the format, so braces in it are not taken for
    // placeholders.
    if (!checked) return fail(ErrorKind::invalid_argument, "{}", checked.error().message);
    // Everything is computed before the first write, so a failure stores nothing.
    const QString summary = skeleton_summary(*checked);
    {
        // Keeps two imports from mixing their writes, so that the stored summary and the stored
        // data come from the same record.
        std::lock_guard g(apply_lock_);
        Config& s = settings_;
        TARVIX_TRY_VOID(s.set(s.import_skeleton_info, summary.toStdString()));
        // The data is stored before the switch is touched, because whoever follows the switch
        // reads the new record. The move empties checked, which is why the summary was built
        // earlier.
        TARVIX_TRY_VOID(s.set(s.import_skeleton_data, ConfigValue(std::move(*checked))));
        if (s.get(s.switch_use_skeleton_data).to_bool()) {
            // An equal value would notify nobody, yet the body model must be
            // rebuilt from the new record.
            Q_EMIT s.switch_use_skeleton_data.valueChanged(ConfigValue(true));
        } else {
            // Here the value does change from off to on, so set() itself notifies the followers
            // and no extra signal is needed.
            TARVIX_TRY_VOID(s.set(s.switch_use_skeleton_data, true));
        }
    }
    return true;
}

void SkeletonImporter::file_import_over() {
    // A job run without file_import_queued (nothing was disabled) counts nothing down.
    int n = file_imports_.load();
    // When another thread changes the count first, the failed exchange reloads n and the test runs
    // again. Two jobs ending together take 2 to 1 and 1 to 0, and a further call finds 0 and
    // leaves it, so the count never goes below zero.
    while (n > 0 && !file_imports_.compare_exchange_weak(n, n - 1)) {
    }
}

void SkeletonImporter::enable_widgets() {
    report_.update_enable(QStringLiteral("DropSingleFileWidget"), true);
    report_.update_enable(QLatin1String(form::imported_skeleton_switch), true);
}

void SkeletonImporter::handle_skeleton(const QString& path) {
    const QString title = QStringLiteral("import");
    // The steps sit in a lambda so that their early returns leave only the lambda; the clean-up at
    // the end of the function still runs.
    const auto import = [&] {
        const SkeletonFileKind kind = skeleton_file_kind(path);
        // The start message is limited to the two avatar formats; a skeleton file or an unknown
        // ending gets none.
        if (kind == SkeletonFileKind::vrm || kind == SkeletonFileKind::pmx)
            report_.show_toast_and_log(title, tr_log_text(QT_TRANSLATE_NOOP("log", "开始解析")) + QLatin1Char(' ') + printable_name(path),
                                       MsgLevel::Info);
        auto record = read_skeleton_file(path, kind);
        if (!record) {
            report_.show_toast_and_log(title,
                                       tr_log_text(QT_TRANSLATE_NOOP("log", "导入骨骼出现异常")) + QLatin1Char('\n') +
                                           QString::fromStdString(record.error().message),
                                       MsgLevel::Error);
            return;
        }
        // Nothing to import ends without a message, while the clean-up still follows.
        if (!*record) return;
        // Once this succeeds the skeleton is stored and switched on, so the success message can
        // say it is already applied.
        auto applied = apply(**record);
        if (!applied) {
            report_.show_toast_and_log(title, skeleton_refusal_text(QString::fromStdString(applied.error().message)),
                                       MsgLevel::Error);
            return;
        }
        report_.show_toast_and_log(title, tr_log_text(QT_TRANSLATE_NOOP("log", "导入骨架成功，自动应用骨架数据")),
                                   MsgLevel::Suc, 3000, {},
                                   settings_.get(settings_.switch_show_skeleton_pop).to_bool());
    };
    // Expected failures come back as results and are reported inside. This catches what the
    // readers or the library throw, which would otherwise skip the count-down and leave the
    // widgets disabled.
    try {
        import();
    } catch (const std::exception& e) {
        report_.show_toast_and_log(title,
                                   tr_log_text(QT_TRANSLATE_NOOP("log", "导入骨骼出现异常")) + QLatin1Char('\n') +
                                       QString::fromUtf8(e.what()),
                                   MsgLevel::Error);
    }
    // Whatever the outcome, this import is over and gives the widgets back.
    file_import_over();
    enable_widgets();
}

}  // namespace tarvix
