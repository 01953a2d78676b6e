// The window as start-up builds it, with its controller: every widget takes
// the window's style once, the widgets the controller makes on the pages
// included, and opening each page styles none of them again.
#include <QEvent>
#include <QHash>
#include <QPointer>
#include <QScrollArea>
#include <QStackedWidget>
#include <QWidget>

#include <memory>

#include "journeys/inproc_journey_util.h"
#include "ui/manager/ui_manager.h"

namespace tarvix::journey {
namespace {

// Counts the style changes of the widgets it is given.
class StyleChanges : public QObject {
public:
    explicit StyleChanges(const QList<QWidget*>& widgets) {
        for (QWidget* w : widgets) counts_.insert(w, {w, 0, w->styleSheet()});
        qApp->installEventFilter(this);
    }
    ~StyleChanges() override { qApp->removeEventFilter(this); }
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::StyleChange) {
            if (auto it = counts_.find(watched); it != counts_.end()) ++it->count;
        }
        return false;
    }
    // The widgets styled more than once, with their counts.
    QStringList more_than_once() const {
        QStringList out;
        for (const Counted& c : counts_) {
            // A widget given a sheet of its own since (a state dot that
            // turned green) was styled again for that, rightly.
            if (c.widget && c.count > 1 && c.widget->styleSheet() == c.sheet)
                out << QStringLiteral("%1 %2 (%3)")
                           .arg(QString::fromLatin1(c.widget->metaObject()->className()), c.widget->objectName())
                           .arg(c.count);
        }
        return out;
    }

private:
    struct Counted {
        QPointer<QWidget> widget;
        int count = 0;
        QString sheet;  // its own sheet when the watch began
    };
    QHash<QObject*, Counted> counts_;
};

// Whether `widget` is one of a scroll area's own parts (its bars and their
// containers), which the area styles itself.
bool scroll_areas_own(const QWidget* widget) {
    // Not the viewport: the area's contents lie under it.
    for (const QWidget* w = widget; w != nullptr; w = w->parentWidget()) {
        const QString name = w->objectName();
        if (name == QLatin1String("qt_scrollarea_hcontainer") || name == QLatin1String("qt_scrollarea_vcontainer")) return true;
    }
    return false;
}

// Every widget the window has once its controller is made (those the
// controller made included).
QList<QWidget*> window_widgets(QWidget* window) {
    QList<QWidget*> all = window->findChildren<QWidget*>();
    all.prepend(window);
    QList<QWidget*> out;
    for (QWidget* w : all)
        if (!scroll_areas_own(w)) out << w;
    return out;
}

TEST_F(InProcJourney, EachWidgetOfTheWindowIsStyledOnceWithItsController) {
    std::unique_ptr<StyleChanges> changes;
    qsizetype watched = 0;
    options.after_step = [&](startup::Step step, startup::Context& ctx) {
        if (step != startup::Step::controller) return;
        const QList<QWidget*> widgets = window_widgets(ctx.main_window);
        watched = widgets.size();
        changes = std::make_unique<StyleChanges>(widgets);
    };
    const int code = run_program([&] {
        ASSERT_NE(changes, nullptr) << "start-up made no controller";
        auto* pages = find<QStackedWidget>(QStringLiteral("all_control_pages"));
        ASSERT_NE(pages, nullptr);
        // Every page in and shown once, each scroll area with its contents.
        for (const char* button : {"pushButton_3", "pushButton_4", "pushButton_5", "pushButton"})
            ASSERT_TRUE(click(QString::fromLatin1(button)));
        ASSERT_TRUE(wait_for([&] {
            for (const QScrollArea* area : pages->findChildren<QScrollArea*>())
                if (area->widget() == nullptr) return false;
            return true;
        }, 5s)) << "a scroll area of a page is still empty";
        ASSERT_GT(watched, 800);
        const QStringList twice = changes->more_than_once();
        EXPECT_TRUE(twice.isEmpty()) << twice.size() << " of " << watched << " widgets styled more than once, as "
                                     << twice.mid(0, 12).join(u',').toStdString();
        changes.reset();
    });
    EXPECT_EQ(code, 0);
}

}  // namespace
}  // namespace tarvix::journey
