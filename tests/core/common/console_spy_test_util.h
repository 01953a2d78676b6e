// Records the log console lines of logger() while it lives (from any thread).
#pragma once

#include <QObject>
#include <QStringList>

#include <mutex>

#include "core/common/my_logger.h"

namespace tarvix {

class ConsoleSpy {
public:
    ConsoleSpy() {
        QObject::connect(&logger(), &MyLogger::console_line, &context_, [this](const QString& line) {
            std::lock_guard l(lock_);
            lines_ << line;
        }, Qt::DirectConnection);
    }
    QStringList lines() const {
        std::lock_guard l(lock_);
        return lines_;
    }

private:
    mutable std::mutex lock_;
    QStringList lines_;
    QObject context_;
};

}  // namespace tarvix
