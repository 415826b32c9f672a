/*
 * Pure text rules for the customer screens: small string and number helpers, the rule that builds
 * a new customer's SIP, account and Wi-Fi texts from the provider inputs and fixed settings, the
 * reader of the directory's answer page, and the builders of the directory and portal addresses.
 * readDirectoryAnswer cuts off the heading, walks the body with AnswerLines and passes the lines
 * through after(), trimBlanks and leadingNumber. None of the functions keeps state between calls.
 */
#include "screens/customer/CustomerRules.h"

#include "net/UrlText.h"
#include "ports/Settings.h"

#include <QUrl>

namespace qvt::customer {

// For n = 4, "2345678901" gives "8901", and "123" is returned whole.
QString lastChars(const QString &text, int n) { return text.size() <= n ? text : text.right(n); }

QString trimBlanks(const QString &text)
{
    // Only the space character counts as a blank, and the two loops meet, so an all-blank text
    // gives an empty string.
    qsizetype start = 0;
    qsizetype end = text.size();
    while (start < end && text.at(start) == u' ')
        ++start;
    while (end > start && text.at(end - 1) == u' ')
        --end;
    return text.mid(start, end - start);
}

double leadingNumber(const QString &text)
{
    const QString t = trimBlanks(text);
    qsizetype i = 0;
    // Trace: "  -12.5kg" trims to "-12.5kg". The sign moves i to 1, the digits stop at 3 and the
    // decimals at 5, so left(5) is "-12.5", which gives -12.5.
    if (i < t.size() && (t.at(i) == u'-' || t.at(i) == u'+'))
        ++i;
    const qsizetype digitsStart = i;
    while (i < t.size() && t.at(i).isDigit() && t.at(i).unicode() < 128)
        ++i;
    bool anyDigit = i > digitsStart;
    if (i < t.size() && t.at(i) == u'.') {
        qsizetype j = i + 1;
        while (j < t.size() && t.at(j).isDigit() && t.at(j).unicode() < 128)
            ++j;
        // A dot with no digits after it is not taken, so "12." reads as "12". ".5" becomes a
        // number only through this branch and gives 0.5.
        if (j > i + 1) {
            anyDigit = true;
            i = j;
        }
    }
    // A lone sign, a lone dot or a text without digits reads as 0.
    if (!anyDigit)
        return 0;
    return t.left(i).toDouble();
}

QString numberText(double value)
{
    // Whole values print without a decimal part, so 4711.0 becomes "4711". Other values use up to
    // 15 significant digits, so 12.5 becomes "12.5".
    if (value == double(qint64(value)))
        return QString::number(qint64(value));
    return QString::number(value, 'g', 15);
}

// ------------------------------------------------------------------------- NGN provider rule

NgnAccounts NgnAccounts::fromSettings(const Settings &settings)
{
    return {settings.text(keys::SipPasswordPrefix), settings.text(keys::SipPasswordNew),
            settings.text(keys::SipPasswordUtster), settings.text(keys::DefaultWifiPassword),
            settings.text(keys::MtnlSipDomain)};
}

VoipTexts ngnProviderRule(const NgnInputs &in, const NgnAccounts &accounts)
{
    VoipTexts out;
    // The NGN row text is the default, so sip stays none when the circle has no row and the
    // service is not the one matched below.
    out.sip = in.ngnRowText;
    // Only this exact service name replaces the row text with the configured domain and the site's
    // last four characters; site "ABCD1234" gives domain + "/1234".
    if (in.service == QLatin1String("MTNL"))
        out.sip = accounts.mtnlSipDomain + u'/' + lastChars(in.site, 4);

    QString user;
    QString password;
    // Provider names are compared exactly. The first two branches prefix the phone with "+91" and
    // every other name with "91", and only the first branch builds its password from the prefix
    // and the phone's last four characters.
    if (in.provider == QLatin1String("ZTE")) {
        user = QStringLiteral("+91") + in.strLdapPhone;
        password = accounts.sipPasswordPrefix + lastChars(in.strLdapPhone, 4);
    } else if (in.provider == QLatin1String("UTSTER")) {
        user = QStringLiteral("+91") + in.strLdapPhone;
        password = accounts.sipPasswordUtster;
    } else { // "NEW" and every other name
        user = QStringLiteral("91") + in.strLdapPhone;
        password = accounts.sipPasswordNew;
    }
    out.account = user + u'/' + password;
    // The Wi-Fi name is a fixed prefix plus the phone's last four characters, the same tail the
    // first provider's password uses.
    out.wifi = QStringLiteral("QVT-ZARU-FTTH-") + lastChars(in.strLdapPhone, 4) + u'/' + accounts.wifiPassword;
    return out;
}

// ------------------------------------------------------------------------ directory answer

namespace {

// The answer's lines as the directory writes them: each runs up to and including its CR, so
// every line after the first starts with the LF of the line before.
class AnswerLines {
public:
    explicit AnswerLines(QString text) : m_text(std::move(text)) {}

