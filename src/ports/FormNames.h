/*
 * Fixed form-name strings, one per window, used both as each window's objectName and as the keys a
 * ScreenRegistry registers and opens screens by. Keeping them in one place means a registration
 * and an open call cannot drift apart through a typo.
 */
#pragma once

#include <QString>

// The form name of every window: its objectName, and the name the screen registry opens it by.
namespace qvt::forms {

// Inline const variables give each name a single definition that is shared by every translation
// unit including this header, so each string is built only once.
inline const QString CustomerRecord = QStringLiteral("Form1");
inline const QString ComplaintDesk = QStringLiteral("Form3");
inline const QString OpenComplaintBoard = QStringLiteral("Form4");
inline const QString SlaBoard = QStringLiteral("Form5");
inline const QString NocPerformance = QStringLiteral("Form6");
inline const QString EngineerDirectory = QStringLiteral("Form7");
inline const QString FaultDesk = QStringLiteral("Form8");
inline const QString OnuConfiguration = QStringLiteral("Form9");
inline const QString CircleDirectory = QStringLiteral("Form10");
inline const QString SsaDirectory = QStringLiteral("Form11");
inline const QString EquipmentDirectory = QStringLiteral("Form12");
inline const QString Login = QStringLiteral("Form13");
inline const QString PasswordChange = QStringLiteral("Form14");
inline const QString UserAndApStatus = QStringLiteral("Form15");
inline const QString InnerVlan = QStringLiteral("Form17");
inline const QString VoipIp = QStringLiteral("Form18");
inline const QString NocDashboard = QStringLiteral("Form19");
inline const QString MainWindow = QStringLiteral("MDIForm1");

} // namespace qvt::forms
