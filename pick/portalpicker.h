// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Huewick developers
//
// A colour picked from the screen by the desktop, through the XDG desktop
// portal's Screenshot.PickColor. In a Wayland session this is the only way
// to see the screen: Xwayland's root window holds no picture of what is not
// an X window, so grabbing it answers black.
//
// Everything the portal answers is checked: a colour comes out only when the
// answer is a colour. Nothing here waits on the bus: a session bus that is
// gone or stuck costs a pick, never the window.
#pragma once

#include <QColor>
#include <QDBusConnection>
#include <QList>
#include <QObject>
#include <QString>
#include <QTimer>
#include <QVariantMap>

#include <chrono>

class QDBusMessage;
class QDBusPendingCallWatcher;

class PortalPicker : public QObject
{
    Q_OBJECT
public:
    // Why a pick ended without a colour.
    enum class Ending {
        Cancelled,     // by the user, in the desktop's picker
        DesktopFailed, // the desktop refused or could not pick, or its portal or bus left
        Malformed,     // the desktop's answer held no colour
        Unanswered,    // no answer within the patience
    };
    Q_ENUM(Ending)

    // How long a pick may wait for the desktop's answer, the user's click
    // included, before it is ended without a colour.
    static constexpr std::chrono::milliseconds DefaultPatience = std::chrono::minutes(2);

    explicit PortalPicker(const QDBusConnection &bus, QObject *parent = nullptr,
                          std::chrono::milliseconds patience = DefaultPatience);
    // Closes a pick still in flight: a portal can fall over when its caller
    // simply goes away.
    ~PortalPicker() override;

    // True in a Wayland session, on native Wayland and on Xwayland alike.
    static bool waylandSession();

    // Asks, without waiting, whether the desktop's portal can pick a colour;
    // answered once by availability().
    void probe();

    // Starts a pick, answered once by picked() or by ended(). parentWindow is
    // the portal's window identifier ("x11:<hex>"), or empty.
    void pick(const QString &parentWindow);
    bool picking() const { return !m_token.isEmpty(); }

signals:
    void availability(bool canPick);
    void picked(const QColor &colour);
    void ended(PortalPicker::Ending why);

private slots:
    void onResponse(uint response, const QVariantMap &results, const QDBusMessage &message);
    void onDisconnected();

private:
    struct Heard
    {
        uint response;
        QVariantMap results;
        QString sender;
    };
    void askOwner();
    void ownerIs(const QString &owner);
    void take(uint response, const QVariantMap &results);
    void follow(const QString &path);
    void unfollow();
    void closeRequest();
    void finish(const QColor &colour, Ending why = Ending::Cancelled);

    QDBusConnection m_bus;
    QTimer m_patience;
    QString m_token;
    QString m_request;
    // The unique name of the portal this pick asked, once learnt; answers
    // heard before then wait here, in order.
    QString m_owner;
    QList<Heard> m_unsure;
    QDBusPendingCallWatcher *m_call = nullptr;
};
