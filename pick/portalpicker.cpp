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

#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>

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
// How long the program's exit may wait for the bus to take its Closes.
constexpr int ExitTimeout = 500;
// A channel this near the range is float arithmetic's 0 or 1 (1.0000001,
// -1e-12); one further out is no colour.
constexpr double ChannelSlack = 1e-6;

const QString Bus = QStringLiteral("org.freedesktop.DBus");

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
    for (double &channel : rgb) {
        if (!std::isfinite(channel) || channel < -ChannelSlack || channel > 1.0 + ChannelSlack)
            return std::nullopt;
        channel = std::clamp(channel, 0.0, 1.0);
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

QDBusMessage busCall(const QString &method)
{
    return QDBusMessage::createMethodCall(Bus, QStringLiteral("/org/freedesktop/DBus"), Bus,
                                          method);
}

// Run as the application object goes, once every window and chooser is gone.
// Messages on a connection go out in order, so once the bus itself has
// answered a later call, every Close has reached the bus. A bus that is
// stuck is not waited for.
void flushCloses()
{
    if (closesUnanswered <= 0)
        return;
    const QDBusMessage reply =
        QDBusConnection(closingBus)
            .call(busCall(QStringLiteral("GetId")), QDBus::Block, ExitTimeout);
    if (reply.type() == QDBusMessage::ErrorMessage)
        qCWarning(lcPortal, "the session bus did not take the pick's close before exit: %s",
                  qPrintable(reply.errorMessage()));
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
    // A portal that exits or drops its name mid-pick never answers. Watching
    // a name asks the bus nothing: its changes are signals.
    auto *owner =
        new QDBusServiceWatcher(Service, m_bus, QDBusServiceWatcher::WatchForOwnerChange, this);
    connect(owner, &QDBusServiceWatcher::serviceOwnerChanged, this,
            [this](const QString &, const QString &oldOwner, const QString &newOwner) {
                if (!picking())
                    return;
                // A first owner is a portal started on demand by the call.
                if (oldOwner.isEmpty()) {
                    ownerIs(newOwner);
                    return;
                }
                qCWarning(lcPortal, "the desktop's portal left the bus mid-pick; pick ended");
                finish({}, Ending::DesktopFailed);
            });
    // libdbus's own word that the bus has gone, sent by no one on the bus.
    m_bus.connect(QString(), QStringLiteral("/org/freedesktop/DBus/Local"),
                  QStringLiteral("org.freedesktop.DBus.Local"), QStringLiteral("Disconnected"),
                  this, SLOT(onDisconnected()));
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
        if (reply.isError() && reply.error().type() == QDBusError::NoReply)
            qCWarning(lcPortal,
                      "the desktop's portal did not say within %d s whether it can pick a "
                      "colour; no pick in this run",
                      CallTimeout / 1000);
        emit availability(version.userType() == QMetaType::UInt && version.toUInt() >= 2);
    });
}

void PortalPicker::pick(const QString &parentWindow)
{
    if (picking())
        return;
    if (!m_bus.isConnected()) {
        qCWarning(lcPortal, "the session bus is gone; no pick");
        // Answered after the call returns, as every pick is.
        QMetaObject::invokeMethod(
            this, [this] { emit ended(Ending::DesktopFailed); }, Qt::QueuedConnection);
        return;
    }
    m_token = QStringLiteral("huewick%1").arg(++picksThisRun);
    m_owner.clear();
    m_unsure.clear();
    askOwner();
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
            if (reply.error().type() == QDBusError::Disconnected)
                qCWarning(lcPortal, "the session bus went away; pick ended");
            else
                qCWarning(lcPortal, "the desktop refused to pick a colour: %s",
                          qPrintable(reply.error().message()));
            finish({}, Ending::DesktopFailed);
            return;
        }
        // Portals older than 0.9 chose the request's path themselves.
        if (reply.value().path() != m_request)
            follow(reply.value().path());
        // Whoever answered the call is the portal.
        ownerIs(reply.reply().service());
    });
    m_patience.start();
}

// Asked without waiting: QtDBus, told to follow a signal of a well-known
// name, looks its owner up with a call that blocks, which waits out a stuck
// bus for 25 s and, on Qt 6.4, aborts in libdbus on a bus that is gone. The
// bus answers this before it passes the pick on, so before any answer of the
// portal's; a portal started by the pick itself is learnt from its name's
// change or its reply.
void PortalPicker::askOwner()
{
    auto message = busCall(QStringLiteral("GetNameOwner"));
    message << Service;
    auto *watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(message, CallTimeout), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [this, token = m_token](QDBusPendingCallWatcher *w) {
                w->deleteLater();
                const QDBusPendingReply<QString> reply = *w;
                if (m_token == token && !reply.isError())
                    ownerIs(reply.value());
            });
}

void PortalPicker::ownerIs(const QString &owner)
{
    if (!picking() || !m_owner.isEmpty() || owner.isEmpty())
        return;
    m_owner = owner;
    const QList<Heard> heard = std::exchange(m_unsure, {});
    for (const Heard &answer : heard) {
        if (!picking())
            return;
        if (answer.sender == m_owner)
            take(answer.response, answer.results);
    }
}

void PortalPicker::onResponse(uint response, const QVariantMap &results,
                              const QDBusMessage &message)
{
    if (!picking())
        return;
    // Followed without a sender, so anyone may send on the request's path:
    // only the portal is heard.
    if (m_owner.isEmpty())
        m_unsure.append({response, results, message.service()});
    else if (message.service() == m_owner)
        take(response, results);
}

void PortalPicker::onDisconnected()
{
    if (!picking())
        return;
    qCWarning(lcPortal, "the session bus went away mid-pick; pick ended");
    finish({}, Ending::DesktopFailed);
}

void PortalPicker::take(uint response, const QVariantMap &results)
{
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
    m_bus.connect(QString(), m_request, Request, QStringLiteral("Response"), ResponseSignature,
                  this, SLOT(onResponse(uint, QVariantMap, QDBusMessage)));
}

void PortalPicker::unfollow()
{
    if (m_request.isEmpty())
        return;
    m_bus.disconnect(QString(), m_request, Request, QStringLiteral("Response"), ResponseSignature,
                     this, SLOT(onResponse(uint, QVariantMap, QDBusMessage)));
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
    m_owner.clear();
    m_unsure.clear();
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
