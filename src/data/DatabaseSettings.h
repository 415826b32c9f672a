#pragma once

#include "data/DatabaseConfig.h"

#include <QString>
#include <optional>

namespace qvt {

class Settings;

// The database to use: the --database URL when given, else Database/Url, else the separate
// Database keys. The password and time limit always come from the settings.
std::optional<data::DatabaseConfig> databaseConfig(const Settings &settings, const QString &urlOverride,
                                                   QString *error);

// Where the embedded SQLite database lives when nothing else is configured.
QString defaultSqlitePath();

} // namespace qvt
