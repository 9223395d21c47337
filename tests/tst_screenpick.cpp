// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Huewick developers
//
// The chooser's screen pick in a Wayland session, through a stand-in for the
// desktop's portal on a bus of the test's own. Run on the offscreen platform,
// where Qt offers a grab of its own, as on Xwayland, and on native Wayland,
// where it offers none.
#include "formfixture.h"
#include "portalpicker.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QDBusVirtualObject>
#include <QLabel>
#include <QLayout>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <cmath>
#include <limits>

namespace {

const QString Desktop = QStringLiteral("/org/freedesktop/portal/desktop");

// What the desktop's portal answers, set by each test.
class StandInPortal : public QDBusVirtualObject
{
public:
    QVariant version = 2u; // invalid: the portal has no Screenshot interface
    int versionAfter = 0;  // ms before the version is answered, as by a portal starting up
    bool refuse = false;   // PickColor answers with an error
    bool silent = false;   // no Response ever comes
    bool respondFirst = false;
    bool ownPath = false;    // the request's path is the portal's choice, as before 0.9
    bool closeFails = false; // Close answers with an error
    uint response = 0;
    QVariantMap results;
    // Sent on the request's path before the answer, and after it.
    QList<QVariantList> before, after;

    int asked = 0;
    QStringList parents;
    QStringList requests;
    QStringList closed;

    static QDBusMessage responseOn(const QString &request, const QVariantList &arguments)
    {
        auto signal = QDBusMessage::createSignal(
            request, QStringLiteral("org.freedesktop.portal.Request"), QStringLiteral("Response"));
        signal.setArguments(arguments);
        return signal;
    }

