/*
 * Reads this computer's identity from QNetworkInterface. macAddresses lists the upper-case
 * hardware addresses of non-loopback interfaces, skipping empty and all-zero ones, behind a
 * leading empty entry. ipAddress picks an IPv4 address of an up, non-loopback interface.
 */
#include "app/NetworkInterfaceIdentity.h"

#include <QNetworkInterface>

namespace qvt {

QStringList NetworkInterfaceIdentity::macAddresses() const
{
    // The list always starts with one empty string, so it is never empty.
    QStringList list{QStringLiteral("")};
    for (const QNetworkInterface &iface : QNetworkInterface::allInterfaces()) {
        if (iface.flags() & QNetworkInterface::IsLoopBack)
            continue;
        const QString mac = iface.hardwareAddress().toUpper();
        if (mac.isEmpty() || mac == QLatin1String("00:00:00:00:00:00"))
            continue;
        list << mac;
    }
    return list;
}

QString NetworkInterfaceIdentity::ipAddress() const
{
    QString ip;
    for (const QNetworkInterface &iface : QNetworkInterface::allInterfaces()) {
        if (!(iface.flags() & QNetworkInterface::IsUp) || (iface.flags() & QNetworkInterface::IsLoopBack))
            continue;
        // Each later qualifying interface overwrites ip, so the result is the first IPv4 address
        // of the last such interface, or empty when there is none.
        for (const QNetworkAddressEntry &entry : iface.addressEntries()) {
            if (entry.ip().protocol() == QAbstractSocket::IPv4Protocol) {
                ip = entry.ip().toString();
                break;
            }
        }
    }
    return ip;
}

} // namespace qvt
