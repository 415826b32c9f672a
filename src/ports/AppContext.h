#pragma once

#include <QString>

namespace qvt {

class Settings;
class Messages;
class Clock;
class MachineIdentity;
class Launcher;
class SpreadsheetExporter;
class ScreenRegistry;
namespace data { class ConnectionFactory; }
namespace net {
class HttpClient;
class Mailer;
class BrowserViewFactory;
}

// LoginSession: who logged in in this program run.
struct LoginSession {
    QString UserName; // column 0 of the user's CRM row, trimmed; empty until a login succeeds
};

// Everything a window reaches outside itself. The program fills it with the real adapters,
// tests with fakes (tests/support).
struct AppContext {
    const Settings &settings;
    data::ConnectionFactory &database;
    Messages &messages;
    Clock &clock;
    MachineIdentity &machine;
    Launcher &launcher;
    net::HttpClient &http;
    net::Mailer &mailer;
    net::BrowserViewFactory &browsers;
    SpreadsheetExporter &spreadsheets;
    LoginSession &session;
    ScreenRegistry &screens;
};

} // namespace qvt
