// An environment variable set for a scope and given back its earlier value
// on leaving (unset again when it had none), also when an assertion leaves
// early: a test that points XDG_RUNTIME_DIR at a folder of its own hands the
// process its own runtime folder back (support/test_folders.h).
#pragma once

#include <QByteArray>
#include <QtGlobal>

#include <optional>

namespace tarvix::testing {

class ScopedVariable {
public:
    ScopedVariable(const char* name, const QByteArray& value) : name_(name) {
        if (qEnvironmentVariableIsSet(name)) earlier_ = qgetenv(name);
        qputenv(name, value);
    }
    ~ScopedVariable() {
        if (earlier_) qputenv(name_, *earlier_);
        else qunsetenv(name_);
    }
    ScopedVariable(const ScopedVariable&) = delete;
    ScopedVariable& operator=(const ScopedVariable&) = delete;

private:
    const char* name_;
    std::optional<QByteArray> earlier_;
};

}  // namespace tarvix::testing
