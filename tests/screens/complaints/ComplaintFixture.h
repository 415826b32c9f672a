/*
 * Builds the network the complaint windows are tested on, by inserting rows straight into the
 * tables of a TestDatabase one table after another in the constructor. The constructor keeps the
 * numbers of ravi's two complaints in closedNumber and openNumber so tests can match them against
 * what a window shows. addComplaint is static so derived fixtures and single tests can add
 * complaints to the same database, each taking the largest ID as its number. Several texts carry
 * leading or trailing spaces exactly as written, next to unpadded copies of the same names in
 * other tables.
 */
#pragma once

// A small network for the complaint windows: two circles, three SSAs with engineers and an
// office, two sites (one up, one down), three customers and a few complaints.

#include "TestDatabase.h"

#include "data/DateTexts.h"

#include <QDateTime>

namespace qvt::test {

struct ComplaintFixture {
    // Customers.
    static inline const QString ravi = QStringLiteral("ravi@ftth");     // FTTH, active, site up, two complaints (one open)
    static inline const QString amit = QStringLiteral("amit_af01");     // AF, inactive, site down, no complaint
    static inline const QString neha = QStringLiteral("neha.gupta");    // FTTH, active, shares nothing
    static inline const QString raviMobile = QStringLiteral("9811122233");
    static inline const QString amitMobile = QStringLiteral("9811155555");
    // Issue time of ravi's open complaint, 5 March 2022 at 10:59; derived fixtures reuse it so
    // their extra complaints share the same issue time.
    static inline const QDateTime openIssued = QDateTime(QDate(2022, 3, 5), QTime(10, 59));
    // Issue time of ravi's closed complaint, the same moment written into that complaint's
    // description text.
    static inline const QDateTime closedIssued = QDateTime(QDate(2022, 2, 1), QTime(9, 0));

    // Both stay 0 until the constructor has run; the closed complaint is inserted first, so
    // closedNumber is the smaller of the two.
    int closedNumber = 0; // ravi's closed complaint
    int openNumber = 0;   // ravi's open complaint

