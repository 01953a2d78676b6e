#include "ui/views/hardware_panel/third_party_view.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QVBoxLayout>
#include <QWindow>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

#include "core/common/config.h"
#include "core/common/hardware_view.h"
#include "core/common/my_logger.h"
#include "core/common/own_environment.h"
#include "core/platform/child_process.h"

namespace tarvix::ui {

namespace {

// The MDI area that holds the preview. Qt's own asks for two thirds of the
// screen the window is on, and more once the preview's window is embedded;
// as the right column's wish that moved the split between the columns with
// the screen (on a 1920-wide screen the tracker list lost its width to it,
// and a scroll bar appeared under its rows). This one asks for what Qt's asks
// for on the 1280 x 1024 screen the start size is drawn for, on every screen
// and whatever it holds, so one window size has one layout.
class PreviewArea final : public QMdiArea {
public:
    using QMdiArea::QMdiArea;
    QSize sizeHint() const override { return QSize(1280, 1024) * 2 / 3; }
};

class RealPreviewProcess final : public PreviewProcess {
public:
    RealPreviewProcess() {
        process_.setStandardOutputFile(QProcess::nullDevice());
        process_.setStandardErrorFile(QProcess::nullDevice());
        // The program never outlives us, however we end (a crash, a kill).
#ifdef Q_OS_UNIX
        process_.setChildProcessModifier([parent = QCoreApplication::applicationPid()] {
            if (!platform::end_with_parent(parent)) ::_exit(1);
        });
#endif
        connect(&process_, &QProcess::started, this, [this] {
            const std::string failed = platform::bind_to_this_process(process_.processId());
            if (!failed.empty())
                logger().warning(QStringLiteral("the 3D preview may outlive the program: %1").arg(QString::fromStdString(failed)));
            Q_EMIT started();
        });
    }
    ~RealPreviewProcess() override { end(); }
    RealPreviewProcess(const RealPreviewProcess&) = delete;
    RealPreviewProcess& operator=(const RealPreviewProcess&) = delete;
    void start(const QString& program, const QStringList& arguments, const QString& working_directory) override {
        process_.setProgram(program);
        process_.setArguments(arguments);
        process_.setWorkingDirectory(working_directory);
        // Not the program's own renderer choice or engine switch: the user's.
        process_.setProcessEnvironment(user_environment());
        process_.start(QIODeviceBase::Truncate);
    }
    QProcess::ProcessState state() const override { return process_.state(); }
    qint64 processId() const override { return process_.processId(); }
    bool exists() const override { return platform::process_exists(process_.processId()); }
    void close() override { process_.close(); }
    void end() override {
        if (process_.state() == QProcess::Starting) (void)process_.waitForStarted(quit_wait_ms);
        if (process_.state() == QProcess::NotRunning) return;
        process_.terminate();
        if (process_.waitForFinished(quit_wait_ms)) return;
        process_.kill();
        (void)process_.waitForFinished(quit_wait_ms);
    }

private:
    QProcess process_;
};

}  // namespace

std::unique_ptr<PreviewProcess> make_preview_process() { return std::make_unique<RealPreviewProcess>(); }

ThirdPartyView::ThirdPartyView(QString path, QString title_name, QVBoxLayout* layout, QWidget* parent, Config& config,
                               std::unique_ptr<PreviewProcess> process, const platform::WindowFinder* finder)
    : QWidget(parent),
      title_name_(std::move(title_name)),
      process_(process ? std::move(process) : make_preview_process()),
      finder_(finder != nullptr ? *finder : platform::window_finder(QGuiApplication::platformName().toStdString())) {
    // The host draws nothing itself (the preview lives in mdiArea): hidden, so
    // it covers no part of the embedded preview and takes none of its input.
    hide();
    mdiArea = new PreviewArea(parent);
    mdiArea->setObjectName(QStringLiteral("mdiArea"));
    mdiArea->setBackground(QBrush(QColor(0, 0, 0, 0)));
    layout->addWidget(mdiArea);

    parent_widget = new QWidget(mdiArea);
    subWindow = mdiArea->addSubWindow(parent_widget);
    subWindow->setWindowFlags(subWindow->windowFlags() | Qt::FramelessWindowHint);
    subWindow->setWindowTitle(QStringLiteral("Internal"));
    parent_widget->setStyleSheet(QStringLiteral("background:transparent;"));
    subWindow->setStyleSheet(QStringLiteral("background:transparent;"));
    lay = new QVBoxLayout;
    lay->setContentsMargins(0, 0, 0, 0);
    parent_widget->setLayout(lay);
    subWindow->setContentsMargins(0, 0, 0, 0);
    subWindow->showMaximized();

    // Absolute paths: a relative program path would be looked up from the
    // program's own working folder on some platforms.
    const QFileInfo program(path);
    program_ = program.absoluteFilePath();
    working_directory_ = program.absolutePath();
    if (hardware_view::is_light_theme(QString::fromStdString(config.get(config.user_them).text())))
        arguments_ = QStringList{QStringLiteral("light")};

    connect(process_.get(), &PreviewProcess::started, this, &ThirdPartyView::attach);
    search_timer_.setSingleShot(true);
    search_timer_.setInterval(search_interval_ms);
    connect(&search_timer_, &QTimer::timeout, this, &ThirdPartyView::try_find);
}

void ThirdPartyView::start() {
    release_window(false);
    process_->start(program_, arguments_, working_directory_);
}

void ThirdPartyView::release_window(bool keep_window) {
    // A window that lives on is taken out first: the container's native
    // window takes its children along when it goes.
    QPointer<QWindow> kept = keep_window ? window : nullptr;
    if (kept) kept->setParent(nullptr);
    // At once, not later: the window system can give the next window the
    // old one's id (X hands a freed client's ids out again), and a wrapper
    // of that id going afterwards would hide the new window.
    while (lay->count() > 0) {
        QLayoutItem* item = lay->takeAt(0);
        delete item->widget();
        delete item;
    }
    delete kept.data();  // set free above, so no container deletes it
    hwnd = 0;
}

ThirdPartyView::~ThirdPartyView() { end(); }

void ThirdPartyView::end() {
    search_timer_.stop();
    // A program still starting reports its start while end() waits for it:
    // nothing is searched for or embedded any more (the window that would
    // hold it may be going).
    disconnect(process_.get(), &PreviewProcess::started, this, &ThirdPartyView::attach);
    process_->end();
}

bool ThirdPartyView::is_dead() {
    switch (process_->state()) {
    case QProcess::NotRunning:
        return true;
    case QProcess::Starting:
        return false;
    case QProcess::Running:
        if (process_->exists()) return false;
        process_->close();
        return true;
    }
    return true;
}

bool ThirdPartyView::keep_embedded() {
    if (!windowcontainer || hwnd == 0 || searching()) {
        outside_checks_ = 0;
        return false;
    }
    // Twice: a move just asked for may not have reached the window system yet.
    if (finder_.holds(static_cast<platform::NativeWindow>(windowcontainer->winId()), hwnd)) {
        outside_checks_ = 0;
        embedded_again_ = false;
        return false;
    }
    if (++outside_checks_ < 2) return false;
    outside_checks_ = 0;
    logger().warning(QStringLiteral("the 3D preview's window left the main window; embedding it again"));
    // The same program's window, known: embedded again as it is (a search
    // does not reach a window held deep in our own). If that did not hold
    // either, the program may have made another window: searched for.
    if (embedded_again_) {
        embedded_again_ = false;
        attach();
        return true;
    }
    embedded_again_ = true;
    search_timer_.stop();
    Q_EMIT attach_finished(embed());
    return true;
}

void ThirdPartyView::attach() {
    embedded_again_ = false;
    hwnd = 0;
    tries_ = 0;
    search_timer_.stop();
    try_find();
}

void ThirdPartyView::try_find() {
    if (tries_ >= search_tries) {
        logger().error(QStringLiteral("starting 3d view failed!!!!!!"));
        Q_EMIT attach_finished(false);
        return;
    }
    ++tries_;
    hwnd = finder_.find_window(title_name_.toStdString(), process_->processId());
    if (hwnd != 0) {
        const bool embedded = embed();
        Q_EMIT attach_finished(embedded);
        return;
    }
    search_timer_.start();
}

bool ThirdPartyView::embed() {
    // The container of an earlier start goes with its foreign window, before
    // the new wrapper exists (it may wrap the same id).
    const platform::NativeWindow found_id = hwnd;
    release_window(true);
    hwnd = found_id;
    QWindow* found = QWindow::fromWinId(static_cast<WId>(hwnd));
    if (found == nullptr) {
        // The window system cannot wrap the window (it went away meanwhile).
        logger().error(QStringLiteral("starting 3d view failed!!!!!!"));
        return false;
    }
    window = found;
    windowcontainer = QWidget::createWindowContainer(window, parent_widget);
    lay->addWidget(windowcontainer);
    return true;
}

}  // namespace tarvix::ui
