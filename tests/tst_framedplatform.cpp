// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Huewick developers
//
// Start-up's choice of platform: what it reads of the command line and the
// environment, when it asks the compositor, and what it hands to Qt.
// The compositors' own answers are checked by tests/wayland/.
#include "framedplatform.h"

#include <QLibraryInfo>
#include <QTemporaryDir>
#include <QVersionNumber>
#include <QtTest>

#include <thread>

#include <wayland-server.h>

using framedplatform::Session;
using namespace Qt::StringLiterals;

namespace {

// The Qt that runs has a Wayland client that can abort as a window hides.
bool qtWaylandRaces()
{
    return QLibraryInfo::version() < QVersionNumber(6, 5);
}

// What Qt is given for "huewick -style Fusion", Qt's X11 platform asked for
// first where x11.
QStringList fusionArguments(bool x11)
{
    QStringList args{u"huewick"_s, u"-style"_s, u"Fusion"_s};
    if (x11)
        args = QStringList{args[0], u"-platform"_s, u"xcb;wayland"_s} + args.mid(1);
    return args;
}

// Sets the variables named for one test, unsets the rest of Qt's choice.
class Environment
{
public:
    explicit Environment(const QStringList &assignments)
    {
        for (const char *name : {"QT_QPA_PLATFORM", "WAYLAND_DISPLAY", "XDG_SESSION_TYPE",
                                 "WAYLAND_SOCKET", "DISPLAY"}) {
            m_saved.append({name, qgetenv(name), qEnvironmentVariableIsSet(name)});
            qunsetenv(name);
        }
        for (const QString &a : assignments) {
            const qsizetype eq = a.indexOf(u'=');
            qputenv(a.left(eq).toLatin1().constData(), a.mid(eq + 1).toUtf8());
        }
    }
    ~Environment()
    {
        for (const Saved &s : m_saved) {
            if (s.set)
                qputenv(s.name, s.value);
            else
                qunsetenv(s.name);
        }
    }

private:
    struct Saved
    {
        const char *name;
        QByteArray value;
        bool set;
    };
    QList<Saved> m_saved;
};

struct Argv
{
    explicit Argv(const QStringList &args)
    {
        for (const QString &a : args)
            storage.append(a.toLocal8Bit());
        for (QByteArray &s : storage)
            pointers.push_back(s.data());
    }
    int argc() const { return int(pointers.size()); }
    char **argv() { return pointers.data(); }
    QList<QByteArray> storage;
    std::vector<char *> pointers;
};

// A compositor of the test's own on its own socket, offering nothing but,
// if asked, the decoration manager's name; it serves from a thread.
class Compositor
{
public:
    Compositor(const QString &runtimeDir, bool offersFrames)
    {
        qputenv("XDG_RUNTIME_DIR", runtimeDir.toLocal8Bit());
        m_display = wl_display_create();
        m_name = wl_display_add_socket_auto(m_display);
        if (offersFrames)
            wl_global_create(m_display, &decorationManager, 1, nullptr,
                             [](wl_client *, void *, uint32_t, uint32_t) {});
        m_thread = std::thread([this] { wl_display_run(m_display); });
    }
    ~Compositor()
    {
        wl_display_terminate(m_display);
        m_thread.join();
        wl_display_destroy(m_display);
    }
    QByteArray name() const { return m_name ? QByteArray(m_name) : QByteArray(); }

private:
    static constexpr wl_interface decorationManager = {
        "zxdg_decoration_manager_v1", 1, 0, nullptr, 0, nullptr};
    wl_display *m_display = nullptr;
    const char *m_name = nullptr;
    std::thread m_thread;
};

} // namespace

class TestFramedPlatform : public QObject
{
    Q_OBJECT
private slots:
    void sessionRead_data();
    void sessionRead();
    void choice_data();
    void choice();
    void argumentsForQt_data();
    void argumentsForQt();
    void compositorAsked_data();
    void compositorAsked();
    void unreachableCompositorLeavesQtsChoice();
};

