/*
 * Picks one capture engine library for the process, loads it and turns its exported functions into
 * a table of pointers. process_engine drives the rest: it makes sure the engine's environment
 * variable is set, asks choose_engine_library for a path, hands that to load_engine_library and
 * logs the outcome. The result sits in one function-local static shared by later callers, whether
 * it holds a table or an error.
 */
#include "core/zelvo_worker/engine_loader.h"
#include "formats/utf8.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QLibrary>
#include <QStringList>

#include "core/common/my_logger.h"
#include "core/common/own_environment.h"

namespace tarvix {

QString engine_library_file_name(const QString& base_name) {
#if defined(Q_OS_WIN)
    return base_name + QStringLiteral(".dll");
#elif defined(Q_OS_MACOS)
    return QStringLiteral("lib") + base_name + QStringLiteral(".dylib");
#else
    return QStringLiteral("lib") + base_name + QStringLiteral(".so");
#endif
}

Result<std::shared_ptr<const EngineApi>> load_engine_library(const QString& name_or_path) {
    // Never unloaded: QLibrary's destructor leaves the library mapped.
    QLibrary library(name_or_path);
    if (!library.load())
        return fail(ErrorKind::not_found, "capture engine library {} could not be loaded: {}",
                    utf8::printable(name_or_path.toStdString()), utf8::printable(library.errorString().toStdString()));
    auto api = std::make_shared<EngineApi>();
    // Read after load(), when QLibrary reports the file it really opened, platform prefix and
    // suffix included; simulated_engine_in_use compares that name.
    api->library_path = library.fileName();
    QStringList missing;
// Expanded once per engine function. A name that does not resolve is collected instead of returned
// at once, so the error can list them together.
#define ZELVO_RESOLVE(result, name, params)                                         \
    api->name = reinterpret_cast<decltype(api->name)>(library.resolve(#name));      \
    if (!api->name) missing << QStringLiteral(#name);
    ZELVO_ENGINE_FUNCTIONS(ZELVO_RESOLVE)
#undef ZELVO_RESOLVE
    if (!missing.isEmpty())
        return fail(ErrorKind::not_found, "capture engine library {} lacks {} of its functions: {}",
                    library.fileName().toStdString(), missing.size(), missing.join(QStringLiteral(", ")).toStdString());
    return std::shared_ptr<const EngineApi>(std::move(api));
}

QString choose_engine_library() {
    const QByteArray chosen = qgetenv("TARVIX_ENGINE");
    // An empty variable counts as unset, since qgetenv gives an empty array for both.
    if (!chosen.isEmpty()) return QString::fromLocal8Bit(chosen);
    const QString folder = QCoreApplication::applicationDirPath();
    const QString real = folder + QLatin1Char('/') + engine_library_file_name(QStringLiteral("zelvo_py"));
    if (QFileInfo::exists(real)) return real;
    // Not checked for existence here: if this file is absent too, load_engine_library reports it.
    return folder + QLatin1Char('/') + engine_library_file_name(QStringLiteral("zelvo_sim"));
}

namespace {
constexpr char engine_console_variable[] = "FOR_DISABLE_CONSOLE_CTRL_HANDLER";
}

void set_engine_environment() { set_own_variable(engine_console_variable, "1"); }

const Result<std::shared_ptr<const EngineApi>>& process_engine() {
    // The initializer runs once, even with several first callers, and a failure is kept as well: a
    // later call does not try to load again.
    static const Result<std::shared_ptr<const EngineApi>> engine = [] {
        // Written only where start-up has not set it: in the program the
        // environment is never written once its threads run.
        if (qgetenv(engine_console_variable) != "1") set_engine_environment();
        // Must follow the environment step above, because the engine reads that variable as it
        // loads.
        const QString path = choose_engine_library();
        auto loaded = load_engine_library(path);
        if (loaded)
            logger().info(QStringLiteral("capture engine in use: %1").arg(printable_name((*loaded)->library_path)));
        else
            logger().error(QString::fromStdString(loaded.error().describe()));
        return loaded;
    }();
    return engine;
}

bool simulated_engine_in_use() {
    const auto& engine = process_engine();
    // Compares the file name alone, so a simulated engine chosen through TARVIX_ENGINE from
    // another folder counts too.
    return engine && QFileInfo((*engine)->library_path).fileName() == engine_library_file_name(QStringLiteral("zelvo_sim"));
}

}  // namespace tarvix
