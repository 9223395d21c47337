// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Huewick developers
#include "portalpicker.h"

#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusServiceWatcher>
#include <QDBusVariant>
#include <QGuiApplication>
#include <QLoggingCategory>

#include <cmath>
#include <optional>

namespace {

Q_LOGGING_CATEGORY(lcPortal, "huewick.portal")

const QString Service = QStringLiteral("org.freedesktop.portal.Desktop");
const QString Path = QStringLiteral("/org/freedesktop/portal/desktop");
const QString Screenshot = QStringLiteral("org.freedesktop.portal.Screenshot");
const QString Request = QStringLiteral("org.freedesktop.portal.Request");
// Only a Response of exactly this signature is delivered. Without it QtDBus
// delivers any whose arguments begin with a code and a dictionary, and Qt
// 6.4 crashes turning a dictionary of other values than variants (a{ss})
// into the slot's QVariantMap.
const QString ResponseSignature = QStringLiteral("ua{sv}");

// A method call the portal answers at once: anything slower is a portal
// that does not answer.
constexpr int CallTimeout = 10000;

std::optional<QColor> colourOf(const QVariant &value)
{
    if (value.userType() != qMetaTypeId<QDBusArgument>())
        return std::nullopt;
    const auto argument = value.value<QDBusArgument>();
    if (argument.currentSignature() != QLatin1String("(ddd)"))
        return std::nullopt;
    double rgb[3];
    argument.beginStructure();
    argument >> rgb[0] >> rgb[1] >> rgb[2];
    argument.endStructure();
    for (double channel : rgb) {
        if (!std::isfinite(channel) || channel < 0.0 || channel > 1.0)
            return std::nullopt;
    }
    return QColor(int(std::lround(rgb[0] * 255)), int(std::lround(rgb[1] * 255)),
                  int(std::lround(rgb[2] * 255)));
}

// Counted for the whole run, not per picker: a request's path is the caller's
// and the token's, and an abandoned pick's late answer must never be taken
// for a later pick's.
unsigned picksThisRun = 0;

// Closes sent and not yet answered, and the bus they went out on.
int closesUnanswered = 0;
QString closingBus;

// Run as the application object goes, once every window and chooser is gone.
// Messages on a connection go out in order, so once the bus itself has
// answered a later call, every Close has reached the bus.
void flushCloses()
{
    if (closesUnanswered > 0)
        QDBusConnection(closingBus)
            .call(QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.DBus"),
                                                 QStringLiteral("/org/freedesktop/DBus"),
                                                 QStringLiteral("org.freedesktop.DBus"),
                                                 QStringLiteral("GetId")),
                  QDBus::Block, CallTimeout);
}

// Sent without waiting for the portal: one that never answers Close would
// freeze the window. It must still leave before the program does, since
// GNOME's portal 43.1 crashed when a caller left the bus with a pick open.
void sendClose(QDBusConnection bus, const QString &request)
{
    static const bool flushAtExit = [] {
        qAddPostRoutine(flushCloses);
        return true;
    }();
    Q_UNUSED(flushAtExit);
    ++closesUnanswered;
    closingBus = bus.name();
    auto *watcher = new QDBusPendingCallWatcher(
        bus.asyncCall(
            QDBusMessage::createMethodCall(Service, request, Request, QStringLiteral("Close")),
            CallTimeout),
        QCoreApplication::instance());
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, [](QDBusPendingCallWatcher *w) {
        --closesUnanswered;
        w->deleteLater();
        if (w->isError())
            qCWarning(lcPortal, "the desktop did not close its pick: %s",
                      qPrintable(w->error().message()));
    });
}

} // namespace

PortalPicker::PortalPicker(const QDBusConnection &bus, QObject *parent,
                           std::chrono::milliseconds patience)
    : QObject(parent), m_bus(bus)
{
    // A portal that exits or drops its name mid-pick never answers.
    auto *owner =
        new QDBusServiceWatcher(Service, m_bus, QDBusServiceWatcher::WatchForOwnerChange, this);
    connect(owner, &QDBusServiceWatcher::serviceOwnerChanged, this,
            [this](const QString &, const QString &oldOwner, const QString &) {
                // Only an owner going matters: the first call starts a
                // portal that is started on demand.
                if (!picking() || oldOwner.isEmpty())
                    return;
                qCWarning(lcPortal, "the desktop's portal left the bus mid-pick; pick ended");
                finish({}, Ending::DesktopFailed);
            });
    m_patience.setSingleShot(true);
    m_patience.setInterval(patience);
    connect(&m_patience, &QTimer::timeout, this, [this] {
        qCWarning(lcPortal, "the desktop gave no colour within %lld s; pick ended",
                  static_cast<long long>(m_patience.intervalAsDuration().count() / 1000));
        closeRequest();
        finish({}, Ending::Unanswered);
    });
}

