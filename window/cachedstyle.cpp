#include "cachedstyle.h"

#include <QPainter>
#include <QPixmap>
#include <QPixmapCache>
#include <QStyleOption>
#include <QVarLengthArray>

#include <atomic>
#include <cstring>
#include <functional>

namespace {

// The parts of a scroll bar that the value does not move.
constexpr QStyle::SubControls StaticBarParts =
    QStyle::SC_ScrollBarGroove | QStyle::SC_ScrollBarAddLine | QStyle::SC_ScrollBarSubLine |
    QStyle::SC_ScrollBarFirst | QStyle::SC_ScrollBarLast;

// A pixmap only follows a painter that is at most moved, not scaled or turned.
bool movedOnly(const QPainter *painter)
{
    return painter->transform().type() <= QTransform::TxTranslate;
}

// Element tags for the key.
enum : quint64 { LineEditPanel = 1, ScrollBarFixedParts = 2, ScrollBarSlider = 3 };

// How much of the groove on each side of the slider its picture takes along,
// and how far that strip keeps from the groove's ends, where the groove's
// edges and what the arrow buttons draw past their own rects lie.
constexpr int SliderMargin = 2;
constexpr int EndClearance = 4;

// A pixmap cache key made of the fields themselves, four 16-bit units each:
// built on every repaint, so it must cost far less than the blit it finds.
// The leading unit is no printable character, so no text key can equal it.
class PackedKey
{
public:
    PackedKey &operator<<(quint64 value)
    {
        for (int i = 0; i < 4; ++i)
            m_units.append(char16_t(value >> (16 * i)));
        return *this;
    }
    PackedKey &operator<<(qreal value)
    {
        quint64 bits;
        std::memcpy(&bits, &value, sizeof bits);
        return *this << bits;
    }
    QString toString() const
    {
        return QString(reinterpret_cast<const QChar *>(m_units.constData()), m_units.size());
    }

private:
    // Room for every field on the stack; more would still fit, on the heap.
    QVarLengthArray<char16_t, 1 + 4 * 12> m_units{u'\x1'};
};

} // namespace

CachedStyle::CachedStyle(QStyle *base)
    : QProxyStyle(base), m_id([] {
          static std::atomic<quint64> next{0};
          return ++next;
      }())
{
}

void CachedStyle::drawCached(QPainter *painter, const QStyleOption *option, const Parts &parts,
                             const std::function<void(QPainter *, const QRect &)> &paint) const
{
    const QRect rect = option->rect;
    if (rect.isEmpty())
        return;
    const qreal dpr = painter->device()->devicePixelRatio();
    PackedKey packed;
    packed << m_id;
    for (const quint64 part : parts)
        packed << part;
    packed << quint64(rect.width()) << quint64(rect.height()) << quint64(option->state)
           << quint64(option->palette.cacheKey()) << quint64(option->direction) << dpr;
    const QString key = packed.toString();
    // Drawn once into a clear pixmap, then laid over whatever is below: the
    // same picture up to rounding on antialiased edges.
    QPixmap pixmap;
    if (!QPixmapCache::find(key, &pixmap)) {
        pixmap = QPixmap(rect.size() * dpr);
        pixmap.setDevicePixelRatio(dpr);
        pixmap.fill(Qt::transparent);
        QPainter p(&pixmap);
        paint(&p, QRect(QPoint(0, 0), rect.size()));
        p.end();
        QPixmapCache::insert(key, pixmap);
    }
    painter->drawPixmap(rect.topLeft(), pixmap);
}

void CachedStyle::drawPrimitive(PrimitiveElement element, const QStyleOption *option,
                                QPainter *painter, const QWidget *widget) const
{
    const auto *frame = qstyleoption_cast<const QStyleOptionFrame *>(option);
    if (element != PE_PanelLineEdit || !frame || !movedOnly(painter)) {
        QProxyStyle::drawPrimitive(element, option, painter, widget);
        return;
    }
    const Parts parts{LineEditPanel, quint64(frame->lineWidth), quint64(frame->midLineWidth),
                      quint64(frame->features)};
    drawCached(painter, option, parts, [&](QPainter *p, const QRect &at) {
        QStyleOptionFrame local = *frame;
        local.rect = at;
        QProxyStyle::drawPrimitive(element, &local, p, widget);
    });
}

