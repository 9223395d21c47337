// The cached parts look exactly as the base style draws them, in every state
// the key distinguishes, whether drawn afresh or taken from the cache.
#include "cachedstyle.h"

#include <QApplication>
#include <QPainter>
#include <QPixmapCache>
#include <QStyleFactory>
#include <QStyleOption>
#include <QtTest>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <memory>

namespace {

using Draw = std::function<void(const QStyle *, QPainter *)>;

QImage render(const QStyle *style, QSize size, const Draw &draw, qreal dpr = 1)
{
    QImage image(size * dpr, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(dpr);
    image.fill(Qt::white);
    QPainter painter(&image);
    draw(style, &painter);
    return image;
}

QStyleOptionSlider barOption(int value, QStyle::State state, QStyle::SubControls active)
{
    QStyleOptionSlider o;
    o.rect = QRect(0, 0, 313, 17);
    o.palette = QApplication::palette();
    o.state = QStyle::State_Enabled | QStyle::State_Horizontal | state;
    o.orientation = Qt::Horizontal;
    o.minimum = 0;
    o.maximum = 255;
    o.pageStep = 1;
    o.singleStep = 1;
    o.sliderPosition = o.sliderValue = value;
    o.subControls = QStyle::SC_All;
    o.activeSubControls = active;
    return o;
}

QStyleOptionFrame panelOption(QStyle::State state, const QPalette &palette)
{
    QStyleOptionFrame o;
    o.rect = QRect(0, 0, 89, 25);
    o.palette = palette;
    o.state = QStyle::State_Enabled | QStyle::State_Sunken | state;
    o.lineWidth = 2;
    return o;
}

// How far apart two pictures are beyond a tolerance: differing pixels and
// the largest difference in any channel; empty when within it.
QString difference(const QImage &a, const QImage &b, int tolerance)
{
    if (a.size() != b.size())
        return QStringLiteral("sizes differ");
    int pixels = 0, largest = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            const int d =
                std::max({std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                          std::abs(qBlue(p) - qBlue(q)), std::abs(qAlpha(p) - qAlpha(q))});
            pixels += d > 0;
            largest = std::max(largest, d);
        }
    }
    return largest > tolerance
               ? QStringLiteral("%1 pixels differ, by up to %2").arg(pixels).arg(largest)
               : QString();
}

} // namespace

class TestCachedStyle : public QObject
{
    Q_OBJECT
    std::unique_ptr<QStyle> m_base{QStyleFactory::create(QStringLiteral("Fusion"))};
    std::unique_ptr<CachedStyle> m_cached{
        new CachedStyle(QStyleFactory::create(QStringLiteral("Fusion")))};

    // A panel's antialiased rim, drawn into a clear pixmap and then laid over
    // the background, rounds a level or two apart from one drawn straight on it.
    static constexpr int RimRounding = 2;

    void compare(const Draw &draw, qreal dpr = 1, int tolerance = 0, QSize size = {313, 30})
    {
        const QImage expected = render(m_base.get(), size, draw, dpr);
        for (const char *pass : {"fresh", "cached"}) {
            const QString diff =
                difference(render(m_cached.get(), size, draw, dpr), expected, tolerance);
            QVERIFY2(diff.isEmpty(), qPrintable(QLatin1String(pass) + u": "_qs + diff));
        }
    }

private slots:
    void init() { QPixmapCache::clear(); }

    void scrollBar_data()
    {
        QTest::addColumn<int>("value");
        QTest::addColumn<int>("state");
        QTest::addColumn<int>("active");
        QTest::newRow("left end") << 0 << 0 << 0;
        QTest::newRow("middle") << 128 << 0 << 0;
        QTest::newRow("right end") << 255 << 0 << 0;
        QTest::newRow("focused") << 40 << int(QStyle::State_HasFocus) << 0;
        QTest::newRow("right arrow hovered")
            << 40 << int(QStyle::State_MouseOver) << int(QStyle::SC_ScrollBarAddLine);
        QTest::newRow("left arrow pressed")
            << 40 << int(QStyle::State_Sunken) << int(QStyle::SC_ScrollBarSubLine);
        QTest::newRow("slider pressed")
            << 40 << int(QStyle::State_Sunken) << int(QStyle::SC_ScrollBarSlider);
        QTest::newRow("trough pressed")
            << 40 << int(QStyle::State_Sunken) << int(QStyle::SC_ScrollBarAddPage);
        QTest::newRow("inactive window") << 40 << -int(QStyle::State_Active) << 0;
    }
    void scrollBar()
    {
        QFETCH(int, value);
        QFETCH(int, state);
        QFETCH(int, active);
        QStyleOptionSlider o = barOption(value, QStyle::State_Active, QStyle::SubControl(active));
        if (state < 0)
            o.state &= ~QStyle::State(-state);
        else
            o.state |= QStyle::State(state);
        // Each state after another, so a wrong key would show a stale picture.
        const QStyleOptionSlider plain = barOption(value, QStyle::State_Active, QStyle::SC_None);
        const Draw drawPlain = [&](const QStyle *s, QPainter *p) {
            s->drawComplexControl(QStyle::CC_ScrollBar, &plain, p);
        };
        compare(drawPlain);
        compare([&](const QStyle *s, QPainter *p) {
            s->drawComplexControl(QStyle::CC_ScrollBar, &o, p);
        });
        compare(drawPlain);
    }

