#pragma once

#include "data/Store.h"
#include "screens/common/NetworkDirectory.h"
#include "screens/customer/CustomerRules.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <optional>

namespace qvt::data {
class Db;
}

namespace qvt::customer {

// A new customer as the registration screen holds it when SUBMIT is pressed (texts as shown,
// not trimmed).
struct NewCustomer {
    QString userId;
    QString name;
    QString mobile;
    QString address;
    QString mac;
    QString circle;
    QString ssa;
    QString service;
    QString site;
    QString outerVlan;
    QString innerVlan;
    QString engineer;
    QString cluster;
    // The inner VLAN is the site's proposal: when another desk took it meanwhile, the site's
    // next free one is taken in the same transaction (RegistrationResult tells which).
    bool nextFreeIfTaken = false;
    QString sip;     // SIP domain / VoIP VLAN
    QString account; // SIP user / SIP password
    QString wifi;    // Wi-Fi name / Wi-Fi password
    LookupState lookup;
};

struct RegistrationResult {
    enum class Outcome {
        Registered,        // the inner VLAN is bound and the customer row stored
        MissingData,       // a required field is empty
        MobileNotDigits,   // the mobile number is not digits only
        ReservedId,        // the user id is the pools' free marker "NA"
        DuplicateCustomer, // duplicateRows customer rows carry this id
        IdHoldsVlan,       // the id already holds heldInnerVlan
        MacBound,          // the MAC is bound to holder
        VlanTaken,         // the inner VLAN is bound to holder (empty: taken by another desk meanwhile)
        NoSuchVlan,        // no row of the site has this outer and inner VLAN
    };
    Outcome outcome = Outcome::MissingData;
    int duplicateRows = 0;
    QString heldInnerVlan;
    QString holder;
    QString outerVlan; // Registered: the VLANs bound, the proposal's or the next free ones
    QString innerVlan;
};

// The statements of the registration screen (Form1).
class CustomerStore : public data::Store {
public:
    using Store::Store;

    // The circles, SSAs, sites, engineers and providers, on this store's connection.
    NetworkDirectory network() const { return NetworkDirectory(m_db); }
    // "name mobile" of the engineers of the SSA.
    QStringList engineers(const QString &circle, const QString &ssa);
    // The cluster of the engineer with this mobile number; DbError when there is none.
    QString clusterOfEngineer(const QString &mobile);
    // sip_domain + "/" + voip_vlan of the provider's row for the circle (last row wins).
    std::optional<QString> ngnRowText(const QString &provider, const QString &circle);

    struct VlanProposal {
        QString outerVlan;
        QString innerVlan;
    };
    // A free inner VLAN of the site.
    std::optional<VlanProposal> freeVlan(const QString &site);
    // The management address of the site's equipment (last af_site row wins).
    std::optional<QString> siteAddress(const QString &site);

    // SUBMIT: checks the form and the pools and, in one transaction, binds the proposed inner
    // VLAN and stores the customer row; on any refusal nothing is written.
    RegistrationResult registerCustomer(const NewCustomer &customer, const QDate &today);

    // The customer rows whose id, blanks trimmed, is this id in any case (a customer id is
    // one id however it is typed, as every look-up of a customer finds it).
    int duplicateCustomerRows(const QString &userId);
};

// True when every field SUBMIT requires holds some text.
bool isComplete(const NewCustomer &customer);

} // namespace qvt::customer