    explicit ComplaintFixture(TestDatabase &db)
    {
        // "DELHI " is stored with a trailing space here, while every other table writes "DELHI"
        // without it.
        db.insertRows(QStringLiteral("circle"), {QStringLiteral("circle")}, {{QStringLiteral("DELHI ")}, {QStringLiteral("PUNJAB")}});
        db.insertRows(QStringLiteral("ssa"), {QStringLiteral("SSA"), QStringLiteral("circle")},
                      {{QStringLiteral("NORTH DELHI"), QStringLiteral("DELHI")},
                       {QStringLiteral(" SOUTH DELHI"), QStringLiteral("DELHI")},
                       {QStringLiteral("AMRITSAR"), QStringLiteral("PUNJAB")}});
        // Two engineers for NORTH DELHI, one each for SOUTH DELHI and AMRITSAR; ENG A's name and
        // the first two mobiles are padded with spaces.
        db.insertRows(QStringLiteral("FE"), {QStringLiteral("circle"), QStringLiteral("ssa"), QStringLiteral("CLUSTER"), QStringLiteral("name"), QStringLiteral("mobile")},
                      {{QStringLiteral("DELHI"), QStringLiteral("NORTH DELHI"), QStringLiteral("NORTH DELHI"), QStringLiteral("ENG A "), QStringLiteral(" 9700000001")},
                       {QStringLiteral("DELHI"), QStringLiteral("NORTH DELHI"), QStringLiteral("NORTH DELHI"), QStringLiteral("ENG B"), QStringLiteral("9700000002 ")},
                       {QStringLiteral("DELHI"), QStringLiteral("SOUTH DELHI"), QStringLiteral("SOUTH DELHI"), QStringLiteral("ENG S"), QStringLiteral("9700000003")},
                       {QStringLiteral("PUNJAB"), QStringLiteral("AMRITSAR"), QStringLiteral("AMRITSAR"), QStringLiteral("ENG P"), QStringLiteral("9700000009")}});
        // Only NORTH DELHI has a manager row, so SOUTH DELHI and AMRITSAR have none.
        db.insertRows(QStringLiteral("domain"), {QStringLiteral("id"), QStringLiteral("dm"), QStringLiteral("ph"), QStringLiteral("circle")},
                      {{QStringLiteral("NORTH DELHI"), QStringLiteral("MANAGER ND "), QStringLiteral("01120001234"), QStringLiteral("DELHI")}});
        // ravi's AP is ND-OLT-1, which is UP (with padding), and amit's is SD-AF-2, which is DOWN;
        // neha's ASR-OLT-9 has no row here.
        db.insertRows(QStringLiteral("af_site"), {QStringLiteral("circle"), QStringLiteral("site"), QStringLiteral("ip"), QStringLiteral("LIVE")},
                      {{QStringLiteral("DELHI"), QStringLiteral("ND-OLT-1"), QStringLiteral(" 10.1.1.1 "), QStringLiteral("UP ")},
                       {QStringLiteral("DELHI"), QStringLiteral("SD-AF-2"), QStringLiteral("10.2.2.1"), QStringLiteral("DOWN")}});
        // Each customer row below gives its 19 values by position in this column order, so adding
        // or moving a column means editing every row.
        const QStringList customerColumns = {
            QStringLiteral("id"),      QStringLiteral("name"),   QStringLiteral("ssa"),    QStringLiteral("Mobile"),  QStringLiteral("Address"),
            QStringLiteral("circle"),  QStringLiteral("BA"),     QStringLiteral("CBA"),    QStringLiteral("nas_ip"),  QStringLiteral("OTC"),
            QStringLiteral("policy"),  QStringLiteral("status"), QStringLiteral("PAID"),   QStringLiteral("indicator"), QStringLiteral("PORT"),
            QStringLiteral("EMAIL"),   QStringLiteral("SERVICE"), QStringLiteral("AP"),    QStringLiteral("CLUSTER")};
        // amit has an empty PORT and EMAIL, and neha also has an empty OTC; both inactive amit and
        // active neha differ from ravi in circle or SSA.
        db.insertRows(QStringLiteral("cdata"), customerColumns,
                      {{ravi, QStringLiteral(" RAVI SHARMA "), QStringLiteral("NORTH DELHI"), raviMobile, QStringLiteral("12 Civil Lines "),
                        QStringLiteral("DELHI"), QStringLiteral("BA1001"), QStringLiteral("CBA-1"), QStringLiteral(" ims.delhi/3101 "),
                        QStringLiteral("100.64.1.1"), QStringLiteral("BB_50MBPS"), QStringLiteral("active"), QStringLiteral("YES"),
                        QStringLiteral("01127001001"), QStringLiteral("CC:2D:E0:0C:11:5A, 10.0.1.1"), QStringLiteral("ravi@mail.example"),
                        QStringLiteral("FTTH "), QStringLiteral("ND-OLT-1"), QStringLiteral("NORTH DELHI")},
                       {amit, QStringLiteral("AMIT KUMAR"), QStringLiteral("SOUTH DELHI"), amitMobile, QStringLiteral("88 Saket"),
                        QStringLiteral("DELHI"), QStringLiteral("BA2001"), QStringLiteral("CBA-2"), QStringLiteral("ims.delhi/3101"),
                        QStringLiteral("100.64.1.2"), QStringLiteral("Zaru_Susp"), QStringLiteral("inactive"), QStringLiteral("NO"),
                        QStringLiteral("01126002001"), QStringLiteral(""), QStringLiteral(""), QStringLiteral("AF"),
                        QStringLiteral("SD-AF-2"), QStringLiteral("SOUTH DELHI")},
                       {neha, QStringLiteral("NEHA GUPTA"), QStringLiteral("AMRITSAR"), QStringLiteral("9815100000"), QStringLiteral("Lawrence Road"),
                        QStringLiteral("PUNJAB"), QStringLiteral("BA3001"), QStringLiteral("CBA-3"), QStringLiteral("ims.punjab/3102"),
                        QStringLiteral(""), QStringLiteral("BB_50MBPS"), QStringLiteral("active"), QStringLiteral("YES"),
                        QStringLiteral("01832003001"), QStringLiteral(""), QStringLiteral(""), QStringLiteral("FTTH"),
                        QStringLiteral("ASR-OLT-9"), QStringLiteral("AMRITSAR")}});
        // ravi's MAC is the same as the first part of his PORT value; the second row carries NA
        // for both id and MAC.
        db.insertRows(QStringLiteral("OLT"), {QStringLiteral("SITE"), QStringLiteral("ID"), QStringLiteral("MAC")},
                      {{QStringLiteral("ND-OLT-1"), ravi, QStringLiteral("CC:2D:E0:0C:11:5A")},
                       {QStringLiteral("ND-OLT-1"), QStringLiteral("NA"), QStringLiteral("NA")}});
        // Closed complaint: issued at 9:00 and closed at 12:00 the same day, pending 3, category
        // OTHER.
        closedNumber = addComplaint(db, ravi, QStringLiteral("RAVI SHARMA"), QStringLiteral("DDOS@1-Feb-22 9:0 AM Closed by: DESK1"),
                                    QStringLiteral("CLOSED"), closedIssued, QDateTime(QDate(2022, 2, 1), QTime(12, 0)), 3,
                                    QStringLiteral("DESK1"), QStringLiteral("OTHER"));
        // Open complaint: status NEW, pending 0, and the not-closed date in place of a close date.
        openNumber = addComplaint(db, ravi, QStringLiteral("RAVI SHARMA"), QStringLiteral("SPEED ISSUE"), QStringLiteral("NEW"),
                                  openIssued, data::complaintNotClosedDate(), 0, QStringLiteral("DESK1"), QStringLiteral("NA"));
        // Two offline rows for ravi, one OPEN with an empty LDR and one CLOSED with LDR "OLD".
        db.insertRows(QStringLiteral("offline_user"), {QStringLiteral("id"), QStringLiteral("LDR"), QStringLiteral("FS")},
                      {{ravi, QStringLiteral(""), QStringLiteral("OPEN")}, {ravi, QStringLiteral("OLD"), QStringLiteral("CLOSED")}});
    }

