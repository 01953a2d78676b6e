// The build's own tools (tools/) answer --help with their usage and refuse
// options they do not know, before they act on any argument.
#include <gtest/gtest.h>

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>

#include "support/wait_limit.h"

namespace {

struct ToolRun {
    int exit_code = -1;
    QString out, err;
};

ToolRun run_tool(const QString& tool, const QStringList& args, const QString& folder) {
    QProcess p;
    p.setWorkingDirectory(folder);
    p.start(QStringLiteral(TARVIX_BINARY_DIR "/bin/") + tool, args);
    // Generous: a tool that went on to do its work instead would still end.
    if (!p.waitForFinished(tarvix::testing::wait_limit_ms(60000))) p.kill();
    p.waitForFinished(tarvix::testing::wait_limit_ms(30000));
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, QString::fromLocal8Bit(p.readAllStandardOutput()),
            QString::fromLocal8Bit(p.readAllStandardError())};
}

TEST(ToolOptions, EveryToolAnswersHelpAndRefusesAnUnknownOptionWithoutActing) {
    const QStringList tools = QStringLiteral(TARVIX_TOOLS).split(',', Qt::SkipEmptyParts);
    ASSERT_GE(tools.size(), 2) << "tarvix_avatar_gen_tool and simctl at least";
    struct Case {
        const char* name;
        QStringList args;
        int exit_code;
        const char* says;  // the start of standard output (help) or a part of standard error (refusal)
    };
    // The options come where the tools take their arguments: first, or after a positional one.
    const std::vector<Case> cases = {
        {"help", {"--help"}, 0, "usage: "},
        {"short help", {"-h"}, 0, "usage: "},
        {"help after an argument", {"out", "--help"}, 0, "usage: "},
        {"unknown option", {"--no-such-option"}, 2, "unknown option --no-such-option"},
        {"unknown option after an argument", {"out", "--no-such-option"}, 2, "unknown option --no-such-option"},
    };
    for (const QString& tool : tools) {
        for (const Case& c : cases) {
            SCOPED_TRACE(tool.toStdString() + ": " + c.name);
            // simctl takes the words after its command as the command's.
            if (tool == "simctl" && c.args.size() > 1) continue;
            QTemporaryDir folder;
            ASSERT_TRUE(folder.isValid());
            const ToolRun r = run_tool(tool, c.args, folder.path());
            EXPECT_EQ(r.exit_code, c.exit_code) << r.err.toStdString();
            if (c.exit_code == 0) {
                EXPECT_TRUE(r.out.startsWith(QLatin1String(c.says))) << r.out.toStdString();
                EXPECT_GT(r.out.size(), 20) << "the usage itself";
            } else {
                EXPECT_TRUE(r.err.contains(QLatin1String(c.says))) << r.err.toStdString();
                EXPECT_TRUE(r.err.contains("usage: ")) << r.err.toStdString();
            }
            EXPECT_TRUE(QDir(folder.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden).isEmpty())
                << "nothing made in the working folder";
        }
    }
}

TEST(ToolOptions, SimctlTakesTheWordsAfterItsCommandAsGiven) {
    // A negative number after the command is the command's, not an option:
    // simctl goes on to reach the engine (absent here) instead of refusing it.
    QTemporaryDir folder;
    const ToolRun r = run_tool("simctl", {"--socket", folder.filePath("absent.sock"), "wearer_set_heading", "-0.5"}, folder.path());
    EXPECT_EQ(r.exit_code, 2);
    EXPECT_TRUE(r.err.contains("cannot reach the simulated engine")) << r.err.toStdString();
    EXPECT_FALSE(r.err.contains("unknown option")) << r.err.toStdString();
}

}  // namespace
