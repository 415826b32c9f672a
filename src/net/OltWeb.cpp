/*
 * Builds the addresses of the OLT management server's pages, the OLT's own console and the
 * click-to-call web phone, and drives a BrowserView through the console login and the ONU MAC
 * lookup. Every address is put together as already-encoded text: each value passes through
 * queryValue, and encodedUrl turns the whole text into a QUrl. The two view actions run each step
 * through skipOnError, so a failing load or form leaves the view and the caller's text as they
 * were. The server's base comes from the OltServerBaseAddress setting, with "http" when it names
 * no scheme.
 */
#include "net/OltWeb.h"

#include "data/FailureModes.h"
#include "net/BrowserView.h"
#include "net/UrlText.h"
#include "ports/Messages.h"
#include "ports/Settings.h"

namespace qvt::net {

namespace {

struct PageDef {
    const char *path;
    QList<const char *> keys;
};

// The path and key order of each page; a value outside the enum gets an empty path and no keys, so
// the URL has only the base and "?ip=".
PageDef pageDef(OltPage page)
{
    switch (page) {
    case OltPage::OnuStatus: return {"/olt/onu_status.php", {"mac"}};
    case OltPage::OnuWanStatus: return {"/olt/onu_wan_status.php", {"mac"}};
    case OltPage::OnuPhoneStatus: return {"/olt/onu_phone_status.php", {"mac"}};
    case OltPage::OnuWifiStatus: return {"/olt/onu_wifi_status.php", {"mac"}};
    case OltPage::OnuWanConfig: return {"/olt/onu_wan_config.php", {"mac", "bb_id", "bb_inner_vlan", "bb_pas", "bb_mtu"}};
    case OltPage::OnuPhoneConfig: return {"/olt/onu_phone_config.php", {"mac", "voip_vlan", "pas", "sip", "phone"}};
    case OltPage::OnuWifiConfig: return {"/olt/onu_wifi_config.php", {"mac", "name", "pas"}};
    case OltPage::OnuWifiConfig5: return {"/olt/onu_wifi_config5.php", {"mac", "name", "pas"}};
    case OltPage::OnuOffline: return {"/olt/onu_offline.php", {}};
    case OltPage::OnuRestart: return {"/olt/onu_restart.php", {"mac"}};
    case OltPage::OnuReset: return {"/olt/onu_reset.php", {"mac"}};
    case OltPage::Usage: return {"/olt/usage.php", {"mac"}};
    case OltPage::VlanCheck: return {"/olt/vlan_check.php", {"vlan"}};
    case OltPage::OnuMac: return {"/olt/onu_mac.php", {"mac"}};
    }
    return {"", {}};
}

} // namespace

QUrl oltPageUrl(const Settings &settings, OltPage page, const QString &oltIp, const QStringList &values)
{
    const PageDef def = pageDef(page);
    QString url = baseAddress(settings.text(keys::OltServerBaseAddress), QStringLiteral("http"))
        + QString::fromLatin1(def.path) + QStringLiteral("?ip=") + queryValue(oltIp);
    for (int i = 0; i < def.keys.size(); ++i) {
        const QString key = QString::fromLatin1(def.keys.at(i));
        QString value = i < values.size() ? values.at(i) : QString();
        // The rewrites are applied before encoding, so the "+" turned into "k" is never escaped as
        // %2B. The blank-to-"-" rewrite of "name" applies to both Wi-Fi pages.
        if (key == QLatin1String("phone") && page == OltPage::OnuPhoneConfig)
            value.replace(u'+', u'k');
        if (key == QLatin1String("name"))
            value.replace(u' ', u'-');
        url += u'&' + key + u'=' + queryValue(value);
    }
    return encodedUrl(url);
}

QUrl oltConsoleUrl(const QString &oltIp)
{
    // The IP is the whole host: "@", "/", "?" or "#" in it cannot make another address.
    return encodedUrl(QStringLiteral("https://") + QString::fromLatin1(QUrl::toPercentEncoding(oltIp, ":[]")));
}

QUrl webPhoneUrl(const Settings &settings, WebPhoneScreen screen, const QString &number)
{
    // The customer screen calls the SIP server on port 5060 with the customer extension and starts
    // the call at once (wp_autoaction). The ONU screen uses the ONU extension and adds wp_md5.
    const bool customer = screen == WebPhoneScreen::Customer;
    QString url = baseAddress(settings.text(keys::OltServerBaseAddress), QStringLiteral("http"))
        + QStringLiteral("/webphone/click2call.html?wp_serveraddress=")
        + queryValue(settings.text(keys::SipServerAddress) + (customer ? QStringLiteral(":5060") : QString()))
        + QStringLiteral("&wp_username=")
        + queryValue(settings.text(customer ? keys::WebPhoneExtensionCustomer : keys::WebPhoneExtensionOnu))
        + QStringLiteral("&wp_password=")
        + queryValue(settings.text(customer ? keys::WebPhonePasswordCustomer : keys::WebPhonePasswordOnu));
    if (!customer)
        url += QStringLiteral("&wp_md5=MD5AUTH");
    // The "0" is added before encoding: number "5551234" gives "wp_callto=05551234".
    url += QStringLiteral("&wp_callto=") + queryValue(u'0' + number);
    if (customer)
        url += QStringLiteral("&wp_autoaction=1");
    return encodedUrl(url);
}

void LoginOltConsole(BrowserView &view, const Settings &settings, const QString &oltIp)
{
    // The console account goes only into the console page just loaded, never into a page
    // that an earlier request left in the view.
    if (!skipOnError([&] { view.loadAndWait(oltConsoleUrl(oltIp)); }))
        return;
    // A login form that cannot be filled or submitted is skipped without an error, and the console
    // stays shown.
    skipOnError([&] {
        view.submitForm({{QStringLiteral("User"), settings.text(keys::OltConsoleUser)},
                         {QStringLiteral("pass"), settings.text(keys::OltConsolePassword)}});
    });
}

QString rewriteTypedMac(const QString &macText)
{
    if (macText.contains(u':'))
        return macText;
    return macText.left(2) + u':' + macText.right(2);
}

QString macFromLookupAnswer(const QString &answer)
{
    if (answer.size() != 84)
        return {};
    return answer.mid(10, 17).trimmed();
}

void LookUpOnuMac(BrowserView &view, Messages &messages, const Settings &settings, const QString &oltIp,
                  QString &macText)
{
    // The rewrite is stored in macText before any request, so it stays even when the load or the
    // reading fails.
    macText = rewriteTypedMac(macText);
    skipOnError([&] {
        view.loadAndWait(oltPageUrl(settings, OltPage::OnuMac, oltIp, {macText}));
        // The message comes after the page has loaded and before its text is read, so the answer
        // is taken only once the user has confirmed.
        messages.info(QString(), QStringLiteral("PRESS OK TO IMPORT MAC"));
        const QString mac = macFromLookupAnswer(view.bodyText());
        if (!mac.isEmpty())
            macText = mac;
    });
}

} // namespace qvt::net
