/*
 * Builds the console script for a customer's radio as one string: a fixed list of lines, three of
 * them filled from the arguments, each ended in CR LF.
 */
#include "screens/customer/RadioScript.h"

#include <QStringList>

namespace qvt::customer {

QString radioScript(const QString &innerVlan, const QString &telephone, const QString &cpeOpsPassword,
                    const QString &adminPassword)
{
    // The radio's identity and its radio name share this value; for example, telephone 5551234 and
    // inner VLAN 120 give 5551234-120.
    const QString name = telephone + u'-' + innerVlan;
    const QStringList lines{
        QString(),
        QStringLiteral("/user add name=cpeops password=") + cpeOpsPassword + QStringLiteral(" group=full"),
        QStringLiteral("/interface vlan remove 0"),
        QStringLiteral("/interface vlan add interface=wlan1 name=inner-vlan vlan-id=") + innerVlan,
        QStringLiteral("/interface pppoe-client set interface=inner-vlan 0"),
        QStringLiteral("/tool romon set enabled=yes"),
        QStringLiteral("/tool mac-server set allowed-interface-list=all"),
        QStringLiteral("/ip dns set allow-remote-requests=no"),
        QStringLiteral("/user set [find name=admin] password=") + adminPassword + QStringLiteral("  group=write"),
        QStringLiteral("/system identity set name=") + name,
        QStringLiteral("/interface wireless set radio-name=") + name + QStringLiteral("  0"),
        QStringLiteral("/interface wireless set mode=station-wds 0"),
        QString(),
        QString(),
    };
    // Every line, the empty ones included, gets CR LF. The leading empty entry therefore yields
    // one blank line and the two trailing ones yield two.
    QString script;
    for (const QString &line : lines)
        script += line + QStringLiteral("\r\n");
    return script;
}

} // namespace qvt::customer