    QString introspect(const QString &) const override { return {}; }
    bool handleMessage(const QDBusMessage &message, const QDBusConnection &bus) override
    {
        if (message.member() == QLatin1String("Get")) {
            ++asked;
            message.setDelayedReply(true);
            const QDBusMessage reply =
                version.isValid() ? message.createReply(QVariant::fromValue(QDBusVariant(version)))
                                  : message.createErrorReply(QDBusError::UnknownInterface,
                                                             QStringLiteral("no Screenshot here"));
            QTimer::singleShot(versionAfter, [bus, reply] { bus.send(reply); });
        } else if (message.member() == QLatin1String("PickColor")) {
            parents << message.arguments().value(0).toString();
            if (refuse) {
                bus.send(message.createErrorReply(QDBusError::AccessDenied, QStringLiteral("no")));
                return true;
            }
            const auto options = qdbus_cast<QVariantMap>(message.arguments().value(1));
            QString sender = message.service().mid(1);
            sender.replace(QLatin1Char('.'), QLatin1Char('_'));
            const QString request =
                ownPath ? Desktop + QStringLiteral("/request/portal/own")
                        : QStringLiteral("%1/request/%2/%3")
                              .arg(Desktop, sender,
                                   options.value(QStringLiteral("handle_token")).toString());
            requests << request;
            QList<QDBusMessage> answers;
            for (const QVariantList &arguments : std::as_const(before))
                answers << responseOn(request, arguments);
            answers << responseOn(request, {response, results});
            for (const QVariantList &arguments : std::as_const(after))
                answers << responseOn(request, arguments);
            const auto send = [bus, answers] {
                for (const QDBusMessage &answer : answers)
                    bus.send(answer);
            };
            if (!silent && respondFirst)
                send();
            bus.send(message.createReply(QVariant::fromValue(QDBusObjectPath(request))));
            // A portal that names the request itself answers once the caller
            // has had the name, as any portal answers after the user's click.
            if (!silent && !respondFirst)
                QTimer::singleShot(ownPath ? 200 : 0, send);
        } else if (message.member() == QLatin1String("Close")) {
            closed << message.path();
            bus.send(closeFails ? message.createErrorReply(QDBusError::Failed,
                                                           QStringLiteral("not closing"))
                                : message.createReply());
        } else {
            return false;
        }
        return true;
    }
};

// A D-Bus structure of the values given, as the portal sends its colour.
template <typename... Values> QVariant structure(Values... values)
{
    QDBusArgument argument;
    argument.beginStructure();
    (argument << ... << values);
    argument.endStructure();
    return QVariant::fromValue(argument);
}

QVariant rgb(double r, double g, double b)
{
    return structure(r, g, b);
}

// A D-Bus dictionary of strings to values of type V.
template <typename V> QVariant dictionary(const QString &key, const V &value)
{
    QDBusArgument argument;
    argument.beginMap(QMetaType::fromType<QString>(), QMetaType::fromType<V>());
    argument.beginMapEntry();
    argument << key << value;
    argument.endMapEntry();
    argument.endMap();
    return QVariant::fromValue(argument);
}

// Sees the warnings that match, and hands every message on to QtTest.
class WarningWatch
{
public:
    explicit WarningWatch(const QString &pattern)
    {
        s_pattern = QRegularExpression(pattern);
        s_seen = false;
        s_previous = qInstallMessageHandler(handle);
    }
    ~WarningWatch() { qInstallMessageHandler(s_previous); }
    bool seen() const { return s_seen; }

private:
    static void handle(QtMsgType type, const QMessageLogContext &context, const QString &text)
    {
        if (type == QtWarningMsg && s_pattern.match(text).hasMatch())
            s_seen = true;
        s_previous(type, context, text);
    }
    static inline QtMessageHandler s_previous = nullptr;
    static inline QRegularExpression s_pattern;
    static inline bool s_seen = false;
};

// Starts a dbus-daemon of the test's own, listening in dir, that starts
// nothing, so that no portal but the stand-in answers; its address, or empty.
QString startBus(QProcess &daemon, const QString &dir)
{
    QFile config(dir + QStringLiteral("/bus.conf"));
    if (!config.open(QIODevice::WriteOnly))
        return {};
    config.write(
        QStringLiteral("<busconfig><type>session</type><listen>unix:dir=%1</listen>"
                       "<auth>EXTERNAL</auth><policy context=\"default\">"
                       "<allow send_destination=\"*\" eavesdrop=\"true\"/>"
                       "<allow eavesdrop=\"true\"/><allow own=\"*\"/></policy></busconfig>")
            .arg(dir)
            .toUtf8());
    config.close();
    daemon.start(QStringLiteral("dbus-daemon"),
                 {QStringLiteral("--nofork"), QStringLiteral("--print-address=1"),
                  QStringLiteral("--config-file=") + config.fileName()});
    if (daemon.waitForStarted(10000) && daemon.waitForReadyRead(10000))
        return QString::fromUtf8(daemon.readLine().trimmed());
    return {};
}

} // namespace

class TestScreenPick : public QObject
{
    Q_OBJECT
    FormFixture f;
    const QString busAddress;
    std::unique_ptr<StandInPortal> portal;

    static QDBusConnection portalBus() { return QDBusConnection(QStringLiteral("portal")); }
    void startPortal()
    {
        portal = std::make_unique<StandInPortal>();
        QVERIFY(portalBus().registerVirtualObject(Desktop, portal.get(), QDBusConnection::SubPath));
        QVERIFY(portalBus().registerService(QStringLiteral("org.freedesktop.portal.Desktop")));
    }
    void stopPortal()
    {
        portalBus().unregisterService(QStringLiteral("org.freedesktop.portal.Desktop"));
        portalBus().unregisterObject(Desktop, QDBusConnection::UnregisterTree);
    }

    static bool nativeWayland()
    {
        return QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
    }
    // Where the platform can grab windows, Qt offers a grab of its own.
    static bool qtGrabs() { return !nativeWayland(); }
    // The session is Wayland's: on offscreen by its display's name alone.
    static void waylandSession(bool wayland)
    {
        if (nativeWayland())
            return;
        if (wayland)
            qputenv("WAYLAND_DISPLAY", "huewick-test");
        else
            qunsetenv("WAYLAND_DISPLAY");
    }
    static QPushButton *pickButton(QColorDialog *dialog)
    {
        for (auto *b : dialog->findChildren<QPushButton *>()) {
            if (b->text() == QColorDialog::tr("&Pick Screen Color"))
                return b;
        }
        return nullptr;
    }

