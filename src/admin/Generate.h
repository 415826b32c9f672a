#pragma once

#include <QDateTime>
#include <functional>

namespace qvt::data {
class Db;
}

namespace qvt::admin {

// A large, realistic network for benchmarks: 20 circles of 15 SSAs each, one access site
// per 200 customers, the sites' inner-VLAN pools (one row per customer plus 10% free), a
// VoIP address pool, engineers, offices, NGN settings and AP outage reasons; customers with
// two complaints each by default, a share of them open; on request, faults of the sites
// (the newest still open) and outages of the sites' equipment over the last year.
struct GenerateOptions {
    int customers = 10000;
    int complaintsPerCustomer = 2;
    double openShare = 0.05;      // share of complaints still open
    quint32 seed = 20221213;      // same seed, same network
    // Customers in every account state the status report tells apart (deleted, marked for
    // deletion, suspended by policy, and status words in other capitals, with a blank, or
    // missing); otherwise nine in ten are "active" and the rest "inactive".
    bool accountStates = false;
    int customersPerSite = 200;
    int faults = 0;               // BTS_FAULT rows
    int openFaults = 0;           // of which the newest are open
    int outages = 0;              // olt_status rows, spread evenly over the last 365 days
};

// Fills an empty database (the tables must exist). progress gets a line now and then.
void generateNetwork(data::Db &db, const GenerateOptions &options, const QDateTime &now,
                     const std::function<void(const QString &)> &progress = {});

// The customer id, telephone number (indicator) and BA of customer number i (0-based), so
// that benchmarks can pick existing customers.
QString generatedCustomerId(int i);
QString generatedIndicator(int i);
QString generatedBa(int i);
// The site of customer number i and the number of sites.
QString generatedSiteName(int siteIndex);
int generatedSiteCount(int customers, int customersPerSite = 200);
// The circle and SSA of site number s.
QString generatedCircle(int siteIndex);
QString generatedSsa(int siteIndex);

} // namespace qvt::admin
