/*
 * Draws font glyphs as Qt icons and turns them while an animation runs. icon() registers the
 * bundled fonts and wraps a glyph, its two colours and an optional Spin in a GlyphEngine, which Qt
 * calls to paint. Painting asks font() for the set's family at the rectangle's size. A running
 * Spin advances its angle and asks its widget for an update, and the repaint reads that angle
 * through the engine. Glyph::find and icon_set look up run-time names in the set tables.
 */
#include "ui/common/icon_font.h"

#include <QFontDatabase>
#include <QIconEngine>
#include <QPainter>
#include <QPixmap>
#include <QWidget>

namespace tarvix::icon_font {

namespace {

const char* resource_of(IconSet set) {
    switch (set) {
        case IconSet::fa: return ":/tarvix/font/icons/fa.ttf";
        case IconSet::fa5s: return ":/tarvix/font/icons/fa5s.ttf";
        case IconSet::fa5: return ":/tarvix/font/icons/fa5.ttf";
        case IconSet::mdi: return ":/tarvix/font/icons/mdi.ttf";
        case IconSet::mdi6: return ":/tarvix/font/icons/mdi6.ttf";
        case IconSet::msc: return ":/tarvix/font/icons/msc.ttf";
        case IconSet::ri: return ":/tarvix/font/icons/ri.ttf";
    }
    return "";
}

QString family_text(IconSet set) {
    const std::string_view f = detail::table_of(set).family;
    return QString::fromUtf8(f.data(), static_cast<qsizetype>(f.size()));
}

// Paints one glyph centred in the icon's rectangle, in the colour of the
// icon's state, turned by its spinner's angle.
class GlyphEngine : public QIconEngine {
public:
    GlyphEngine(Glyph glyph, QColor off, QColor on, Spin* spin)
        : glyph_(glyph), off_(std::move(off)), on_(std::move(on)), spin_(spin) {}

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override {
        QColor colour = state == QIcon::On ? on_ : off_;
        // Scales the alpha the colour already has: an opaque colour drops to 0.4, a
        // half-transparent one to 0.2.
        if (mode == QIcon::Disabled) colour.setAlphaF(colour.alphaF() * 0.4f);
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        painter->setRenderHint(QPainter::TextAntialiasing);
        if (spin_ && spin_->angle() != 0.0) {
            // Rotation turns about the origin, so the origin is moved to the centre first and back
            // afterwards.
            const QPointF centre = QRectF(rect).center();
            painter->translate(centre);
            painter->rotate(spin_->angle());
            painter->translate(-centre);
        }
        painter->setPen(colour);
        // The shorter side sets the size, so 24 by 16 gives a 16-pixel font; the floor of 1 is
        // there because QFont refuses a pixel size of 0.
        painter->setFont(font(glyph_.set(), std::max(1, std::min(rect.width(), rect.height()))));
        painter->drawText(rect, Qt::AlignCenter, glyph_.text());
        painter->restore();
    }

    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        QPixmap pm(size);
        pm.fill(Qt::transparent);
        QPainter painter(&pm);
        paint(&painter, QRect(QPoint(0, 0), size), mode, state);
        return pm;
    }

    QIconEngine* clone() const override { return new GlyphEngine(glyph_, off_, on_, spin_); }

private:
    Glyph glyph_;
    QColor off_;
    QColor on_;
    // Becomes null when the Spin is destroyed; the icon is then drawn unturned.
    QPointer<Spin> spin_;
};

}  // namespace

std::optional<Glyph> Glyph::find(QStringView full_name) {
    const QByteArray utf8 = full_name.toUtf8();
    IconSet set = IconSet::fa;
    const char32_t code = detail::lookup(std::string_view(utf8.constData(), static_cast<std::size_t>(utf8.size())), &set);
    if (code == 0) return std::nullopt;
    // The code came from the set's table, so the tagged constructor can skip the compile-time
    // check.
    return Glyph(set, code, Checked{});
}

std::optional<IconSet> icon_set(QStringView prefix) {
    const QByteArray utf8 = prefix.toUtf8();
    const detail::SetTable* t = detail::find_set(std::string_view(utf8.constData(), static_cast<std::size_t>(utf8.size())));
    if (!t) return std::nullopt;
    return t->set;
}

QString Glyph::text() const { return QString::fromUcs4(&code_, 1); }

bool register_fonts() {
    // Runs on the first call only; a failure is kept too and not tried again.
    static const bool all_registered = [] {
        bool ok = true;
        for (const detail::SetTable& t : detail::sets) {
            const int id = QFontDatabase::addApplicationFont(QString::fromLatin1(resource_of(t.set)));
            // A failed font clears ok, but the loop goes on to register the remaining ones.
            ok = ok && id >= 0 && QFontDatabase::applicationFontFamilies(id).contains(family_text(t.set));
        }
        return ok;
    }();
    return all_registered;
}

QString family(IconSet set) {
    register_fonts();
    return family_text(set);
}

QFont font(IconSet set, int pixel_size) {
    QFont f(family(set));
    f.setPixelSize(pixel_size);
    // Keeps Qt from taking a missing glyph from another font.
    f.setStyleStrategy(QFont::NoFontMerging);
    return f;
}

Spin::Spin(QWidget* widget, bool autostart, int interval_ms, double step_degrees)
    : QObject(widget), widget_(widget), step_(step_degrees), autostart_(autostart) {
    timer_.setInterval(interval_ms);
    connect(&timer_, &QTimer::timeout, this, &Spin::advance);
    if (autostart_) timer_.start();
}

void Spin::start() { timer_.start(); }
void Spin::stop() { timer_.stop(); }

void Spin::advance() {
    angle_ += step_;
    // With a step of 1, 359 goes to 360 and wraps to 0.
    if (angle_ >= 360.0) angle_ -= 360.0;
    if (widget_) widget_->update();
}

QIcon icon(Glyph glyph, const QColor& color, Spin* spin) { return icon(glyph, color, color, spin); }

QIcon icon(Glyph glyph, const QColor& off, const QColor& on, Spin* spin) {
    register_fonts();
    // QIcon takes ownership of the engine.
    return QIcon(new GlyphEngine(glyph, off, on, spin));
}

}  // namespace tarvix::icon_font