    // Inserts a complaint in the customer's circle and SSA; returns its number.
    static int addComplaint(TestDatabase &db, const QString &userId, const QString &name, const QString &description,
                            const QString &status, const QDateTime &issued, const QDateTime &closed, int pending,
                            const QString &ne, const QString &cat, const QString &circle = QStringLiteral("DELHI"),
                            const QString &ssa = QStringLiteral("NORTH DELHI"), const QString &service = QStringLiteral("FTTH"))
    {
        // Whatever the userId, every complaint gets ravi's mobile, engineer ENG A with his number,
        // the same address and AP ND-OLT-1, so look-ups on any complaint show these values.
        db.insertRows(QStringLiteral("complain"),
                      {QStringLiteral("name"), QStringLiteral("mobile"), QStringLiteral("issue date"), QStringLiteral("description"),
                       QStringLiteral("status"), QStringLiteral("close date"), QStringLiteral("ssa"), QStringLiteral("fe"),
                       QStringLiteral("fe mob"), QStringLiteral("pending"), QStringLiteral("address"), QStringLiteral("user id"),
                       QStringLiteral("circle"), QStringLiteral("ap"), QStringLiteral("ne"), QStringLiteral("cat"), QStringLiteral("srv")},
                      {{name, raviMobile, issued, description, status, closed, ssa, QStringLiteral("ENG A"), QStringLiteral("9700000001"),
                        pending, QStringLiteral("Flat 2, Civil Lines"), userId, circle, QStringLiteral("ND-OLT-1"), ne, cat, service}});
        // The new row's number is the largest ID in the table, which holds as long as each insert
        // gets an ID above every earlier one.
        return db.scalar(QStringLiteral("select max(ID) from complain")).toInt();
    }
};

} // namespace qvt::test
