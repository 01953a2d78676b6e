/*
 * Keeps a process-wide record of the variables the program overrides, with the user's earlier
 * values, and builds an environment with those values restored. set_own_variable must note the old
 * value before it writes, or that value would be lost; user_environment then replays the record
 * over a copy of the current environment.
 */
#include "core/common/own_environment.h"

#include <QString>
#include <QtGlobal>

#include <mutex>
#include <optional>
#include <vector>

namespace tarvix {

namespace {

struct OwnVariable {
    QByteArray name;
    std::optional<QByteArray> users;  // nothing: the user had not set it
};

struct Record {
    std::mutex mutex;
    std::vector<OwnVariable> variables;
};

Record& record() {
    static Record r;
    return r;
}

}  // namespace

void set_own_variable(const char* name, const QByteArray& value) {
    Record& r = record();
    const std::lock_guard lock(r.mutex);
    bool noted = false;
    // A second set finds the program's own value in place, so noting it again would pass that off
    // as the user's.
    for (const OwnVariable& v : r.variables) noted = noted || v.name == name;
    if (!noted) {
        OwnVariable v{name, std::nullopt};
        // An empty value is a value: the user's empty one is what they get back.
        if (qEnvironmentVariableIsSet(name)) v.users = qgetenv(name);
        r.variables.push_back(std::move(v));
    }
    qputenv(name, value);
}

QProcessEnvironment user_environment() {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    Record& r = record();
    const std::lock_guard lock(r.mutex);
    for (const OwnVariable& v : r.variables) {
        const QString name = QString::fromLocal8Bit(v.name);
        if (v.users)
            environment.insert(name, QString::fromLocal8Bit(*v.users));
        else
            environment.remove(name);
    }
    return environment;
}

}  // namespace tarvix