    // Opens the chooser from the window and cancels it: whether it showed the pick.
    bool pickShownInNextChooser()
    {
        bool shown = false;
        const auto watch = whenChooserRuns([&](OpenChooser &d) {
            QPushButton *button = pickButton(d.dialog);
            shown = button && button->isVisible();
            d.reject();
        });
        QTest::mouseClick(f.ui().Button1, Qt::LeftButton);
        return shown;
    }

public:
    explicit TestScreenPick(const QString &busAddress) : busAddress(busAddress) {}

private slots:
    void initTestCase()
    {
        if (busAddress.isEmpty())
            QSKIP("dbus-daemon cannot be started here");
        QVERIFY(QDBusConnection::sessionBus().isConnected());
        QVERIFY(QDBusConnection::connectToBus(busAddress, QStringLiteral("portal")).isConnected());
    }
    void cleanupTestCase() { QDBusConnection::disconnectFromBus(QStringLiteral("portal")); }
    // Each test opens the window once it has set up the desktop: the window
    // asks the desktop as it first shows.
    void init()
    {
        waylandSession(true);
        startPortal();
    }
    bool open() { return f.open(FormFixture::Wait::Exposed); }
    void cleanup()
    {
        f.close();
        stopPortal();
        portal.reset();
    }

    void offered_data();
    void offered();
    void slowPortal_data();
    void slowPortal();
    void picks_data();
    void picks();
    void altPStartsThePick();
    void unansweredPickEnds();
    void cancelledChooserClosesPick();
    void lateAnswerToAnAbandonedPick();
    void portalLeavingEndsThePick();
    void busGone_data();
    void busGone();
    void probeUnanswered();
};

void TestScreenPick::offered_data()
{
    QTest::addColumn<bool>("wayland");
    QTest::addColumn<QVariant>("version");
    QTest::addColumn<bool>("shown");

    QTest::newRow("X11 session") << false << QVariant(2u) << qtGrabs();
    QTest::newRow("X11 session, no portal") << false << QVariant() << qtGrabs();
    QTest::newRow("Wayland, no portal") << true << QVariant() << false;
    QTest::newRow("Wayland, Screenshot 1: no colour picking") << true << QVariant(1u) << false;
    QTest::newRow("Wayland, version as text") << true << QVariant(QStringLiteral("2")) << false;
    QTest::newRow("Wayland, Screenshot 2") << true << QVariant(2u) << true;
    QTest::newRow("Wayland, Screenshot 4") << true << QVariant(4u) << true;
}

// The pick is offered where Qt's grab sees the screen (an X11 session), or
// where the portal can pick; then it sits under the basic colours.
void TestScreenPick::offered()
{
    QFETCH(bool, wayland);
    QFETCH(QVariant, version);
    QFETCH(bool, shown);
    if (!wayland && nativeWayland())
        QSKIP("a native Wayland client is in a Wayland session");
    waylandSession(wayland);
    portal->version = version;
    if (!version.isValid())
        stopPortal();
    QVERIFY(open());

    bool visible = false, under = false, infoShown = false;
    const auto watch = whenChooserRuns([&](OpenChooser &d) {
        QPushButton *button = pickButton(d.dialog);
        visible = button && button->isVisible();
        if (button) {
            // Under the basic colours' label and well, as Qt puts its own.
            const QLayout *column = nullptr;
            for (auto *l : d.dialog->findChildren<QBoxLayout *>()) {
                if (l->indexOf(button) >= 0)
                    column = l;
            }
            under = column && column->indexOf(button) == 2 &&
                    qobject_cast<QLabel *>(column->itemAt(0)->widget());
            // Qt's line telling the cursor's place is for its grab only.
            auto *info = column && column->count() > 3
                             ? qobject_cast<QLabel *>(column->itemAt(3)->widget())
                             : nullptr;
            infoShown = info && info->isVisible();
        }
        d.reject();
    });
    QTest::mouseClick(f.ui().Button1, Qt::LeftButton);
    QCOMPARE(visible, shown);
    if (shown)
        QVERIFY2(under, "the pick button is not under the basic colours");
    // An X11 session asks no portal; a Wayland one asks it before showing.
    QCOMPARE(portal->asked > 0, wayland && version.isValid());
    QCOMPARE(infoShown, !wayland && qtGrabs());
}

