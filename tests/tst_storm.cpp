// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Huewick developers
//
// A seeded storm of user actions on the real widgets, checking the window's
// invariants after each one. HUEWICK_STORM_SEED and HUEWICK_STORM_ACTIONS
// replay or lengthen a run.
#include "formfixture.h"

#include <QClipboard>
#include <QRandomGenerator>

#include <optional>

// Opens the form once, then loops: a random number picks an action, the action drives a real
// widget through QTest, and broken() compares what the window shows. The actions check nothing
// themselves; they leave notes in changed, copied and picked, which tell broken() what to expect.
// copied and picked last for one step, while changed stays set once it is true. The run stops at
// the first mismatch.
class TestStorm : public QObject
{
    Q_OBJECT
    FormFixture f;
    QRandomGenerator rng;
    bool changed = false;                // whether any change has replaced the placeholder
    bool copied = false;                 // whether this step was a copy
    std::optional<colour::Value> picked; // what this step confirmed in the chooser

    // Gives 0 to n - 1, so n must be positive: a negative one would turn into a huge unsigned
    // bound. Each action draws through here, so the sequence follows from the seed.
    int pick(int n) { return int(rng.bounded(quint32(n))); }

    ChannelScrollBar *anyBar() { return f.bar(pick(3)); }
    QPoint inside(const QRect &r)
    {
        return r.topLeft() + QPoint(pick(r.width()), pick(r.height()));
    }

    void sliderKey()
    {
        static const Qt::Key keys[] = {Qt::Key_Left,   Qt::Key_Right,    Qt::Key_Up,   Qt::Key_Down,
                                       Qt::Key_PageUp, Qt::Key_PageDown, Qt::Key_Home, Qt::Key_End};
        // The 8 is the length of keys and has to change with it.
        QTest::keyClick(anyBar(), keys[pick(8)]);
    }
    void arrowClick()
    {
        ChannelScrollBar *bar = anyBar();
        const auto part = pick(2) ? QStyle::SC_ScrollBarAddLine : QStyle::SC_ScrollBarSubLine;
        QTest::mouseClick(bar, Qt::LeftButton, {}, inside(subControlRect(bar, part)));
    }
    void troughClick()
    {
        ChannelScrollBar *bar = anyBar();
        const QRect trough = subControlRect(bar, pick(2) ? QStyle::SC_ScrollBarAddPage
                                                         : QStyle::SC_ScrollBarSubPage);
        // With the slider at one end, the trough on that side can have no area and so no point to
        // click. The step then does nothing, but is still checked.
        if (!trough.isEmpty())
            QTest::mouseClick(bar, Qt::LeftButton, {}, inside(trough));
    }
    void drag()
    {
        ChannelScrollBar *bar = anyBar();
        QPoint at = subControlRect(bar, QStyle::SC_ScrollBarSlider).center();
        QTest::mousePress(bar, Qt::LeftButton, {}, at);
        for (int moves = 1 + pick(6); moves > 0; --moves) {
            // Each move adds -60 to 60 across and -4 to 4 down to the last position, so a drag of
            // up to six moves can wander beyond the bar's ends.
            at += QPoint(pick(121) - 60, pick(9) - 4);
            QTest::mouseMove(bar, at);
        }
        QTest::mouseRelease(bar, Qt::LeftButton, {}, at);
    }
    void tab()
    {
        QTest::keyClick(QApplication::focusWidget(), pick(2) ? Qt::Key_Tab : Qt::Key_Backtab);
    }
    void chooser(bool confirm)
    {
        const QColor colour(pick(256), pick(256), pick(256));
        // Set up before the click, because the chooser is answered while the click is still being
        // handled.
        const auto watch = whenChooserRuns([confirm, colour](OpenChooser &d) {
            if (confirm) {
                d.setCurrent(colour);
                d.accept();
            } else {
                d.reject();
            }
        });
        QTest::mouseClick(f.ui().Button1, Qt::LeftButton);
        changed = true; // even a cancel writes the code
        if (confirm)
            picked = colour::compose(colour.red(), colour.green(), colour.blue());
    }
    void copy()
    {
        QTest::mouseClick(f.ui().Button2, Qt::LeftButton);
        copied = true;
    }

    // Returns the first mismatch as text, or an empty string when all agree. A QVERIFY in here
    // would leave only this helper, not the test loop.
    QString broken() const
    {
        if (picked && f.swatch() != *picked)
            return QStringLiteral("confirmed %1 but swatch %2")
                .arg(colour::ColorToCode(*picked), colour::ColorToCode(f.swatch()));
        if (f.swatch() != f.barsColour())
            return QStringLiteral("swatch %1 but bars %2")
                .arg(colour::ColorToCode(f.swatch()), colour::ColorToCode(f.barsColour()));
        const QString expected =
            changed ? colour::ColorToCode(f.swatch()).toLower() : QStringLiteral("color code");
        if (f.code() != expected)
            return QStringLiteral("code '%1', expected '%2'").arg(f.code(), expected);
        // Checked only in the step that copied: later actions may change the field while the
        // clipboard keeps the older code.
        if (copied && QGuiApplication::clipboard()->text() != f.code())
            return QStringLiteral("clipboard '%1' but field '%2'")
                .arg(QGuiApplication::clipboard()->text(), f.code());
        return {};
    }

private slots:
    void init() { QVERIFY(f.open()); }
    void cleanup() { f.close(); }

    void invariantsHoldUnderRandomActions()
    {
        const quint32 seed = qEnvironmentVariableIsSet("HUEWICK_STORM_SEED")
                                 ? quint32(qEnvironmentVariableIntValue("HUEWICK_STORM_SEED"))
                                 : QRandomGenerator::global()->generate();
        const int actions = qEnvironmentVariableIsSet("HUEWICK_STORM_ACTIONS")
                                ? qEnvironmentVariableIntValue("HUEWICK_STORM_ACTIONS")
                                : 20000;
        rng.seed(seed);
        qInfo("storm: seed %u, %d actions", seed, actions);

        const QString start = f.code();
        for (int step = 0; step < actions; ++step) {
            // Cleared before each action, or a colour confirmed earlier would be held against a
            // swatch that a slider has since moved.
            copied = false;
            picked.reset();
            // Shares out of 100: keys 30, arrows 12, trough 14, drags 14, tabbing 12, confirming
            // 5, cancelling 3, copying 10. A draw of 56, for example, is a drag.
            const int kind = pick(100);
            if (kind < 30)
                sliderKey();
            else if (kind < 42)
                arrowClick();
            else if (kind < 56)
                troughClick();
            else if (kind < 70)
                drag();
            else if (kind < 82)
                tab();
            else if (kind < 87)
                chooser(true);
            else if (kind < 90)
                chooser(false);
            else
                copy();
            // A key or click may move nothing, as at the end of a range, so the placeholder counts
            // as replaced only once the text differs. This comes before broken(), which picks the
            // expected text by it.
            if (!changed && f.code() != start)
                changed = true;
            const QString fault = broken();
            if (!fault.isEmpty())
                QFAIL(qPrintable(QStringLiteral("seed %1, step %2 (action %3): %4")
                                     .arg(seed)
                                     .arg(step)
                                     .arg(kind)
                                     .arg(fault)));
        }
        qInfo("storm: %d actions, no fault", actions);
    }
};

QTEST_MAIN(TestStorm)
#include "tst_storm.moc"