    std::optional<QString> next()
    {
        // Once the position reaches the end, every call returns none, so reads past the last line
        // get nothing.
        if (m_pos >= m_text.size())
            return std::nullopt;
        const qsizetype cr = m_text.indexOf(u'\r', m_pos);
        // A last line without a CR runs to the end of the text. The CR stays in its line and the
        // LF after it becomes the first character of the next line, so the prefix counts passed to
        // after() for later lines include that LF.
        const qsizetype end = cr < 0 ? m_text.size() : cr + 1;
        QString line = m_text.mid(m_pos, end - m_pos);
        m_pos = end;
        return line;
    }

private:
    QString m_text;
    qsizetype m_pos = 0;
};

QString withoutFinalCr(QString text)
{
    if (text.endsWith(u'\r'))
        text.chop(1);
    return text;
}

// The characters of the line after its first `prefix`, without the final CR; none when the
// line does not reach past its prefix.
std::optional<QString> after(const std::optional<QString> &line, int prefix)
{
    // A line exactly as long as its prefix gives an empty string, not none.
    if (!line || line->size() < prefix)
        return std::nullopt;
    return withoutFinalCr(line->mid(prefix));
}

} // namespace

DirectoryAnswer readDirectoryAnswer(const QString &bodyText)
{
    DirectoryAnswer a;
    // A body shorter than the heading leaves rest empty, so no line is read, every field stays
    // unset and userNotFound stays false.
    const QString rest = bodyText.mid(61);
    if (rest.startsWith(QStringLiteral("\r\n"))) {
        a.userNotFound = true;
        return a;
    }
    AnswerLines lines(rest);
    if (auto id = after(lines.next(), 8))
        a.userId = trimBlanks(*id);
    if (auto phone = after(lines.next(), 18))
        a.phone = phone->remove(u'-');
    // Unlike the other lines, a third line that is present always sets value: a line too short for
    // the prefix leaves an empty text, which leadingNumber reads as 0.
    if (auto line3 = lines.next())
        a.value = leadingNumber(line3->mid(8));
    if (auto status = after(lines.next(), 7))
        a.status = *status;
    if (auto line5 = lines.next()) {
        // For "\nX,S1,C1\r", the LF falls before the first comma and the CR is chopped, so ssa
        // gets "S1" and circle gets "C1". With one comma only circle is set, and with none neither
        // is.
        const QString text = withoutFinalCr(*line5);
        const qsizetype first = text.indexOf(u',');
        if (first >= 0) {
            const qsizetype second = text.indexOf(u',', first + 1);
            if (second >= 0) {
                a.ssa = text.mid(first + 1, second - first - 1);
                a.circle = text.mid(second + 1);
            } else {
                a.circle = text.mid(first + 1);
            }
        }
    }
    return a;
}

QString serviceForUserId(const QString &userId)
{
    const qsizetype at = userId.indexOf(u'@');
    const QString part = at < 0 ? userId : userId.mid(at + 1);
    return part.size() > 7 ? QStringLiteral("FTTH") : QStringLiteral("AF");
}

// ------------------------------------------------------------------------ web addresses

QString directoryPageAddress(const QString &hostSetting)
{
    if (hostSetting.trimmed().isEmpty())
        return {};
    QUrl base(net::baseAddress(hostSetting, QStringLiteral("http")));
    // The port is added only when the setting has no "://" and the parsed address names no port,
    // so a setting with its own scheme or port keeps it.
    if (!hostSetting.contains(QStringLiteral("://")) && base.port() < 0)
        base.setPort(8080);
    return base.toString(QUrl::FullyEncoded) + QStringLiteral("/easyldapbeta");
}

QString portalPageAddress(const QString &hostSetting)
{
    // A setting of only whitespace counts as unset and gives an empty address, as in
    // directoryPageAddress.
    if (hostSetting.trimmed().isEmpty())
        return {};
    return net::baseAddress(hostSetting, QStringLiteral("http")) + QStringLiteral("/elite/");
}

} // namespace qvt::customer