void TestScreenPick::slowPortal_data()
{
    QTest::addColumn<int>("chooserAfter");
    QTest::addColumn<bool>("inFirstFrame");

    // The portal answers the window's question 1 s after it is asked.
    QTest::newRow("chooser opened once the desktop has answered") << 2000 << true;
    QTest::newRow("chooser opened at once") << 0 << false;
}

// A portal that is slow to start: the window asks it as it first shows and
// keeps the answer, so a chooser opened later has the button from its first
// frame, and one opened before the answer grows it once it comes.
void TestScreenPick::slowPortal()
{
    QFETCH(int, chooserAfter);
    QFETCH(bool, inFirstFrame);
    portal->versionAfter = 1000;
    QVERIFY(open());
    QTRY_COMPARE(portal->asked, 1);
    QTest::qWait(chooserAfter);

    bool firstFrame = true, later = false;
    const auto watch = whenChooserRuns([&](OpenChooser &d) {
        QPushButton *button = pickButton(d.dialog);
        firstFrame = button && button->isVisible();
        later = button && QTest::qWaitFor([&] { return button->isVisible(); }, 5000);
        d.reject();
    });
    QTest::mouseClick(f.ui().Button1, Qt::LeftButton);
    QCOMPARE(firstFrame, inFirstFrame);
    QVERIFY2(later, "the pick button never showed");

    // The answer holds for the run: the next chooser asks nothing.
    QVERIFY(pickShownInNextChooser());
    QCOMPARE(portal->asked, 1);
}