void CachedStyle::drawComplexControl(ComplexControl control, const QStyleOptionComplex *option,
                                     QPainter *painter, const QWidget *widget) const
{
    const auto *bar = qstyleoption_cast<const QStyleOptionSlider *>(option);
    if (control != CC_ScrollBar || !bar || !movedOnly(painter)) {
        QProxyStyle::drawComplexControl(control, option, painter, widget);
        return;
    }
    // Styles draw the arrow buttons after the slider; where the slider touches
    // one (at either end) the order shows, so the base style draws it all.
    const QRect handle = subControlRect(control, bar, SC_ScrollBarSlider, widget);
    for (const SubControl arrow : {SC_ScrollBarSubLine, SC_ScrollBarAddLine}) {
        if (handle.adjusted(-1, -1, 1, 1).intersects(subControlRect(control, bar, arrow, widget))) {
            QProxyStyle::drawComplexControl(control, option, painter, widget);
            return;
        }
    }
    // Static parts from the cache, keyed with which of them is hovered or pressed.
    QStyleOptionSlider fixedParts = *bar;
    fixedParts.subControls = bar->subControls & StaticBarParts;
    fixedParts.activeSubControls = bar->activeSubControls & StaticBarParts;
    if (fixedParts.subControls) {
        const Parts parts{ScrollBarFixedParts, quint64(fixedParts.subControls),
                          quint64(fixedParts.activeSubControls), quint64(bar->orientation)};
        drawCached(painter, option, parts, [&](QPainter *p, const QRect &at) {
            QStyleOptionSlider local = fixedParts;
            local.rect = at;
            QProxyStyle::drawComplexControl(control, &local, p, widget);
        });
    }
    QStyleOptionSlider movingParts = *bar;
    movingParts.subControls = bar->subControls & ~StaticBarParts;
    movingParts.activeSubControls = bar->activeSubControls & ~StaticBarParts;
    if (!movingParts.subControls)
        return;
    // The slider only slides, over a groove that looks the same all along
    // between its ends: there, a strip of groove and slider drawn together is
    // the same picture wherever the slider is, so it too comes from a pixmap,
    // laid where the slider is now. Near the groove's ends, or with a page
    // hovered or held, the base style draws the moving parts over the cached
    // ones.
    const bool horizontal = bar->orientation == Qt::Horizontal;
    const QRect groove = subControlRect(control, bar, SC_ScrollBarGroove, widget);
    // Across the bar the strip also takes what the slider draws past its edge.
    const QRect strip =
        horizontal
            ? QRect(handle.left() - SliderMargin, bar->rect.top() - SliderMargin,
                    handle.width() + 2 * SliderMargin, bar->rect.height() + 2 * SliderMargin)
            : QRect(bar->rect.left() - SliderMargin, handle.top() - SliderMargin,
                    bar->rect.width() + 2 * SliderMargin, handle.height() + 2 * SliderMargin);
    const QRect inner = horizontal ? groove.adjusted(EndClearance, 0, -EndClearance, 0)
                                   : groove.adjusted(0, EndClearance, 0, -EndClearance);
    const bool alongGroove = horizontal
                                 ? strip.left() >= inner.left() && strip.right() <= inner.right()
                                 : strip.top() >= inner.top() && strip.bottom() <= inner.bottom();
    const bool pageActive = bar->activeSubControls & (SC_ScrollBarAddPage | SC_ScrollBarSubPage);
    if (!alongGroove || pageActive || !(movingParts.subControls & SC_ScrollBarSlider)) {
        QProxyStyle::drawComplexControl(control, &movingParts, painter, widget);
        return;
    }
    QStyleOptionSlider at = movingParts;
    at.rect = strip;
    const Parts parts{ScrollBarSlider, quint64(movingParts.subControls),
                      quint64(movingParts.activeSubControls), quint64(bar->orientation)};
    drawCached(painter, &at, parts, [&](QPainter *p, const QRect &) {
        QStyleOptionSlider local = movingParts;
        local.subControls |= SC_ScrollBarGroove;
        p->translate(-strip.topLeft());
        QProxyStyle::drawComplexControl(control, &local, p, widget);
    });
}
