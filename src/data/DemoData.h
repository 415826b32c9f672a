#pragma once

#include <QDateTime>

namespace qvt::data {

class Db;

// A small network to try the program on: two circles with their SSAs, sites with OLT pools
// that have free rows, a VoIP pool, NGN settings, engineers and offices, customers,
// complaints, faults and outages (a month of them, for the NOC dashboard), and two desk users.
struct DemoUser {
    const char *id;
    const char *name;
    const char *password;
};
inline constexpr DemoUser kDemoUsers[] = {
    {"9876500001", "ASHA VERMA", "desk@123"},
    {"9876500002", "RAVI KUMAR", "noc@123"},
};

// Fills an empty database; times are relative to now.
void loadDemoData(Db &db, const QDateTime &now);

} // namespace qvt::data