void TestScreenPick::picks_data()
{
    QTest::addColumn<uint>("response");
    QTest::addColumn<QVariant>("colour");
    QTest::addColumn<QString>("how");
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("warning");
    QTest::addColumn<bool>("offeredAfter");
    QTest::addColumn<QVariantList>("before"); // Responses sent before the answer
    QTest::addColumn<QVariantList>("after");

    const QString kept = QStringLiteral("#336699");
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // GNOME Shell's answer for #12ab34.
    const QVariant green = rgb(0.0706, 0.6706, 0.2039);
    QTest::newRow("a colour") << 0u << green << QString() << "#12ab34" << QString() << true
                              << QVariantList() << QVariantList();
    QTest::newRow("black") << 0u << rgb(0, 0, 0) << QString() << "#000000" << QString() << true
                           << QVariantList() << QVariantList();
    QTest::newRow("white") << 0u << rgb(1, 1, 1) << QString() << "#ffffff" << QString() << true
                           << QVariantList() << QVariantList();
    QTest::newRow("answered before the call returns")
        << 0u << green << "respondFirst"
        << "#12ab34" << QString() << true << QVariantList() << QVariantList();
    QTest::newRow("a request path of the portal's own")
        << 0u << green << "ownPath"
        << "#12ab34" << QString() << true << QVariantList() << QVariantList();
    QTest::newRow("cancelled by the user") << 1u << green << QString() << kept << QString() << true
                                           << QVariantList() << QVariantList();
    QTest::newRow("the desktop failed")
        << 2u << green << QString() << kept << "could not pick a colour \\(response 2\\)" << false
        << QVariantList() << QVariantList();
    QTest::newRow("the call refused")
        << 0u << green << "refuse" << kept << "refused to pick a colour" << false << QVariantList()
        << QVariantList();
    QTest::newRow("no colour") << 0u << QVariant() << QString() << kept << "held no colour" << true
                               << QVariantList() << QVariantList();
    QTest::newRow("colour as text")
        << 0u << QVariant(QStringLiteral("#12ab34")) << QString() << kept << "held no colour"
        << true << QVariantList() << QVariantList();
    QTest::newRow("colour as integers")
        << 0u << structure(18, 171, 52) << QString() << kept << "held no colour" << true
        << QVariantList() << QVariantList();
    QTest::newRow("two channels") << 0u << structure(0.5, 0.5) << QString() << kept
                                  << "held no colour" << true << QVariantList() << QVariantList();
    QTest::newRow("above 1") << 0u << rgb(1.5, 0, 0) << QString() << kept << "held no colour"
                             << true << QVariantList() << QVariantList();
    QTest::newRow("a little above 1")
        << 0u << rgb(1.01, 0, 0) << QString() << kept << "held no colour" << true << QVariantList()
        << QVariantList();
    QTest::newRow("below 0") << 0u << rgb(0, -0.01, 0) << QString() << kept << "held no colour"
                             << true << QVariantList() << QVariantList();
    // What float arithmetic gives for 0 and 1 is 0 and 1.
    const double ulp = std::numeric_limits<double>::epsilon();
    const double tiniest = std::numeric_limits<double>::denorm_min();
    QTest::newRow("a hair outside 0 to 1")
        << 0u << rgb(1.0000001, -1e-12, 1 + ulp) << QString() << "#ff00ff" << QString() << true
        << QVariantList() << QVariantList();
    QTest::newRow("the least outside 0 to 1")
        << 0u << rgb(-tiniest, 1 + ulp, -tiniest) << QString() << "#00ff00" << QString() << true
        << QVariantList() << QVariantList();
    QTest::newRow("not a number") << 0u << rgb(0, 0, nan) << QString() << kept << "held no colour"
                                  << true << QVariantList() << QVariantList();

    // Responses of other signatures are ignored, as if another had sent them:
    // the pick goes on to the sound answer.
    const QVariant red = rgb(1, 0, 0);
    const auto first = [&](const char *name, const QVariantList &response) {
        QTest::newRow(name) << 0u << green << QString() << "#12ab34" << QString() << true
                            << QVariantList{QVariant(response)} << QVariantList();
    };
    first("first a Response of a{ss}",
          {0u, dictionary(QStringLiteral("color"), QStringLiteral("#ff0000"))});
    first("first a Response of a{sd}", {0u, dictionary(QStringLiteral("color"), 1.0)});
    first("first a Response of a{sv} and more",
          {0u, QVariantMap{{QStringLiteral("color"), red}}, QStringLiteral("more")});
    first("first a Response of a code alone", {0u});
    first("first a Response with a signed code", {0, QVariantMap{{QStringLiteral("color"), red}}});
    first("first a Response of a{sv} alone", {QVariantMap{{QStringLiteral("color"), red}}});
    QTest::newRow("a second Response")
        << 0u << green << QString() << "#12ab34" << QString() << true << QVariantList()
        << QVariantList{QVariant(QVariantList{0u, QVariantMap{{QStringLiteral("color"), red}}})};
}