    // The same state flags, another arrow held: only the active parts differ.
    void pressedArrowSwitches()
    {
        for (const QStyle::SubControl arrow :
             {QStyle::SC_ScrollBarSubLine, QStyle::SC_ScrollBarAddLine,
              QStyle::SC_ScrollBarSubLine}) {
            QStyleOptionSlider o = barOption(40, QStyle::State_Active, arrow);
            o.state |= QStyle::State_Sunken;
            compare([&](const QStyle *s, QPainter *p) {
                s->drawComplexControl(QStyle::CC_ScrollBar, &o, p);
            });
        }
    }

    // The slider's picture is made once and laid wherever the slider is: it
    // must match the base style at every position, near the ends included.
    void sliderAtEveryPosition_data()
    {
        QTest::addColumn<int>("state");
        QTest::addColumn<int>("active");
        QTest::addColumn<bool>("vertical");
        QTest::newRow("plain") << 0 << 0 << false;
        QTest::newRow("slider hovered")
            << int(QStyle::State_MouseOver) << int(QStyle::SC_ScrollBarSlider) << false;
        QTest::newRow("slider pressed")
            << int(QStyle::State_Sunken) << int(QStyle::SC_ScrollBarSlider) << false;
        QTest::newRow("arrow hovered")
            << int(QStyle::State_MouseOver) << int(QStyle::SC_ScrollBarAddLine) << false;
        QTest::newRow("vertical") << 0 << 0 << true;
        QTest::newRow("vertical, arrow pressed")
            << int(QStyle::State_Sunken) << int(QStyle::SC_ScrollBarAddLine) << true;
    }
    void sliderAtEveryPosition()
    {
        QFETCH(int, state);
        QFETCH(int, active);
        QFETCH(bool, vertical);
        for (int value = 0; value <= 255; ++value) {
            QStyleOptionSlider o = barOption(value, QStyle::State_Active | QStyle::State(state),
                                             QStyle::SubControl(active));
            if (vertical) {
                o.rect = o.rect.transposed();
                o.state &= ~QStyle::State_Horizontal;
                o.orientation = Qt::Vertical;
            }
            compare([&](const QStyle *s,
                        QPainter *p) { s->drawComplexControl(QStyle::CC_ScrollBar, &o, p); },
                    1, 0, vertical ? QSize(30, 313) : QSize(313, 30));
            if (QTest::currentTestFailed())
                QFAIL(qPrintable(QStringLiteral("at position %1").arg(value)));
        }
    }

    void scrollBarAtTwiceTheDensity()
    {
        const QStyleOptionSlider o = barOption(77, QStyle::State_Active, QStyle::SC_None);
        compare([&](const QStyle *s,
                    QPainter *p) { s->drawComplexControl(QStyle::CC_ScrollBar, &o, p); },
                2);
    }

    void lineEditPanel_data()
    {
        QTest::addColumn<int>("state");
        QTest::addColumn<QColor>("base");
        QTest::newRow("plain") << 0 << QColor(Qt::white);
        QTest::newRow("focused") << int(QStyle::State_HasFocus) << QColor(Qt::white);
        QTest::newRow("read-only") << int(QStyle::State_ReadOnly) << QColor(Qt::white);
        QTest::newRow("other base colour") << 0 << QColor(0x20, 0x40, 0x60);
    }
    void lineEditPanel()
    {
        QFETCH(int, state);
        QFETCH(QColor, base);
        // The same palette unless the row changes it: only the state tells them apart.
        const QPalette palette = QApplication::palette();
        QPalette changed = palette;
        if (base != palette.color(QPalette::Base))
            changed.setColor(QPalette::Base, base);
        const QStyleOptionFrame plain = panelOption(QStyle::State_Active, palette);
        const QStyleOptionFrame o =
            panelOption(QStyle::State_Active | QStyle::State(state), changed);
        compare([&](const QStyle *s,
                    QPainter *p) { s->drawPrimitive(QStyle::PE_PanelLineEdit, &plain, p); },
                1, RimRounding);
        compare([&](const QStyle *s,
                    QPainter *p) { s->drawPrimitive(QStyle::PE_PanelLineEdit, &o, p); },
                1, RimRounding);
    }

    // Moved on the painter, as a widget deep in a window is.
    void translatedPainter()
    {
        const QStyleOptionFrame o = panelOption(QStyle::State_Active, QApplication::palette());
        compare(
            [&](const QStyle *s, QPainter *p) {
                p->translate(7, 3);
                s->drawPrimitive(QStyle::PE_PanelLineEdit, &o, p);
            },
            1, RimRounding);
    }
};

QTEST_MAIN(TestCachedStyle)
#include "tst_cachedstyle.moc"
