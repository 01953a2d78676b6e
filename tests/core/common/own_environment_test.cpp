// The program's own variables: the program sees what it set, and the
// environment it hands on has the user's value back (unset, empty or set),
// however often the program set it, and every other variable as it is.
#include "core/common/own_environment.h"

#include <gtest/gtest.h>

#include <optional>

namespace tarvix {
namespace {

TEST(OwnEnvironment, AProgramStartedForTheUserGetsTheUsersValuesBack) {
    struct Case {
        const char* name;
        std::optional<QByteArray> users;
        QByteArray set_first;
        QByteArray set_later;  // empty: set once
    };
    const Case cases[] = {
        {"TARVIX_OWN_TEST_UNSET", std::nullopt, "none", ""},
        {"TARVIX_OWN_TEST_EMPTY", QByteArray(""), "none", ""},
        {"TARVIX_OWN_TEST_SET", QByteArray("xcb_glx"), "none", ""},
        {"TARVIX_OWN_TEST_TWICE_UNSET", std::nullopt, "1", "2"},
        {"TARVIX_OWN_TEST_TWICE_SET", QByteArray("mine"), "1", "2"},
    };
    for (const Case& c : cases) {
        if (c.users)
            qputenv(c.name, *c.users);
        else
            qunsetenv(c.name);
    }
    qputenv("TARVIX_OWN_TEST_USERS_ONLY", "kept");
    for (const Case& c : cases) {
        set_own_variable(c.name, c.set_first);
        if (!c.set_later.isEmpty()) set_own_variable(c.name, c.set_later);
    }
    const QProcessEnvironment handed_on = user_environment();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(qgetenv(c.name), c.set_later.isEmpty() ? c.set_first : c.set_later) << "the program sees its own value";
        const QString name = QString::fromLatin1(c.name);
        EXPECT_EQ(handed_on.contains(name), c.users.has_value());
        if (c.users) {
            EXPECT_EQ(handed_on.value(name).toLocal8Bit(), *c.users);
        }
    }
    EXPECT_EQ(handed_on.value(QStringLiteral("TARVIX_OWN_TEST_USERS_ONLY")), QStringLiteral("kept"));
}

}  // namespace
}  // namespace tarvix