// A pick ends with the colour the desktop gave, in every field, or with the
// chooser's colour as it was; either way the button is back for another.
void TestScreenPick::picks()
{
    QFETCH(uint, response);
    QFETCH(QVariant, colour);
    QFETCH(QString, how);
    QFETCH(QString, code);
    QFETCH(QString, warning);
    QFETCH(bool, offeredAfter);
    QFETCH(QVariantList, before);
    QFETCH(QVariantList, after);
    for (const QVariant &arguments : std::as_const(before))
        portal->before << arguments.toList();
    for (const QVariant &arguments : std::as_const(after))
        portal->after << arguments.toList();
    portal->response = response;
    if (colour.isValid())
        portal->results.insert(QStringLiteral("color"), colour);
    portal->respondFirst = how == QLatin1String("respondFirst");
    portal->ownPath = how == QLatin1String("ownPath");
    portal->refuse = how == QLatin1String("refuse");
    if (!warning.isEmpty())
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(warning));
    QVERIFY(open());

    bool ended = false, enabledAgain = false, shownAfter = false;
    QString html;
    const auto watch = whenChooserRuns([&](OpenChooser &d) {
        d.setCurrent(QColor(0x33, 0x66, 0x99));
        QPushButton *button = pickButton(d.dialog);
        if (!button || !button->isVisible()) {
            d.reject();
            return;
        }
        QTest::mouseClick(button, Qt::LeftButton);
        ended = QTest::qWaitFor([&] { return button->isEnabled(); }, 5000);
        enabledAgain = button->isEnabled();
        shownAfter = button->isVisible();
        // The dialog's own HTML field, one of the fields a pick fills.
        for (auto *edit : d.dialog->findChildren<QLineEdit *>()) {
            if (edit->text().startsWith(QLatin1Char('#')))
                html = edit->text();
        }
        d.accept();
    });
    QTest::mouseClick(f.ui().Button1, Qt::LeftButton);
    QVERIFY2(ended, "the pick never ended");
    QVERIFY(enabledAgain);
    QCOMPARE(portal->parents, QStringList{QString()});
    QCOMPARE(html, code);
    QCOMPARE(f.code(), code);
    QVERIFY(f.consistent());
    // An answered pick is over for the portal too: nothing to close.
    QCOMPARE(portal->closed, QStringList());

    // A desktop that could not pick is not offered again, in this run or
    // the next; any other ending leaves the pick offered.
    QCOMPARE(shownAfter, offeredAfter);
    QCOMPARE(pickShownInNextChooser(), offeredAfter);
}

// The button keeps its mnemonic, Qt's or ours: Alt+P picks.
void TestScreenPick::altPStartsThePick()
{
    portal->results.insert(QStringLiteral("color"), rgb(0, 0, 1));
    QVERIFY(open());
    bool active = false, ended = false;
    const auto watch = whenChooserRuns([&](OpenChooser &d) {
        d.dialog->activateWindow();
        active = QTest::qWaitFor([&] { return QApplication::activeWindow() == d.dialog; }, 5000);
        QPushButton *button = pickButton(d.dialog);
        if (active && button && QTest::qWaitFor([&] { return button->isVisible(); }, 5000)) {
            QTest::keyClick(d.dialog, Qt::Key_P, Qt::AltModifier);
            ended = QTest::qWaitFor(
                [&] { return !portal->parents.isEmpty() && button->isEnabled(); }, 5000);
        }
        d.accept();
    });
    QTest::mouseClick(f.ui().Button1, Qt::LeftButton);
    if (!active)
        QSKIP("the platform activates no window of a client's own");
    QVERIFY2(ended, "Alt+P started no pick, or it never ended");
    QCOMPARE(f.code(), QStringLiteral("#0000ff"));
}

// A portal that takes the call and never answers: the pick ends without a
// colour once its patience runs out, and the portal is told to close it.
void TestScreenPick::unansweredPickEnds()
{
    portal->silent = true;
    PortalPicker picker(QDBusConnection::sessionBus(), nullptr, std::chrono::milliseconds(300));
    QSignalSpy picked(&picker, &PortalPicker::picked);
    QSignalSpy ended(&picker, &PortalPicker::ended);
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("no colour within")));
    picker.pick(QStringLiteral("x11:2a"));
    QVERIFY(picker.picking());
    QVERIFY(ended.wait(5000));
    QCOMPARE(ended.first().first().value<PortalPicker::Ending>(), PortalPicker::Ending::Unanswered);
    QCOMPARE(picked.count(), 0);
    QVERIFY(!picker.picking());
    QCOMPARE(portal->parents, QStringList{QStringLiteral("x11:2a")});
    QTRY_COMPARE(portal->closed.size(), 1);
    QVERIFY(portal->closed.first().startsWith(Desktop + QStringLiteral("/request/")));
    // A second pick can start, and is answered.
    portal->silent = false;
    portal->results.insert(QStringLiteral("color"), rgb(1, 0, 0));
    picker.pick(QString());
    QVERIFY(picked.wait(5000));
    QCOMPARE(picked.first().first().value<QColor>(), QColor(Qt::red));
}

