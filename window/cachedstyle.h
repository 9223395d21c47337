// A proxy style that keeps the parts of a control which a value change does
// not alter as ready pixmaps: a line edit's panel and frame, a scroll bar's
// groove and arrow buttons, and its slider, which a change only moves.
// Every colour change repaints the code field and one slider; with the base
// style's antialiased frames and gradients drawn afresh, those two repaints
// cost more than everything else the change does. The pixmaps are keyed by everything the base style draws them from
// (size, state, active parts, palette, direction, pixel ratio), so they look
// exactly as the base style would draw them.
#pragma once

#include <QProxyStyle>

#include <array>
#include <functional>

class CachedStyle : public QProxyStyle
{
public:
    explicit CachedStyle(QStyle *base);

    void drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
                       const QWidget *widget = nullptr) const override;
    void drawComplexControl(ComplexControl control, const QStyleOptionComplex *option,
                            QPainter *painter, const QWidget *widget = nullptr) const override;

private:
    // What a caller adds to the key: which element, and the option fields
    // beyond QStyleOption's that it is drawn from.
    using Parts = std::array<quint64, 4>;

    // Draws `paint` into a pixmap kept under the option's size, state,
    // palette, direction and pixel ratio plus `parts`, then blits it.
    void drawCached(QPainter *painter, const QStyleOption *option, const Parts &parts,
                    const std::function<void(QPainter *, const QRect &)> &paint) const;

    // Tells this instance's pixmaps from those of any other, alive or gone.
    const quint64 m_id;
};