void TestFramedPlatform::sessionRead_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QStringList>("environment");
    QTest::addColumn<bool>("chosen");
    QTest::addColumn<bool>("wayland");
    QTest::addColumn<bool>("socket");
    QTest::addColumn<bool>("x");

    const QStringList gnome{u"WAYLAND_DISPLAY=wayland-0"_s, u"DISPLAY=:0"_s};
    QTest::newRow("GNOME's session")
        << QStringList{u"huewick"_s} << gnome << false << true << false << true;
    QTest::newRow("-platform") << QStringList{u"huewick"_s, u"-platform"_s, u"wayland"_s} << gnome
                               << true << true << false << true;
    QTest::newRow("--platform") << QStringList{u"huewick"_s, u"--platform"_s, u"wayland"_s} << gnome
                                << true << true << false << true;
    QTest::newRow("-platformtheme is another option")
        << QStringList{u"huewick"_s, u"-platformtheme"_s, u"gtk3"_s} << gnome << false << true
        << false << true;
    QTest::newRow("QT_QPA_PLATFORM")
        << QStringList{u"huewick"_s} << (gnome + QStringList{u"QT_QPA_PLATFORM=wayland"_s}) << true
        << true << false << true;
    QTest::newRow("QT_QPA_PLATFORM empty, as unset")
        << QStringList{u"huewick"_s} << (gnome + QStringList{u"QT_QPA_PLATFORM="_s}) << false
        << true << false << true;
    QTest::newRow("session type alone")
        << QStringList{u"huewick"_s} << QStringList{u"XDG_SESSION_TYPE=wayland"_s, u"DISPLAY=:0"_s}
        << false << true << false << true;
    QTest::newRow("X11 session") << QStringList{u"huewick"_s}
                                 << QStringList{u"XDG_SESSION_TYPE=x11"_s, u"DISPLAY=:0"_s} << false
                                 << false << false << true;
    QTest::newRow("empty DISPLAY")
        << QStringList{u"huewick"_s} << QStringList{u"WAYLAND_DISPLAY=wayland-0"_s, u"DISPLAY="_s}
        << false << true << false << false;
    QTest::newRow("socket handed over")
        << QStringList{u"huewick"_s} << (gnome + QStringList{u"WAYLAND_SOCKET=3"_s}) << false
        << true << true << true;
    QTest::newRow("no arguments at all")
        << QStringList{} << gnome << false << true << false << true;
}

void TestFramedPlatform::sessionRead()
{
    QFETCH(QStringList, args);
    QFETCH(QStringList, environment);
    Environment env(environment);
    Argv argv(args);
    const Session s = framedplatform::session(argv.argc(), argv.argv());
    QTEST(s.platformChosen, "chosen");
    QTEST(s.wayland, "wayland");
    QTEST(s.socketHandedOver, "socket");
    QTEST(s.xDisplay, "x");
}

void TestFramedPlatform::choice_data()
{
    QTest::addColumn<bool>("chosen");
    QTest::addColumn<bool>("wayland");
    QTest::addColumn<bool>("socket");
    QTest::addColumn<bool>("x");
    QTest::addColumn<bool>("serverFrames");
    QTest::addColumn<bool>("races");
    QTest::addColumn<bool>("asked");
    QTest::addColumn<bool>("x11");

    QTest::newRow("GNOME, Weston")
        << false << true << false << true << false << false << true << true;
    QTest::newRow("KWin, sway") << false << true << false << true << true << false << true << false;
    QTest::newRow("KWin, sway, Qt 6.4")
        << false << true << false << true << true << true << false << true;
    QTest::newRow("GNOME, Qt 6.4")
        << false << true << false << true << false << true << false << true;
    QTest::newRow("no X display, Qt 6.4")
        << false << true << false << false << true << true << false << false;
    QTest::newRow("no X display") << false << true << false << false << false << false << false
                                  << false;
    QTest::newRow("the user's platform")
        << true << true << false << true << false << false << false << false;
    QTest::newRow("the user's platform, Qt 6.4")
        << true << true << false << true << true << true << false << false;
    QTest::newRow("X11 session") << false << false << false << true << false << true << false
                                 << false;
    QTest::newRow("socket handed over")
        << false << true << true << true << false << true << false << false;
}

