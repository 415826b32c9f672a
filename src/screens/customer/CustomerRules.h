#pragma once

#include <QString>
#include <optional>

namespace qvt {
class Settings;
}

// The rules of the customer screens that need neither a window nor a database.
namespace qvt::customer {

// The last n characters of text (all of it when it is shorter).
QString lastChars(const QString &text, int n);

// Leading and trailing blanks removed (blanks only: tabs and line breaks stay).
QString trimBlanks(const QString &text);

// A number read from the start of a text: optional sign, digits, optional decimals. A text
// without leading digits reads as 0.
double leadingNumber(const QString &text);

// A number as the customer row stores it: "4711", "12.5".
QString numberText(double value);

// What the registration screen's lookups learned. Kept while the screen exists, across
// customers; each lookup overwrites what it finds, CLEAR and SUBMIT leave it alone.
struct LookupState {
    QString strLdapPhone;                // the customer's telephone number
    std::optional<double> numLdapValue;  // number of the directory answer; none before any lookup
    QString strLdapStatus;               // account status
    QString strLdapMark;                 // "0" once CHECK LDAP has run
    QString strApIP;                     // address of the customer's access point (OPEN AP)
};

// ------------------------------------------------------------------------- NGN provider rule

// The fixed accounts the rule hands out (deployment settings).
struct NgnAccounts {
    QString sipPasswordPrefix; // five characters; ZTE passwords are this + last four phone digits
    QString sipPasswordNew;    // "NEW" and unknown providers
    QString sipPasswordUtster; // "UTSTER"
    QString wifiPassword;      // every new customer's Wi-Fi password
    QString mtnlSipDomain;     // SIP domain of MTNL customers

    static NgnAccounts fromSettings(const Settings &settings);
};

struct NgnInputs {
    QString provider;     // compared exactly, with case
    QString service;
    QString site;
    QString strLdapPhone;
    // sip_domain + "/" + voip_vlan of the provider's NGN row for the circle; none when the
    // circle has no row (or the database could not be read).
    std::optional<QString> ngnRowText;
};

struct VoipTexts {
    std::optional<QString> sip; // SIP domain "/" VoIP VLAN; none: the box keeps its text
    QString account;            // SIP user "/" SIP password
    QString wifi;               // Wi-Fi name "/" Wi-Fi password
};

// The VoIP and Wi-Fi texts of a new customer for the chosen NGN provider.
VoipTexts ngnProviderRule(const NgnInputs &in, const NgnAccounts &accounts);

// ------------------------------------------------------------------------ directory answer

// What CHECK LDAP reads from the operator's directory page. A line the answer does not
// hold leaves its target as it was.
struct DirectoryAnswer {
    bool userNotFound = false;
    std::optional<QString> userId; // line 1
    std::optional<QString> phone;  // line 2, dashes removed
    std::optional<double> value;   // line 3
    std::optional<QString> status; // line 4
    std::optional<QString> ssa;    // line 5, between the first and the second ","
    std::optional<QString> circle; // line 5, after the second "," (after the first when there is one)
};

// Reads the body text of the directory's answer page: the first 61 characters are its
// heading, then five lines ending in CR LF (each line runs up to its CR; the LF starts the
// next line). An answer that begins with CR LF after the heading means "no such user".
DirectoryAnswer readDirectoryAnswer(const QString &bodyText);

// "FTTH" when the part of the user id after its first "@" (all of it without "@") is longer
// than seven characters, else "AF".
QString serviceForUserId(const QString &userId);

// ------------------------------------------------------------------------ web addresses

// The directory lookup page: plain HTTP on port 8080 of the host, "/easyldapbeta". A setting
// that names its own scheme or port is used as it stands. Empty when the host is not set.
QString directoryPageAddress(const QString &hostSetting);
// The registration portal's page "/elite/" (plain HTTP). Empty when the host is not set.
QString portalPageAddress(const QString &hostSetting);

} // namespace qvt::customer
