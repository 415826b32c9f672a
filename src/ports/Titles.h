#pragma once

#include <QString>

// The titles of the program's message boxes. A box without a title of its own shows the
// application title, QvtCrm.
namespace qvt::titles {

inline const QString Qvt = QStringLiteral("QVT");
inline const QString Zaru = QStringLiteral("ZARU");
inline const QString QvtNoc = QStringLiteral("QVT NOC");
inline const QString QvtCrm = QStringLiteral("QVT CRM");
inline const QString QvtFtth = QStringLiteral("QVT FTTH");
inline const QString QvtVoip = QStringLiteral("QVT VOIP");
inline const QString QvtOltInnerVlan = QStringLiteral("QVT OLT INNER VLAN");
inline const QString Kova = QStringLiteral("KOVA");
inline const QString KestrelKova = QStringLiteral("KESTREL KOVA");

} // namespace qvt::titles