void TestFramedPlatform::choice()
{
    QFETCH(bool, chosen);
    QFETCH(bool, wayland);
    QFETCH(bool, socket);
    QFETCH(bool, x);
    QFETCH(bool, serverFrames);
    QFETCH(bool, races);
    Session s;
    s.platformChosen = chosen;
    s.wayland = wayland;
    s.socketHandedOver = socket;
    s.xDisplay = x;
    s.waylandClientRaces = races;
    // The compositor is asked only where its answer decides.
    bool asked = false;
    const bool x11 = framedplatform::preferX11(s, [&] {
        asked = true;
        return serverFrames;
    });
    QTEST(asked, "asked");
    QTEST(x11, "x11");
}

void TestFramedPlatform::argumentsForQt_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QStringList>("environment");
    QTest::addColumn<QStringList>("expected");

    // No compositor answers on this name: Qt's own choice stands, but for a
    // Qt whose Wayland client can abort, which runs on X11 wherever it can.
    QTest::newRow("unanswered") << QStringList{u"huewick"_s, u"-style"_s, u"Fusion"_s}
                                << QStringList{u"WAYLAND_DISPLAY=huewick-nobody-here"_s,
                                               u"DISPLAY=:0"_s}
                                << fusionArguments(qtWaylandRaces());
    QTest::newRow("X11 session") << QStringList{u"huewick"_s} << QStringList{u"DISPLAY=:0"_s}
                                 << QStringList{u"huewick"_s};
}

void TestFramedPlatform::argumentsForQt()
{
    QFETCH(QStringList, args);
    QFETCH(QStringList, environment);
    QTemporaryDir runtime;
    QVERIFY(runtime.isValid());
    Environment env(environment);
    qputenv("XDG_RUNTIME_DIR", runtime.path().toLocal8Bit());
    Argv argv(args);
    const std::vector<char *> out = framedplatform::qtArguments(argv.argc(), argv.argv());
    QVERIFY(!out.empty());
    QCOMPARE(out.back(), nullptr);
    QStringList got;
    for (std::size_t i = 0; i + 1 < out.size(); ++i)
        got.append(QString::fromLocal8Bit(out[i]));
    QTEST(got, "expected");
}

void TestFramedPlatform::compositorAsked_data()
{
    QTest::addColumn<bool>("offersFrames");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("no frames offered") << false << fusionArguments(true);
    QTest::newRow("frames offered") << true << fusionArguments(qtWaylandRaces());
}

void TestFramedPlatform::compositorAsked()
{
    QFETCH(bool, offersFrames);
    QTemporaryDir runtime;
    QVERIFY(runtime.isValid());
    Environment env({u"DISPLAY=:0"_s});
    Compositor compositor(runtime.path(), offersFrames);
    QVERIFY(!compositor.name().isEmpty());
    qputenv("WAYLAND_DISPLAY", compositor.name());
    QCOMPARE(framedplatform::compositorDrawsFrames(), offersFrames);

    Argv argv({u"huewick"_s, u"-style"_s, u"Fusion"_s});
    const std::vector<char *> out = framedplatform::qtArguments(argv.argc(), argv.argv());
    QStringList got;
    for (std::size_t i = 0; i + 1 < out.size(); ++i)
        got.append(QString::fromLocal8Bit(out[i]));
    QTEST(got, "expected");
}

void TestFramedPlatform::unreachableCompositorLeavesQtsChoice()
{
    QTemporaryDir runtime;
    QVERIFY(runtime.isValid());
    Environment env({u"WAYLAND_DISPLAY=huewick-nobody-here"_s});
    qputenv("XDG_RUNTIME_DIR", runtime.path().toLocal8Bit());
    QVERIFY(framedplatform::compositorDrawsFrames());
}

QTEST_GUILESS_MAIN(TestFramedPlatform)
#include "tst_framedplatform.moc"
