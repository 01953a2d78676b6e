#include "ui/common/elided_caption.h"

#include <QEvent>
#include <QFontMetrics>
#include <QObject>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStylePainter>
#include <QVariant>

#include <algorithm>

namespace tarvix::ui {

namespace {

constexpr char kElidesProperty[] = "tarvix_elides_caption";
// The tool tip this helper set, so that a tool tip of the program's own is
// never taken away.
constexpr char kOwnTipProperty[] = "tarvix_elided_caption_tip";

// What QPushButton hands its style when it paints itself.
QStyleOptionButton button_option(const QPushButton* b) {
    QStyleOptionButton opt;
    opt.initFrom(b);
    opt.features = QStyleOptionButton::None;
    if (b->isFlat()) opt.features |= QStyleOptionButton::Flat;
    if (b->menu() != nullptr) opt.features |= QStyleOptionButton::HasMenu;
    if (b->autoDefault()) opt.features |= QStyleOptionButton::AutoDefaultButton;
    if (b->isDefault()) opt.features |= QStyleOptionButton::DefaultButton;
    if (b->isDown()) opt.state |= QStyle::State_Sunken;
    if (b->isChecked()) opt.state |= QStyle::State_On;
    if (!b->isFlat() && !b->isDown()) opt.state |= QStyle::State_Raised;
    opt.text = b->text();
    opt.icon = b->icon();
    opt.iconSize = b->iconSize();
    return opt;
}

// The caption cut to the width the style leaves for it, or the caption itself.
QString fitted_caption(const QPushButton* b) {
    const QStyleOptionButton opt = button_option(b);
    int room = b->style()->subElementRect(QStyle::SE_PushButtonContents, &opt, b).width();
    if (!opt.icon.isNull()) room -= opt.iconSize.width() + 4;
    const QFontMetrics fm = b->fontMetrics();
    if (fm.horizontalAdvance(opt.text) <= room) return opt.text;
    return fm.elidedText(opt.text, Qt::ElideRight, std::max(room, 0));
}

class ElidedCaption : public QObject {
public:
    explicit ElidedCaption(QPushButton* button) : QObject(button), button_(button) {
        button->setProperty(kElidesProperty, true);
        button->installEventFilter(this);
        button->update();
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched != button_) return false;
        const QEvent::Type type = event->type();
        // The tool tip follows at every resize and paint, and before it is shown.
        if (type != QEvent::Paint && type != QEvent::Resize && type != QEvent::ToolTip) return false;
        const QString caption = fitted_caption(button_);
        keep_tool_tip(caption != button_->text());
        if (type != QEvent::Paint || caption == button_->text()) return false;
        QStyleOptionButton opt = button_option(button_);
        opt.text = caption;
        QStylePainter painter(button_);
        painter.drawControl(QStyle::CE_PushButton, opt);
        return true;
    }

private:
    // While the caption is cut, the whole caption is the tool tip.
    void keep_tool_tip(bool cut) {
        const QString own = button_->property(kOwnTipProperty).toString();
        const bool ours = !own.isEmpty() && button_->toolTip() == own;
        if (cut && (button_->toolTip().isEmpty() || ours)) {
            if (button_->toolTip() != button_->text()) button_->setToolTip(button_->text());
            button_->setProperty(kOwnTipProperty, button_->text());
        } else if (!cut && ours) {
            button_->setToolTip(QString());
            button_->setProperty(kOwnTipProperty, QVariant());
        }
    }

    QPushButton* button_;
};

}  // namespace

void elide_caption_at_end(QPushButton* button) {
    if (button == nullptr || button->property(kElidesProperty).toBool()) return;
    new ElidedCaption(button);
}

QString shown_caption(const QAbstractButton* button) {
    const auto* push = qobject_cast<const QPushButton*>(button);
    if (push == nullptr || !push->property(kElidesProperty).toBool()) return button->text();
    return fitted_caption(push);
}

bool caption_elided(const QAbstractButton* button) { return shown_caption(button) != button->text(); }

namespace {

// Gives a button the width of its caption, up to a bound, again whenever
// what the width is measured in changes: the style sheet and its font reach
// a button only when it is polished in the window, which for a page made
// outside the window comes after the caption was set.
class CaptionWidth : public QObject {
public:
    explicit CaptionWidth(QPushButton* button) : QObject(button), button_(button) {
        setObjectName(QString::fromLatin1(kCaptionWidthName));
        button->installEventFilter(this);
        floor_ = button->minimumWidth();
    }
    static constexpr char kCaptionWidthName[] = "tarvix_caption_width";

    void fit(int up_to) {
        up_to_ = up_to;
        fit();
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched != button_) return false;
        switch (event->type()) {
            case QEvent::Polish:  // sent before the style polishes the button
            case QEvent::StyleChange:
            case QEvent::FontChange:
                if (!pending_) {
                    pending_ = true;
                    QMetaObject::invokeMethod(this, [this] {
                        pending_ = false;
                        fit();
                    }, Qt::QueuedConnection);
                }
                break;
            default:
                break;
        }
        return false;
    }

private:
    void fit() {
        // The hint of the caption itself, not of the least width set before.
        button_->setMinimumWidth(floor_);
        button_->setMinimumWidth(std::max(floor_, std::min(button_->sizeHint().width(), up_to_)));
    }

    QPushButton* button_;
    int floor_ = 0;
    int up_to_ = 0;
    bool pending_ = false;
};

}  // namespace

void give_caption_width(QPushButton* button, int up_to) {
    auto* width = static_cast<CaptionWidth*>(
        button->findChild<QObject*>(QString::fromLatin1(CaptionWidth::kCaptionWidthName), Qt::FindDirectChildrenOnly));
    if (width == nullptr) width = new CaptionWidth(button);
    width->fit(up_to);
}

}  // namespace tarvix::ui
