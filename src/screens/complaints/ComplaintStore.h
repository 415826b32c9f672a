#pragma once

#include "data/Store.h"
#include "screens/common/NetworkDirectory.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include <optional>
#include <vector>

namespace qvt {
namespace data { class Db; class Row; }

// The statements of the complaint windows: the complaint desk (Form3), the open-complaint
// board (Form4) and the NOC performance figures (Form6). Values come back as stored; the
// windows trim where they show a value trimmed.
class ComplaintStore : public data::Store {
public:
    using Store::Store;

    // A statement whose whole result a grid shows.
    using GridQuery = data::Statement;

    // One customer row of cdata.
    struct Customer {
        QString id;       // column 0
        QString name;     // 1
        QString mobile;   // 3
        QString address;  // 4
        QString circle;   // 5
        QString cluster;  // CLUSTER
        QString service;  // SERVICE
        QString ba, policy, cba, email, paid;
        QString ap;       // AP: the access site
        QString port;     // PORT: "MAC ADDRESS, NAS IP"
        QString otc;      // OTC: the VoIP IP address
    };

    // One complaint row of complain.
    struct Complaint {
        QString number;      // 0 ID
        QString name;        // 1
        QString mobile;      // 2
        QString issueText;   // 3 as a date-time text
        QDateTime issued;    // 3
        QString description; // 4
        QString status;      // 5
        QString ssa;         // 7
        QString fe;          // 8
        QString feMobile;    // 9
        QString address;     // 11
        QString userId;      // 12
        QString circle;      // 13
        QString cat;         // 16
    };

    struct Site {
        QString ip;   // IP
        QString live; // LIVE
    };

    // The SSA office: its manager is proposed as the engineer of a new complaint.
    struct Office {
        QString manager; // column 1
        QString phone;   // column 2
    };

    struct NewComplaint {
        QString name, mobile;
        QDateTime issued;
        QString type; // the description's first part
        QString ssa, fe, feMobile, address, userId, circle, ap, loggedBy, service;
        QString otc;  // written back to the customer with name, mobile and address
    };

    struct CustomerEdit {
        QString id, ap, name, mobile, address, cba, email, paid;
    };

    // The customer id and nas_ip value the policy pages are asked with.
    struct PolicyKey {
        QString id;    // trimmed
        QString nasIp; // trimmed
    };

    // A complaint is open while its status is not CLOSED.
    static bool isClosed(const QString &status) { return status.trimmed().compare(QLatin1String("CLOSED"), Qt::CaseInsensitive) == 0; }

    // A complaint number as typed; nothing when the text is no whole number.
    static std::optional<qint64> complaintNumber(const QString &text);

    // ---- lists
    // The circles, SSAs and engineers, on this store's connection.
    NetworkDirectory network() const { return NetworkDirectory(m_db); }
    std::optional<Office> office(const QString &ssa);

    // ---- customer search
    // The customer found by id, indicator or BA, or by mobile among the active customers;
    // the last row wins.
    std::optional<Customer> findCustomer(const QString &key);
    std::optional<Site> site(const QString &siteName);
    std::optional<QString> onuMac(const QString &customerId);
    // The customer's complaints, newest number first: number and issue date.
    static GridQuery complaintHistory(const QString &customerId);

    // ---- complaints
    std::optional<Complaint> complaint(const QString &numberText);
    // The customer's complaint that is not closed (the last one when there are several).
    std::optional<Complaint> openComplaintOf(const QString &customerId);
    // The customer's complaints in number order: the last one.
    std::optional<Complaint> lastComplaintOf(const QString &customerId);
    // Inserts the complaint (status NEW) and writes the contact data back to the customer
    // row, both or neither; returns the new complaint number.
    qint64 submit(const NewComplaint &complaint);
    // Appends the block to the stored description, sets status OPEN, pending and category.
    // Returns the rows changed (0: no such complaint).
    int appendUpdate(qint64 number, const QString &block, int pending, const QString &cat);
    // Appends the block, sets status CLOSED, the close time, pending, who closed it and the
    // category, unless the complaint is closed already. Returns the rows changed (0: no such
    // complaint, or it was closed).
    int close(qint64 number, const QString &block, const QDateTime &closed, int pending, const QString &user,
              const QString &cat);
    // Marks the customer's outage records that are not closed.
    int markOffline(const QString &customerId, const QString &mark);

    // ---- customer maintenance
    int updateCustomer(const CustomerEdit &edit);
    // The customer who holds this VoIP address (last row wins), or nothing.
    std::optional<QString> voipAddressHolder(const QString &address);
    // Gives the address to the customer unless some customer holds it by then; returns the
    // rows changed (0: no such customer, or the address was taken meanwhile).
    int assignVoipAddress(const QString &customerId, const QString &address);
    std::optional<PolicyKey> policyKey(const QString &customerId);
    int setAccessPoint(const QString &customerId, const QString &ap);

    // ---- open-complaint board
    static GridQuery openComplaints();
    static GridQuery openComplaintsOfCircle(const QString &circle);
    static GridQuery openComplaintsOfSsa(const QString &ssa, const QString &circle);
    static GridQuery complaintsWithStatus(const QString &status);
    static GridQuery openComplaintsOfService(const QString &service);

    // ---- NOC performance over [start, end], both ends included
    // Who closed complaints in the range, with how many, for those with more than one.
    static GridQuery closersInRange(const QDateTime &start, const QDateTime &end);
    QString loggedInRange(const QDateTime &start, const QDateTime &end);
    QString closedInRange(const QDateTime &start, const QDateTime &end);
    // Complaints logged before start that are not closed now.
    QString openLoggedBefore(const QDateTime &start);

private:
    static Customer customerFrom(const data::Row &row);
    static Complaint complaintFrom(const data::Row &row);
};

} // namespace qvt