// Cancel while the desktop's picker is up: the chooser closes, and the
// portal is told to close the pick rather than left with an answer nobody
// waits for. The window does not wait for the portal's reply: the stand-in
// answers on this thread, so its refusal is heard only where the thread went
// back to its events.
void TestScreenPick::cancelledChooserClosesPick()
{
    portal->silent = true;
    portal->closeFails = true;
    const QString refused = QStringLiteral("did not close its pick: not closing");
    const WarningWatch warning(refused);
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(refused));
    QVERIFY(open());
    bool picking = false;
    const auto watch = whenChooserRuns([&](OpenChooser &d) {
        d.setCurrent(QColor(0x33, 0x66, 0x99));
        QPushButton *button = pickButton(d.dialog);
        if (button && button->isVisible()) {
            QTest::mouseClick(button, Qt::LeftButton);
            picking = QTest::qWaitFor([&] { return !portal->parents.isEmpty(); }, 5000);
        }
        d.reject();
    });
    QTest::mouseClick(f.ui().Button1, Qt::LeftButton);
    QVERIFY(picking);
    QVERIFY(!QApplication::activeModalWidget());
    QTRY_COMPARE(portal->closed.size(), 1);
    QTRY_VERIFY2(warning.seen(), "the refusal of Close was never heard: the window waited for it");
}

// Every pick of the run has a request path of its own. A portal that ignores
// Close and answers an abandoned pick late, while the next chooser picks,
// gives that pick nothing: the chooser takes only its own pick's answer.
void TestScreenPick::lateAnswerToAnAbandonedPick()
{
    portal->silent = true;
    QVERIFY(open());
    const auto pickIn = [&](OpenChooser &d) {
        QPushButton *button = pickButton(d.dialog);
        if (!button || !QTest::qWaitFor([&] { return button->isVisible(); }, 5000))
            return false;
        const qsizetype before = portal->requests.size();
        QTest::mouseClick(button, Qt::LeftButton);
        return QTest::qWaitFor([&] { return portal->requests.size() > before; }, 5000);
    };
    bool firstAsked = false;
    {
        const auto watch = whenChooserRuns([&](OpenChooser &d) {
            firstAsked = pickIn(d);
            d.reject();
        });
        QTest::mouseClick(f.ui().Button1, Qt::LeftButton);
    }
    QVERIFY(firstAsked);
    const QString abandoned = portal->requests.first();

    bool secondAsked = false, ended = false;
    const auto watch = whenChooserRuns([&](OpenChooser &d) {
        d.setCurrent(QColor(0x33, 0x66, 0x99));
        secondAsked = pickIn(d);
        if (secondAsked) {
            QDBusConnection bus = portalBus();
            bus.send(StandInPortal::responseOn(
                abandoned, {0u, QVariantMap{{QStringLiteral("color"), rgb(1, 0, 0)}}}));
            bus.send(StandInPortal::responseOn(
                portal->requests.last(),
                {0u, QVariantMap{{QStringLiteral("color"), rgb(0, 0, 1)}}}));
            ended = QTest::qWaitFor([&] { return pickButton(d.dialog)->isEnabled(); }, 5000);
        }
        d.accept();
    });
    QTest::mouseClick(f.ui().Button1, Qt::LeftButton);
    QVERIFY(secondAsked);
    QCOMPARE(portal->requests.size(), 2);
    QVERIFY2(portal->requests.last() != abandoned, qPrintable(abandoned));
    QVERIFY(ended);
    QCOMPARE(f.code(), QStringLiteral("#0000ff"));
}

// A portal that exits or gives up its name mid-pick will never answer: the
// pick ends at once, as one the desktop could not make.
void TestScreenPick::portalLeavingEndsThePick()
{
    portal->silent = true;
    PortalPicker picker(QDBusConnection::sessionBus());
    QSignalSpy picked(&picker, &PortalPicker::picked);
    QSignalSpy ended(&picker, &PortalPicker::ended);
    picker.pick(QString());
    QTRY_COMPARE(portal->requests.size(), 1);
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("left the bus mid-pick")));
    stopPortal();
    QVERIFY(ended.wait(5000));
    QCOMPARE(ended.first().first().value<PortalPicker::Ending>(),
             PortalPicker::Ending::DesktopFailed);
    QCOMPARE(picked.count(), 0);
    QVERIFY(!picker.picking());
}

