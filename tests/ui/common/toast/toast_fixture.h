// A test of toasts: a stepped clock, a parent widget for the toasts and,
// afterwards, the class-wide toast settings as the program starts with them.
#pragma once

#include <gtest/gtest.h>

#include <QWidget>

#include <memory>

#include "ui/common/toast/toast.h"
#include "ui/common/toast/toast_test_util.h"

namespace tarvix {

class ToastFixture : public ::testing::Test {
protected:
    ToastFixture() { parent->setGeometry(100, 100, 400, 300); }
    ~ToastFixture() override {
        parent.reset();
        clock.advance(0);
        Toast::setPosition(ToastPosition::BOTTOM_RIGHT);
        Toast::setMaximumOnScreen(7);
        Toast::setSpacing(10);
        Toast::setOffset(20, 45);
    }

    SteppedToastClock clock;  // outlives every toast of the test
    std::unique_ptr<QWidget> parent = std::make_unique<QWidget>();
};

}  // namespace tarvix