PortalPicker::~PortalPicker()
{
    if (picking())
        closeRequest();
}

bool PortalPicker::waylandSession()
{
    return !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") ||
           QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
}

void PortalPicker::probe()
{
    auto message = QDBusMessage::createMethodCall(
        Service, Path, QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
    message << Screenshot << QStringLiteral("version");
    // Colour picking came with version 2 of the interface.
    auto *watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(message, CallTimeout), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher *w) {
        w->deleteLater();
        const QDBusPendingReply<QDBusVariant> reply = *w;
        const QVariant version = reply.isError() ? QVariant() : reply.value().variant();
        emit availability(version.userType() == QMetaType::UInt && version.toUInt() >= 2);
    });
}

void PortalPicker::pick(const QString &parentWindow)
{
    if (picking())
        return;
    m_token = QStringLiteral("huewick%1").arg(++picksThisRun);
    // The portal names the request after the caller and its token; follow it
    // before asking, so that an answer sent at once is not missed.
    QString sender = m_bus.baseService().mid(1);
    sender.replace(QLatin1Char('.'), QLatin1Char('_'));
    follow(QStringLiteral("%1/request/%2/%3").arg(Path, sender, m_token));

    auto message =
        QDBusMessage::createMethodCall(Service, Path, Screenshot, QStringLiteral("PickColor"));
    message << parentWindow << QVariantMap{{QStringLiteral("handle_token"), m_token}};
    m_call = new QDBusPendingCallWatcher(m_bus.asyncCall(message, CallTimeout), this);
    connect(m_call, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher *w) {
        w->deleteLater();
        m_call = nullptr;
        const QDBusPendingReply<QDBusObjectPath> reply = *w;
        if (reply.isError()) {
            qCWarning(lcPortal, "the desktop refused to pick a colour: %s",
                      qPrintable(reply.error().message()));
            finish({}, Ending::DesktopFailed);
            return;
        }
        // Portals older than 0.9 chose the request's path themselves.
        if (reply.value().path() != m_request)
            follow(reply.value().path());
    });
    m_patience.start();
}

void PortalPicker::onResponse(uint response, const QVariantMap &results)
{
    if (!picking())
        return;
    // 0 is a colour, 1 the user's cancel, anything else the desktop's failure.
    if (response == 0) {
        if (const auto colour = colourOf(results.value(QStringLiteral("color")))) {
            finish(*colour);
            return;
        }
        qCWarning(lcPortal, "the desktop's answer held no colour");
        finish({}, Ending::Malformed);
    } else if (response != 1) {
        qCWarning(lcPortal, "the desktop could not pick a colour (response %u)", response);
        finish({}, Ending::DesktopFailed);
    } else {
        finish({}, Ending::Cancelled);
    }
}

void PortalPicker::follow(const QString &path)
{
    unfollow();
    m_request = path;
    m_bus.connect(Service, m_request, Request, QStringLiteral("Response"), ResponseSignature, this,
                  SLOT(onResponse(uint, QVariantMap)));
}

void PortalPicker::unfollow()
{
    if (m_request.isEmpty())
        return;
    m_bus.disconnect(Service, m_request, Request, QStringLiteral("Response"), ResponseSignature,
                     this, SLOT(onResponse(uint, QVariantMap)));
    m_request.clear();
}

void PortalPicker::closeRequest()
{
    if (!m_request.isEmpty())
        sendClose(m_bus, m_request);
}

void PortalPicker::finish(const QColor &colour, Ending why)
{
    m_patience.stop();
    unfollow();
    m_token.clear();
    if (m_call) {
        // An answer to a pick that has ended means nothing now.
        m_call->disconnect(this);
        m_call->deleteLater();
        m_call = nullptr;
    }
    if (colour.isValid())
        emit picked(colour);
    else
        emit ended(why);
}