void TestScreenPick::busGone_data()
{
    QTest::addColumn<bool>("midPick");
    QTest::newRow("before the pick") << false;
    QTest::newRow("mid-pick") << true;
}

// The session bus goes away (its daemon killed, as when a session's bus is
// restarted), before a pick or during one: the pick ends as one the desktop
// could not make, with a warning, after pick() has returned; nothing aborts.
// On a bus of its own, so that the other tests keep theirs.
void TestScreenPick::busGone()
{
    QFETCH(bool, midPick);
    QTemporaryDir dir;
    QProcess daemon;
    const QString address = startBus(daemon, dir.path());
    QVERIFY2(!address.isEmpty(), "dbus-daemon did not start");
    const QString portalSide = QStringLiteral("gone-portal"), pickerSide = QStringLiteral("gone");
    QDBusConnection bus = QDBusConnection::connectToBus(address, pickerSide);
    QDBusConnection theirs = QDBusConnection::connectToBus(address, portalSide);
    StandInPortal stand;
    stand.silent = true;
    QVERIFY(theirs.registerVirtualObject(Desktop, &stand, QDBusConnection::SubPath));
    QVERIFY(theirs.registerService(QStringLiteral("org.freedesktop.portal.Desktop")));
    {
        PortalPicker picker(bus);
        QSignalSpy picked(&picker, &PortalPicker::picked);
        QSignalSpy ended(&picker, &PortalPicker::ended);
        if (midPick) {
            picker.pick(QString());
            QTRY_COMPARE(stand.requests.size(), 1);
        }
        // One warning, and only one.
        QTest::failOnWarning(QRegularExpression(QStringLiteral("pick")));
        QTest::ignoreMessage(QtWarningMsg,
                             QRegularExpression(midPick ? QStringLiteral("went away mid-pick")
                                                        : QStringLiteral("session bus is gone")));
        daemon.kill();
        QVERIFY(daemon.waitForFinished(5000));
        QTRY_VERIFY(!bus.isConnected());
        if (!midPick) {
            picker.pick(QString());
            QCOMPARE(ended.count(), 0);
        }
        QTRY_COMPARE(ended.count(), 1);
        QCOMPARE(ended.first().first().value<PortalPicker::Ending>(),
                 PortalPicker::Ending::DesktopFailed);
        QCOMPARE(picked.count(), 0);
        QVERIFY(!picker.picking());
    }
    QDBusConnection::disconnectFromBus(pickerSide);
    QDBusConnection::disconnectFromBus(portalSide);
}

// A portal that answers the question of its version after the call's 10 s
// gives no pick for the run, and says so once.
void TestScreenPick::probeUnanswered()
{
    portal->versionAfter = 11000;
    PortalPicker picker(QDBusConnection::sessionBus());
    QSignalSpy availability(&picker, &PortalPicker::availability);
    QTest::failOnWarning(QRegularExpression(QStringLiteral("portal")));
    QTest::ignoreMessage(QtWarningMsg,
                         QRegularExpression(QStringLiteral("did not say within 10 s whether")));
    picker.probe();
    QVERIFY(availability.wait(20000));
    QCOMPARE(availability.first().first().toBool(), false);
}

// The session bus is the test's from the start: Qt 6.8 asks it for the portal
// as the application starts.
int main(int argc, char **argv)
{
    QTemporaryDir dir;
    QProcess daemon;
    const QString address = dir.isValid() ? startBus(daemon, dir.path()) : QString();
    if (!address.isEmpty())
        qputenv("DBUS_SESSION_BUS_ADDRESS", address.toUtf8());

    int status;
    {
        QApplication app(argc, argv);
        QTEST_SET_MAIN_SOURCE_PATH
        TestScreenPick test(address);
        status = QTest::qExec(&test, argc, argv);
    }
    daemon.terminate();
    daemon.waitForFinished(5000);
    return status;
}

#include "tst_screenpick.moc"
